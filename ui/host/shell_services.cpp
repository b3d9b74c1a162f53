// Icons, the tray icon, clipboard text, file dialogs and the message box.
#include "ui/host/shell_services.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <set>
#include <utility>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"
#include "ui/text.h"

namespace Velum {

using namespace Host;

namespace {

// The address of this struct is the HICON handed to callers; the icon owns `surface`, and
// DestroyIcon destroys it.
struct Icon {
  cairo_surface_t* surface = nullptr;
};

// The set is heap-allocated through a function-local static pointer and is not destroyed at exit.
// A handle counts as live only while its pointer is in the set.
std::mutex g_iconLock;  // guards g_icons
std::set<Icon*>& Icons() {
  static std::set<Icon*>* icons = new std::set<Icon*>;
  return *icons;
}

// Takes ownership of `surface`. It is registered under the lock before the handle is returned, so
// FindIcon and DestroyIcon accept it from then on.
HICON MakeIcon(cairo_surface_t* surface) {
  auto* icon = new Icon{surface};
  std::lock_guard<std::mutex> lk(g_iconLock);
  Icons().insert(icon);
  return reinterpret_cast<HICON>(icon);
}

// Checks membership before any dereference. A handle that MakeIcon never returned, or one already
// passed to DestroyIcon, yields null instead of a pointer.
Icon* FindIcon(HICON handle) {
  auto* icon = reinterpret_cast<Icon*>(handle);
  std::lock_guard<std::mutex> lk(g_iconLock);
  return Icons().count(icon) ? icon : nullptr;
}

// The caller owns the copy, which is always ARGB32 at the source's size. The SOURCE operator
// replaces destination pixels, alpha included, instead of blending over the blank surface, so the
// copy's pixels match the source's.
cairo_surface_t* CopySurface(cairo_surface_t* source) {
  int w = cairo_image_surface_get_width(source), h = cairo_image_surface_get_height(source);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(copy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  return copy;
}

// gdk-pixbuf holds straight RGBA bytes; Cairo wants premultiplied native ARGB.
cairo_surface_t* SurfaceFromPixbuf(GdkPixbuf* pixbuf) {
  int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // Only 8-bit samples with at least three channels (RGB or RGBA) are converted; any other layout
  // returns null.
  if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels < 3) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  int srcStride = gdk_pixbuf_get_rowstride(pixbuf);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  int dstStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Each source row is reached through the pixbuf rowstride rather than `w * channels`, because
    // rows may carry padding; destination rows use Cairo's own stride.
    const guchar* s = src + static_cast<ptrdiff_t>(y) * srcStride;
    auto* d = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
    for (int x = 0; x < w; ++x, s += channels) {
      uint32_t a = alpha ? s[3] : 255;
      // Premultiplies each colour by alpha with integer division: red 200 at alpha 128 gives
      // 200*128/255 = 100. Without an alpha channel, `a` is 255 and the colours stay unchanged.
      uint32_t r = s[0] * a / 255, g = s[1] * a / 255, b = s[2] * a / 255;
      // Packs one native-endian 32-bit word with alpha in the high byte, which is Cairo's ARGB32
      // layout.
      d[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  // Tells Cairo the pixel data was written directly, behind its back.
  cairo_surface_mark_dirty(surface);
  return surface;
}

// The caller must hold State().lock. The returned pointer points into the `tray` vector and stops
// being valid after any push_back or erase on it.
TrayEntry* FindTrayLocked(HWND hwnd, UINT id) {
  for (TrayEntry& t : State().tray) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

// Only fields whose NIF_ flag is set change. The tip is read up to 128 units or the first NUL,
// then cut to 127, so a tip filling all 128 units keeps 127. With NIF_ICON the old copy is freed
// first, so an unknown hIcon leaves the entry with no icon. The entry keeps its own copy, so the
// caller may destroy its HICON afterwards.
void ApplyTrayLocked(TrayEntry* t, const NOTIFYICONDATA* data) {
  if (data->uFlags & NIF_MESSAGE) t->callbackMessage = data->uCallbackMessage;
  if (data->uFlags & NIF_TIP) {
    std::u16string tip(data->szTip, std::find(data->szTip, data->szTip + 128, u'\0'));
    t->tip = tip.substr(0, 127);
  }
  if (data->uFlags & NIF_ICON) {
    if (t->icon) cairo_surface_destroy(t->icon);
    t->icon = nullptr;
    if (Icon* icon = FindIcon(data->hIcon)) t->icon = CopySurface(icon->surface);
  }
}

// Makes a snapshot for the backend. `icon` is the entry's own surface pointer and holds no extra
// reference; the callers take one before they drop the lock.
TrayIconState StateOf(const TrayEntry& t) {
  TrayIconState state;
  state.hwnd = t.hwnd;
  state.id = t.id;
  state.callbackMessage = t.callbackMessage;
  state.tip = t.tip;
  state.icon = t.icon;
  state.menuMessage = t.menuMessage;
  state.menu = t.menu;
  return state;
}

// Runs the loop until the desktop answers, with the owner disabled, as a
// common dialog does. A WM_QUIT ends it early and is posted again.
template <typename Answer>
Answer RunModal(HWND owner, Answer cancelled,
                const std::function<void(Backend*, NativeWindow, std::function<void(Answer)>)>& start) {
  Backend* backend = GetBackend();
  // Without a backend the cancelled value comes back at once, and the owner is never disabled.
  if (!backend) return cancelled;
  struct Shared {
    bool done = false;
    Answer answer;
  };
  // The completion state lives in a shared_ptr captured by value, so it stays alive even if the
  // callback runs after this function has returned.
  auto shared = std::make_shared<Shared>();
  shared->answer = cancelled;
  NativeWindow native = nullptr;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    // The owner is mapped to its top-level window's native window. An owner that is null or
    // unknown leaves the dialog without a native parent.
    if (Window* w = Find(TopLevelOf(owner))) native = w->native;
  }
  // The owner is only re-enabled later if this call disabled it; an owner that was already
  // disabled stays disabled.
  bool reenable = owner && IsWindowEnabled(owner);
  if (reenable) EnableWindow(owner, 0);
  start(backend, native, [shared](Answer a) {
    shared->answer = a;
    shared->done = true;
    PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the loop below
  });
  bool quit = false;
  int code = 0;
  while (!shared->done) {
    MSG m;
    // GetMessage returns 0 for WM_QUIT and a negative value on error. Both end the loop and cancel
    // the open dialogs, but only the WM_QUIT case is remembered for re-posting.
    int r = GetMessage(&m, nullptr, 0, 0);
    if (r <= 0) {
      quit = r == 0 && m.message == WM_QUIT;
      code = static_cast<int>(m.wParam);
      backend->CancelDialogs();
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // The owner may have been destroyed while messages were dispatched, so IsWindow is checked
  // before re-enabling and activating it.
  if (reenable && IsWindow(owner)) {
    EnableWindow(owner, 1);
    SetActiveWindow(owner);
  }
  if (quit) {
    // The quit is posted again so that an outer message loop still sees it, and the dialog's
    // answer is dropped.
    PostQuitMessage(code);
    return cancelled;
  }
  return shared->answer;
}

}  // namespace

namespace Host {

// The caller holds the lock. Every entry of `hwnd` is removed; the `erase` return value keeps the
// iteration valid. A null backend skips the request to hide the icon.
void RemoveTrayIconsLocked(HWND hwnd, Backend* backend) {
  auto& tray = State().tray;
  for (auto it = tray.begin(); it != tray.end();) {
    if (it->hwnd != hwnd) {
      ++it;
      continue;
    }
    if (backend) backend->SetTrayIcon(it->hwnd, it->id, nullptr);
    if (it->icon) cairo_surface_destroy(it->icon);
    it = tray.erase(it);
  }
}

// Hides and frees every entry, then empties the table in one step.
void RemoveAllTrayIconsLocked(Backend* backend) {
  auto& tray = State().tray;
  for (TrayEntry& t : tray) {
    if (backend) backend->SetTrayIcon(t.hwnd, t.id, nullptr);
    if (t.icon) cairo_surface_destroy(t.icon);
  }
  tray.clear();
}

}  // namespace Host

// ---------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------

HICON LoadIconFromFile(const std::u16string& path) {
  GError* error = nullptr;
  // Decoding goes through gdk-pixbuf; any GError it reports is freed, and null is returned.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(NativePath(path).c_str(), &error);
  if (!pixbuf) {
    if (error) g_error_free(error);
    return nullptr;
  }
  cairo_surface_t* surface = SurfaceFromPixbuf(pixbuf);
  // The pixbuf is released whether or not conversion worked, because the surface holds its own
  // pixel copy.
  g_object_unref(pixbuf);
  return surface ? MakeIcon(surface) : nullptr;
}

HICON CreateIconFromSurface(cairo_surface_t* surface) {
  // Only a live image surface with a positive width and height is accepted. The icon stores a
  // copy, so the caller keeps ownership of `surface`.
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_width(surface) <= 0 ||
      cairo_image_surface_get_height(surface) <= 0) {
    return nullptr;
  }
  return MakeIcon(CopySurface(surface));
}

BOOL DestroyIcon(HICON handle) {
  auto* icon = reinterpret_cast<Icon*>(handle);
  {
    std::lock_guard<std::mutex> lk(g_iconLock);
    // The handle is unregistered under the lock before anything is freed, so a second DestroyIcon
    // with the same handle returns 0. The surface and struct are then freed outside the lock.
    if (!Icons().erase(icon)) return 0;
  }
  cairo_surface_destroy(icon->surface);
  delete icon;
  return 1;
}

cairo_surface_t* GetIconSurface(HICON handle) {
  Icon* icon = FindIcon(handle);
  return icon ? icon->surface : nullptr;
}

// ---------------------------------------------------------------------------
// Tray
// ---------------------------------------------------------------------------

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data) return 0;
  // The lambda runs on the UI thread. The lock guards the tray table only and is dropped before
  // each backend call.
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    Backend* backend = GetBackend();
    if (!backend) return 0;
    std::unique_lock<std::mutex> lk(s.lock);
    TrayEntry* entry = FindTrayLocked(data->hWnd, data->uID);
    switch (message) {
      case NIM_ADD: {
        // NIM_ADD fails for an existing (hWnd, uID) pair or for a window the host does not know.
        if (entry || !Find(data->hWnd)) return 0;
        TrayEntry added;
        added.hwnd = data->hWnd;
        added.id = data->uID;
        s.tray.push_back(std::move(added));
        ApplyTrayLocked(&s.tray.back(), data);
        TrayIconState state = StateOf(s.tray.back());
        // An extra reference keeps the icon surface alive after the unlock, even if the entry is
        // modified or deleted meanwhile. The matching destroy after the backend call drops only
        // that reference.
        if (state.icon) cairo_surface_reference(state.icon);
        lk.unlock();
        bool shown = backend->SetTrayIcon(data->hWnd, data->uID, &state);
        if (state.icon) cairo_surface_destroy(state.icon);
        if (shown) return 1;
        // If the backend did not show the icon, the lock is taken again to undo the add. Passing a
        // null backend sends no hide request for an icon that was never shown.
        lk.lock();
        RemoveTrayIconsLocked(data->hWnd, nullptr);
        return 0;
      }
      case NIM_MODIFY: {
        if (!entry) return 0;
        ApplyTrayLocked(entry, data);
        TrayIconState state = StateOf(*entry);
        if (state.icon) cairo_surface_reference(state.icon);
        lk.unlock();
        bool shown = backend->SetTrayIcon(data->hWnd, data->uID, &state);
        if (state.icon) cairo_surface_destroy(state.icon);
        return shown ? 1 : 0;
      }
      case NIM_DELETE: {
        if (!entry) return 0;
        if (entry->icon) cairo_surface_destroy(entry->icon);
        // The entry pointer is turned into an index for `erase`. The surface is freed first
        // because the vector element holds only a raw pointer to it.
        s.tray.erase(s.tray.begin() + (entry - s.tray.data()));
        lk.unlock();
        // The hide request is sent after unlocking, and its result does not affect the return
        // value of 1.
        backend->SetTrayIcon(data->hWnd, data->uID, nullptr);
        return 1;
      }
      default:
        return 0;
    }
  }));
}

BOOL SetTrayIconMenu(HWND hwnd, UINT id, UINT message, const std::vector<TrayMenuItem>& items) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    Backend* backend = GetBackend();
    if (!backend) return 0;
    std::unique_lock<std::mutex> lk(s.lock);
    TrayEntry* entry = FindTrayLocked(hwnd, id);
    if (!entry) return 0;
    // The whole item list is replaced. The backend then receives the full icon state again, and
    // success is reported whatever the backend does with it.
    entry->menuMessage = message;
    entry->menu = items;
    TrayIconState state = StateOf(*entry);
    if (state.icon) cairo_surface_reference(state.icon);
    lk.unlock();
    backend->SetTrayIcon(hwnd, id, &state);
    if (state.icon) cairo_surface_destroy(state.icon);
    return 1;
  }));
}

BOOL IsTrayIconShown(HWND hwnd, UINT id) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    Backend* backend = GetBackend();
    if (!backend) return 0;
    {
      std::lock_guard<std::mutex> lk(State().lock);
      // An icon missing from the host's table reports false without asking the backend.
      if (!FindTrayLocked(hwnd, id)) return 0;
    }
    return backend->IsTrayIconShown(hwnd, id) ? 1 : 0;
  }));
}

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

BOOL SetClipboardText(const std::u16string& text) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    Backend* backend = GetBackend();
    return backend && backend->SetClipboardText(text) ? 1 : 0;
  }));
}

std::u16string GetClipboardText() {
  std::u16string text;
  OnUiThread([&]() -> LRESULT {
    Backend* backend = GetBackend();
    // With no backend, or when the backend reports failure, the result is the empty string.
    if (backend && !backend->GetClipboardText(&text)) text.clear();
    return 0;
  });
  return text;
}

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

std::u16string GetOpenFileName(const FileDialogOptions& options) {
  std::u16string result;
  // The modal loop runs inside OnUiThread, so the dialog and its message pump live on the UI
  // thread. The empty string doubles as the cancelled answer.
  OnUiThread([&]() -> LRESULT {
    result = RunModal<std::u16string>(options.owner, std::u16string(),
                                      [&](Backend* b, NativeWindow owner, std::function<void(std::u16string)> done) {
                                        // `false` selects the open dialog; GetSaveFileName passes
                                        // `true`.
                                        b->StartFileDialog(false, options, owner, std::move(done));
                                      });
    return 0;
  });
  return result;
}

std::u16string GetSaveFileName(const FileDialogOptions& options) {
  std::u16string result;
  OnUiThread([&]() -> LRESULT {
    result = RunModal<std::u16string>(options.owner, std::u16string(),
                                      [&](Backend* b, NativeWindow owner, std::function<void(std::u16string)> done) {
                                        b->StartFileDialog(true, options, owner, std::move(done));
                                      });
    return 0;
  });
  return result;
}

int MessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT style) {
  return static_cast<int>(OnUiThread([&]() -> LRESULT {
    // 0 is the cancelled value, so a missing backend or a WM_QUIT during the box both return 0.
    return RunModal<int>(owner, 0, [&](Backend* b, NativeWindow native, std::function<void(int)> done) {
      b->StartMessageBox(text, caption, style, native, std::move(done));
    });
  }));
}

}  // namespace Velum
