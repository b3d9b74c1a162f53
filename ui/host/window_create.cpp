// Window classes, creation and destruction, window longs, texts and properties.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Atoms start at 0xC000, the start of the range Windows uses for registered class atoms. The first
// registration returns 0xC000 and the second 0xC001.
constexpr ATOM kFirstAtom = 0xC000;

// Class names match without regard to case. The caller holds the lock.
const WindowClass* FindClassLocked(const char16_t* name) {
  for (const WindowClass& c : State().classes) {
    if (EqualsNoCase(c.name, name)) return &c;
  }
  return nullptr;
}

// Where a new top-level window enters the z-order: the top of its band.
size_t TopOfBandLocked(bool topmost) {
  auto& z = State().topLevel;
  if (topmost) return 0;
  size_t i = 0;
  while (i < z.size()) {
    Window* w = Find(z[i]);
    if (!w || !(w->exStyle & WS_EX_TOPMOST)) break;
    ++i;
  }
  return i;
}

}  // namespace

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  // A null or empty class name is rejected before the hop to the UI thread.
  if (!wc || !wc->lpszClassName || !wc->lpszClassName[0]) return 0;
  return static_cast<ATOM>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    // A name that is already registered, matched without regard to case, fails with 0.
    if (FindClassLocked(wc->lpszClassName)) return 0;
    WindowClass c;
    c.name = wc->lpszClassName;
    c.style = wc->style;
    c.proc = wc->lpfnWndProc;
    c.instance = wc->hInstance;
    c.icon = wc->hIcon;
    c.iconSmall = wc->hIconSm;
    c.cursor = wc->hCursor;
    s.classes.push_back(c);
    return kFirstAtom + static_cast<LRESULT>(s.classes.size()) - 1;
  }));
}

BOOL UnregisterClass(const char16_t* className, HINSTANCE) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto it = s.classes.begin(); it != s.classes.end(); ++it) {
      if (!EqualsNoCase(it->name, className)) continue;
      // The class is refused while any window of it still exists, including a window that is in
      // the middle of being destroyed. The HINSTANCE argument is ignored.
      for (auto& [handle, w] : s.windows) {
        if (EqualsNoCase(w->className, className)) return 0;  // still in use
      }
      s.classes.erase(it);
      return 1;
    }
    return 0;
  }));
}

BOOL GetClassInfoEx(HINSTANCE, const char16_t* className, WNDCLASSEX* out) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  const WindowClass* c = FindClassLocked(className);
  if (!c || !out) return 0;
  *out = WNDCLASSEX{};
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hIconSm = c->iconSmall;
  out->hCursor = c->cursor;
  out->lpszClassName = c->name.c_str();  // valid while the class is registered
  return 1;
}

std::u16string GetClassName(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  return w ? w->className : std::u16string();
}

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char16_t* className, const char16_t* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  // All creation runs on the UI thread. The host lock is held only for bookkeeping and is released
  // before the backend and window-procedure calls, which may take it again.
  LRESULT r = OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    HWND hwnd = nullptr;
    NativeWindowSpec spec;
    Backend* backend = nullptr;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      const WindowClass* cls = className ? FindClassLocked(className) : nullptr;
      if (!cls) return 0;
      bool child = (style & WS_CHILD) != 0;
      // A desktop parent counts as no parent. A child needs a parent the host knows, and so does
      // any window whose parent is neither null nor the desktop.
      Window* parentWindow = parent && !IsDesktop(parent) ? Find(parent) : nullptr;
      if (child && !parentWindow) return 0;
      if (parent && !IsDesktop(parent) && !parentWindow) return 0;
      // CW_USEDEFAULT in `x` places the window at (100, 100), replacing `y` too. CW_USEDEFAULT in
      // `width` gives 640x480, replacing `height`. Negative sizes are clamped to 0.
      if (x == CW_USEDEFAULT) x = 100, y = 100;
      if (width == CW_USEDEFAULT) width = 640, height = 480;
      width = std::max(width, 0);
      height = std::max(height, 0);

      auto w = std::make_unique<Window>();
      // Handles come from a counter that advances by 4 per window.
      hwnd = HandleOf(s.nextHandle);
      s.nextHandle += 4;
      w->hwnd = hwnd;
      w->className = cls->name;
      w->classStyle = cls->style;
      w->classCursor = cls->cursor;
      w->proc = cls->proc;
      w->title = title ? title : u"";
      w->instance = instance;
      // Visible, minimized and maximized are left out of the stored style. ShowWindowImpl applies
      // them after creation.
      w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
      w->exStyle = exStyle;
      w->rect = RECT{x, y, x + width, y + height};
      w->normalRect = w->rect;
      w->invalid = cairo_region_create();
      w->iconBig = cls->icon;
      w->iconSmall = cls->iconSmall;
      if (child) {
        w->parent = parent;
        w->id = reinterpret_cast<LONG_PTR>(menu);
        // A new child is put at the front of its parent's children list.
        parentWindow->children.insert(parentWindow->children.begin(), hwnd);
      } else {
        // An owner is always a top-level window: a child given as parent is replaced by its
        // top-level window.
        w->owner = parentWindow ? TopLevelOf(parent) : nullptr;
        s.topLevel.insert(s.topLevel.begin() + static_cast<long>(TopOfBandLocked(exStyle & WS_EX_TOPMOST)), hwnd);
        Window* ownerWindow = w->owner ? Find(w->owner) : nullptr;
        spec = NativeWindowSpec{hwnd, w->rect, w->style, exStyle, ownerWindow ? ownerWindow->native : nullptr,
                                w->title};
        // Only top-level windows get a native window, and the backend pointer is read while the
        // lock is held.
        backend = s.backend.get();
      }
      s.windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(w);
    }
    if (backend) {
      NativeWindow native = backend->CreateNativeWindow(spec);
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      // If the native window failed, or the window vanished while unlocked, creation is rolled
      // back: any native window is destroyed and the handle leaves the z-order and the map.
      if (!native || !w) {
        if (native) backend->DestroyNativeWindow(native);
        ZOrderRemoveLocked(hwnd);
        s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
        return 0;
      }
      w->native = native;
    }

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = title;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    MINMAXINFO mmi;
    // The defaults are the primary screen size for ptMaxSize and the virtual screen size for
    // ptMaxTrackSize, before the procedure sees them.
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    CallProc(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // A zero result from WM_NCCREATE aborts creation through the full destroy path, and the call
    // returns 0.
    if (!CallProc(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
      DestroyWindowImpl(hwnd);
      return 0;
    }
    // The procedure may destroy the window during a creation message, so the handle is checked
    // again after WM_NCCREATE and after WM_CREATE.
    if (!IsWindow(hwnd)) return 0;
    RECT calc{x, y, x + width, y + height};
    CallProc(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&calc));
    if (CallProc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
      DestroyWindowImpl(hwnd);
      return 0;
    }
    if (!IsWindow(hwnd)) return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    // The client size is packed into 16-bit words, so a width of 70000 arrives as 4464.
    CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    POINT origin{};
    ClientToScreen(hwnd, &origin);
    if (style & WS_CHILD) {
      std::lock_guard<std::mutex> lk(s.lock);
      // For a child, the stored rect origin replaces the screen position of the client origin in
      // WM_MOVE.
      if (Window* w = Find(hwnd)) origin = POINT{w->rect.left, w->rect.top};
    }
    CallProc(hwnd, WM_MOVE, 0, PointToLParam(origin.x, origin.y));
    if ((style & WS_VISIBLE) && IsWindow(hwnd)) {
      // The show command comes from the style bits that were held back. WS_MAXIMIZE wins over
      // WS_MINIMIZE.
      ShowWindowImpl(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
    }
    return IsWindow(hwnd) ? reinterpret_cast<LRESULT>(hwnd) : 0;
  });
  return reinterpret_cast<HWND>(r);
}

namespace Host {

BOOL DestroyWindowImpl(HWND hwnd) {
  HostState& s = State();
  std::vector<HWND> owned, children;
  bool visible = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    // The `destroying` flag makes a nested DestroyWindow of the same window return 0, for example
    // one called from its own WM_DESTROY.
    if (!w || w->destroying) return 0;
    w->destroying = true;
    visible = (w->style & WS_VISIBLE) != 0;
    // The children list is copied under the lock, so the later loop is unaffected by changes made
    // during WM_DESTROY.
    children = w->children;
    for (HWND h : s.topLevel) {
      Window* o = Find(h);
      if (o && o->owner == hwnd) owned.push_back(h);
    }
  }
  // Teardown order is: hide, destroy owned windows, move activation away, release capture, end
  // keyboard hooks, send WM_DESTROY, destroy children, drop the native window, send WM_NCDESTROY,
  // then forget the handle.
  if (visible) {
    SetWindowPosImpl(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (HWND h : owned) DestroyWindowImpl(h);
  PassActivationOn(hwnd);
  {
    std::unique_lock<std::mutex> lk(s.lock);
    if (s.input.capture == hwnd) {
      // The lock is released before ReleaseCaptureImpl so that the call runs without the host lock
      // held.
      lk.unlock();
      ReleaseCaptureImpl();
    }
  }
  EndKeyboardHooksOf(hwnd, false);
  CallProc(hwnd, WM_DESTROY, 0, 0);
  for (HWND h : children) DestroyWindowImpl(h);
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (w) {
      native = w->native;
      w->native = nullptr;
    }
    backend = s.backend.get();
    RemoveTimersLocked(hwnd);
    ForgetWindowInputLocked(hwnd);
    ForgetKeyboardInputOfLocked(hwnd);
    // The window's timers, input state and tray icons are removed together under one lock; the
    // tray icons are also hidden through the backend.
    RemoveTrayIconsLocked(hwnd, backend);
  }
  // The native window is destroyed outside the lock. Its pointer was cleared in the Window record
  // first.
  if (native && backend) backend->DestroyNativeWindow(native);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  // If something already erased the window during WM_NCDESTROY, success is still reported.
  if (!w) return 1;
  if (w->parent) {
    if (Window* p = Find(w->parent)) p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
  } else {
    ZOrderRemoveLocked(hwnd);
  }
  // Windows this one owned and that outlived it (made during its destruction) lose their owner.
  for (auto& [handle, other] : s.windows) {
    if (other->owner == hwnd) other->owner = nullptr;
  }
  // Erasing the map entry frees the Window record. From here on Find returns null for this handle.
  s.windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  return 1;
}

}  // namespace Host

BOOL DestroyWindow(HWND hwnd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT { return DestroyWindowImpl(hwnd); }));
}

BOOL IsWindow(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // The desktop handle counts as a window even though it has no Window record.
  return IsDesktop(hwnd) || Find(hwnd) != nullptr;
}

// ---------------------------------------------------------------------------
// Window longs
// ---------------------------------------------------------------------------

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // GWLP_HWNDPARENT reports the parent for a child and the owner for a top-level window.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE:
      // The stored style lacks the show-state bits, so WS_MINIMIZE and WS_MAXIMIZE are rebuilt
      // from the minimized and maximized flags.
      return static_cast<LONG_PTR>(w->style | (w->minimized ? WS_MINIMIZE : 0) | (w->maximized ? WS_MAXIMIZE : 0));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    default: return 0;
  }
}

namespace {

// Passed by pointer as lParam of WM_STYLECHANGING and WM_STYLECHANGED. A WM_STYLECHANGING handler
// may rewrite `styleNew` before it is applied.
struct StyleStruct {
  DWORD styleOld;
  DWORD styleNew;
};

LONG_PTR SetStyleImpl(HWND hwnd, int index, DWORD value) {
  HostState& s = State();
  StyleStruct ss{};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    // The old value is read under the lock, which is then dropped so the procedure can run
    // WM_STYLECHANGING without it.
    ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
  }
  ss.styleNew = value;
  CallProc(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  bool disabledNow = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    // The window may have been destroyed during WM_STYLECHANGING; the result is then 0 and
    // WM_STYLECHANGED is not sent.
    if (!w) return 0;
    if (index == GWL_STYLE) {
      // Visibility and the show state change only through ShowWindow.
      DWORD keep = w->style & WS_VISIBLE;
      DWORD next = (ss.styleNew & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE)) | keep;
      // Activation is moved away only when WS_DISABLED goes from clear to set, and only after the
      // lock is released.
      disabledNow = (next & WS_DISABLED) && !(w->style & WS_DISABLED);
      w->style = next;
    } else {
      // The topmost flag changes only through SetWindowPos.
      DWORD next = (ss.styleNew & ~WS_EX_TOPMOST) | (w->exStyle & WS_EX_TOPMOST);
      // Dropping WS_EX_LAYERED resets the layered alpha to 255, clears the layered flags and sets
      // the native opacity to 1.0.
      if (!(next & WS_EX_LAYERED) && (w->exStyle & WS_EX_LAYERED)) {
        w->layeredAttributes = false;
        w->alpha = 255;
        w->layeredFlags = 0;
        if (w->native && s.backend) s.backend->SetOpacity(w->native, 1.0);
      }
      w->exStyle = next;
    }
    if (w->native && s.backend) s.backend->SetStyle(w->native, w->style, w->exStyle);
  }
  if (disabledNow) PassActivationOn(hwnd);
  CallProc(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  // The return value is the style read before WM_STYLECHANGING, not one a handler may have edited.
  return static_cast<LONG_PTR>(ss.styleOld);
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  // Style changes send messages and so go through the UI thread. Every other index is updated in
  // place under the lock, with no messages.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    return OnUiThread([&]() -> LRESULT { return SetStyleImpl(hwnd, index, static_cast<DWORD>(value)); });
  }
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      break;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_HWNDPARENT:
      // A child window has no owner to set, so the call fails with 0.
      if (w->parent) return 0;
      old = reinterpret_cast<LONG_PTR>(w->owner);
      // The new owner becomes the top-level window of the given handle, or null for a handle the
      // host does not know. The old owner is returned, which is 0 when there was none.
      w->owner = Find(reinterpret_cast<HWND>(value)) ? TopLevelOf(reinterpret_cast<HWND>(value)) : nullptr;
      break;
    default:
      return 0;
  }
  return old;
}

// ---------------------------------------------------------------------------
// Texts and properties
// ---------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char16_t* text) {
  // The text goes through WM_SETTEXT so the window procedure handles it. A null text becomes the
  // empty string.
  return static_cast<BOOL>(SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

std::u16string GetWindowText(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  return w ? w->title : std::u16string();
}

// The length is counted in UTF-16 code units.
int GetWindowTextLength(HWND hwnd) { return static_cast<int>(GetWindowText(hwnd).size()); }

BOOL SetProp(HWND hwnd, const char16_t* name, HANDLE value) {
  // An empty or null name is rejected. An existing name, matched without regard to case, gets its
  // value overwritten; a new name is appended.
  if (!name || !name[0]) return 0;
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  for (auto& [key, v] : w->props) {
    if (EqualsNoCase(key, name)) {
      v = value;
      return 1;
    }
  }
  w->props.emplace_back(name, value);
  return 1;
}

// A stored null value cannot be told apart from a missing property.
HANDLE GetProp(HWND hwnd, const char16_t* name) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  for (auto& [key, v] : w->props) {
    if (EqualsNoCase(key, name)) return v;
  }
  return nullptr;
}

// The removed value is returned, or null when no property matches.
HANDLE RemoveProp(HWND hwnd, const char16_t* name) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (EqualsNoCase(it->first, name)) {
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  }
  return nullptr;
}

}  // namespace Velum
