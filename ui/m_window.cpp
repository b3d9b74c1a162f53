/*
 * Binds a C++ object to one native window and routes that window's messages to virtual handlers.
 * Create registers either its own class served by WndProc or a superclass of a system class served
 * by ControlProc, and passes the object as the creation parameter. The procedure stores the
 * pointer on WM_NCCREATE, in the user data or the "Control" property, and forwards later messages
 * to OnWindowMessage. On WM_NCDESTROY it detaches the object, clears hwnd_ and calls
 * OnDestroyMessage last. The thin wrappers act on hwnd_ and answer 0 or null while there is no
 * window; ShowModal runs a nested loop with the owner disabled, and CenterWindow places the window
 * over a reference window or a work area.
 */
#include "ui/m_window.h"

#include <algorithm>

#include "ui/host/shell_services.h"
#include "ui/host/window_system.h"
#include "ui/image.h"
#include "ui/manager.h"
#include "ui/resources.h"

namespace Velum {

namespace {

// Name of the window property under which ControlProc keeps the object pointer for superclassed
// windows.
constexpr const char16_t* kControlProp = u"Control";

// Field-by-field conversions between the toolkit's CRect and the system RECT; no normalisation is
// done.
RECT ToRECT(const CRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
CRect FromRECT(const RECT& r) { return CRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

// Own-class windows forward unhandled messages to the default procedure; RegisterSuperClass
// replaces this with the base class's procedure.
MWindow::MWindow() : prev_proc_(&Velum::DefWindowProc) {}

MWindow::~MWindow() {
  DestroyDetached();
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void MWindow::DestroyDetached() {
  // Already detached or never created: there is nothing to destroy, so a second call is harmless.
  if (hwnd_ == nullptr) return;
  HWND hwnd = hwnd_;
  // Cleared before destruction so the wrappers answer 0 from here on, even while the window's last
  // messages are delivered.
  hwnd_ = nullptr;
  // The window may already be gone, for example after WM_NCDESTROY ran; only the stale handle
  // needed clearing.
  if (!Velum::IsWindow(hwnd)) return;
  // The object goes first: detached, the window's last messages cannot reach
  // a half-destroyed object.
  if (Velum::GetWindowLongPtr(hwnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    // With the pointer removed, WndProc finds no object and OnDestroyMessage is not called, so a
    // self-deleting subclass is not deleted a second time from its own destructor.
    Velum::SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
  }
  if (Velum::GetProp(hwnd, kControlProp) == this) Velum::RemoveProp(hwnd, kControlProp);
  Velum::DestroyWindow(hwnd);
}

// ---------------------------------------------------------------------------
// Virtual operations
// ---------------------------------------------------------------------------

const char16_t* MWindow::GetWindowClassName() { return u"VelumClient"; }
// Null makes Create register its own class served by WndProc; a derived class that returns a
// system class name gets RegisterSuperClass instead.
const char16_t* MWindow::GetSuperClassName() { return nullptr; }

BOOL MWindow::ShowWindow(int cmd_show) { return hwnd_ ? Velum::ShowWindow(hwnd_, cmd_show) : 0; }

// Derived handlers call this for messages they do not handle; it reaches either the default
// procedure or the base class's procedure saved in prev_proc_.
LRESULT MWindow::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return Velum::CallWindowProc(prev_proc_, hwnd_, msg, wParam, lParam);
}

// Returning 0 lets ShowModal translate and dispatch the message; nonzero means it was consumed.
int MWindow::PreTranslateMessage(MSG*) { return 0; }
// Create calls this once CreateWindowEx has returned and ignores the result.
int MWindow::OnInitDialog() { return 1; }
void MWindow::OnDestroyMessage(HWND) {}

// ---------------------------------------------------------------------------
// Classes, creation, procedures
// ---------------------------------------------------------------------------

bool MWindow::RegisterWindowClass() {
  WNDCLASSEX wc;
  // CS_DBLCLKS makes the system deliver double-click messages to the procedure.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = &MWindow::WndProc;
  wc.hInstance = Manager::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  // A failed registration still counts as success when the class already exists in this instance,
  // as it does for a second window of the same class.
  if (Velum::RegisterClassEx(&wc) != 0) return true;
  WNDCLASSEX existing;
  return Velum::GetClassInfoEx(Manager::GetInstance(), GetWindowClassName(), &existing) != 0;
}

bool MWindow::RegisterSuperClass() {
  WNDCLASSEX wc;
  // The base class's description is copied, so the new class keeps its styles and other settings.
  if (!Velum::GetClassInfoEx(nullptr, GetSuperClassName(), &wc)) return false;
  // Set on each call, before registration, so every object forwards to the base procedure even
  // when the class was registered by an earlier object.
  prev_proc_ = wc.lpfnWndProc;
  wc.lpfnWndProc = &MWindow::ControlProc;
  wc.hInstance = Manager::GetInstance();
  wc.lpszClassName = GetWindowClassName();
  if (Velum::RegisterClassEx(&wc) != 0) return true;
  WNDCLASSEX existing;
  return Velum::GetClassInfoEx(Manager::GetInstance(), GetWindowClassName(), &existing) != 0;
}

// CW_USEDEFAULT in the left edge lets the system choose both position and size.
HWND MWindow::Create(HWND owner) { return Create(owner, CRect(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0)); }

HWND MWindow::Create(HWND owner, CRect rect) {
  return Create(owner, u"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, rect);
}

HWND MWindow::Create(HWND owner, const char16_t* title, DWORD style, DWORD ex_style, CRect rect) {
  return Create(owner, title, style, ex_style, rect, nullptr);
}

HWND MWindow::Create(HWND owner, const char16_t* title, DWORD style, DWORD ex_style, CRect rect, HMENU menu) {
  // A live window is returned as it is; owner, style and rect of this call are then ignored.
  if (hwnd_ != nullptr && Velum::IsWindow(hwnd_)) return hwnd_;
  owner_ = owner;
  bool registered = GetSuperClassName() != nullptr ? RegisterSuperClass() : RegisterWindowClass();
  if (!registered) return nullptr;
  // The default marker in rect.left switches both extents to CW_USEDEFAULT; otherwise CRect(10,
  // 20, 110, 70) gives width 100 and height 50.
  int width = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.Width();
  int height = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.Height();
  HWND hwnd = Velum::CreateWindowEx(ex_style, GetWindowClassName(), title ? title : u"", style, rect.left,
                                    rect.top, width, height, owner, menu, Manager::GetInstance(), this);
  if (hwnd == nullptr) return nullptr;
  OnInitDialog();
  // hwnd_ was filled by the procedure during WM_NCCREATE, not from the return value above.
  return hwnd_;
}

LRESULT MWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MWindow* self = nullptr;
  // WM_NCCREATE is the point where the object becomes reachable; messages arriving before it find
  // no user data and fall to the default procedure.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    self = static_cast<MWindow*>(cs->lpCreateParams);
    if (self != nullptr) {
      Velum::SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->hwnd_ = hwnd;
    }
  } else {
    self = reinterpret_cast<MWindow*>(Velum::GetWindowLongPtr(hwnd, GWLP_USERDATA));
  }
  if (self == nullptr) return Velum::DefWindowProc(hwnd, msg, wParam, lParam);
  // The previous procedure handles WM_NCDESTROY first, then the object is detached;
  // OnDestroyMessage runs last because it may delete the object, as MenuWnd does.
  if (msg == WM_NCDESTROY) {
    LRESULT result = Velum::CallWindowProc(self->prev_proc_, hwnd, msg, wParam, lParam);
    Velum::SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->OnDestroyMessage(hwnd);
    return result;
  }
  return self->OnWindowMessage(msg, wParam, lParam);
}

// Same attachment sequence as WndProc, but the pointer lives in the "Control" window property
// instead of the user data.
LRESULT MWindow::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MWindow* self = nullptr;
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    self = static_cast<MWindow*>(cs->lpCreateParams);
    if (self != nullptr) {
      Velum::SetProp(hwnd, kControlProp, self);
      self->hwnd_ = hwnd;
    }
  } else {
    self = static_cast<MWindow*>(Velum::GetProp(hwnd, kControlProp));
  }
  if (self == nullptr) return Velum::DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    LRESULT result = Velum::CallWindowProc(self->prev_proc_, hwnd, msg, wParam, lParam);
    Velum::RemoveProp(hwnd, kControlProp);
    self->hwnd_ = nullptr;
    self->OnDestroyMessage(hwnd);
    return result;
  }
  return self->OnWindowMessage(msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Forwards
// ---------------------------------------------------------------------------

BOOL MWindow::SetIcon(unsigned resource_id) {
  if (hwnd_ == nullptr) return 0;
  // An "ICO" resource is preferred; a "PNG" with the same id is the fallback.
  Resource res = FindResource(ResourceModule::kProgram, resource_id, u"ICO");
  if (!res) res = FindResource(ResourceModule::kProgram, resource_id, u"PNG");
  if (!res) return 0;
  std::shared_ptr<Image> image = Image::FromMemory(res.data, res.size);
  if (!image) return 0;
  HICON icon = CreateIconFromSurface(image->Surface());
  if (icon == nullptr) return 0;
  // The old icon is destroyed only after the window has been given the new one, so the window
  // never refers to a destroyed icon.
  Velum::SendMessage(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  if (icon_ != nullptr) DestroyIcon(icon_);
  icon_ = icon;
  return 1;
}

DWORD MWindow::GetStyle() const {
  return hwnd_ ? static_cast<DWORD>(Velum::GetWindowLongPtr(hwnd_, GWL_STYLE)) : 0;
}

DWORD MWindow::GetExStyle() const {
  return hwnd_ ? static_cast<DWORD>(Velum::GetWindowLongPtr(hwnd_, GWL_EXSTYLE)) : 0;
}

BOOL MWindow::ModifyStyle(DWORD remove, DWORD add) {
  if (hwnd_ == nullptr) return 0;
  DWORD style = GetStyle();
  // Bits in remove are cleared before add is applied, so a bit in both ends up set; for example
  // 0x3 with remove 0x1 and add 0x4 gives 0x6.
  DWORD next = (style & ~remove) | add;
  // Returns 0 when nothing would change, without writing the style.
  if (next == style) return 0;
  Velum::SetWindowLongPtr(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(next));
  return 1;
}

BOOL MWindow::ModifyExStyle(DWORD remove, DWORD add) {
  if (hwnd_ == nullptr) return 0;
  DWORD style = GetExStyle();
  DWORD next = (style & ~remove) | add;
  if (next == style) return 0;
  Velum::SetWindowLongPtr(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(next));
  return 1;
}

CRect MWindow::GetClientRect() const {
  RECT r;
  if (hwnd_ == nullptr || !Velum::GetClientRect(hwnd_, &r)) return {};
  return FromRECT(r);
}

CRect MWindow::GetWindowRect() const {
  RECT r;
  if (hwnd_ == nullptr || !Velum::GetWindowRect(hwnd_, &r)) return {};
  return FromRECT(r);
}

BOOL MWindow::SetWindowTextW(const std::u16string& text) {
  return hwnd_ ? Velum::SetWindowText(hwnd_, text.c_str()) : 0;
}

std::u16string MWindow::GetWindowTextW() const { return hwnd_ ? Velum::GetWindowText(hwnd_) : std::u16string(); }

int MWindow::GetWindowTextLengthW() const { return hwnd_ ? Velum::GetWindowTextLength(hwnd_) : 0; }

BOOL MWindow::EnableWindow(BOOL enable) { return hwnd_ ? Velum::EnableWindow(hwnd_, enable) : 0; }
BOOL MWindow::IsWindowEnabled() const { return hwnd_ ? Velum::IsWindowEnabled(hwnd_) : 0; }
BOOL MWindow::IsWindowVisible() const { return hwnd_ ? Velum::IsWindowVisible(hwnd_) : 0; }
BOOL MWindow::IsIconic() const { return hwnd_ ? Velum::IsIconic(hwnd_) : 0; }

BOOL MWindow::InvalidateRect(CRect rect, int erase) {
  if (hwnd_ == nullptr) return 0;
  RECT r = ToRECT(rect);
  // A null rect invalidates the whole client area.
  return Velum::InvalidateRect(hwnd_, rect.IsRectNull() ? nullptr : &r, erase);
}

HWND MWindow::SetCapture() { return hwnd_ ? Velum::SetCapture(hwnd_) : nullptr; }
BOOL MWindow::ReleaseCapture() { return hwnd_ ? Velum::ReleaseCapture() : 0; }
HWND MWindow::SetFocus() { return hwnd_ ? Velum::SetFocus(hwnd_) : nullptr; }

UINT_PTR MWindow::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
  return hwnd_ ? Velum::SetTimer(hwnd_, id, elapse, proc) : 0;
}

BOOL MWindow::KillTimer(UINT_PTR id) { return hwnd_ ? Velum::KillTimer(hwnd_, id) : 0; }

BOOL MWindow::ClientToScreen(POINT* point) const { return hwnd_ ? Velum::ClientToScreen(hwnd_, point) : 0; }
BOOL MWindow::ScreenToClient(POINT* point) const { return hwnd_ ? Velum::ScreenToClient(hwnd_, point) : 0; }

BOOL MWindow::SetWindowPos(HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
  return hwnd_ ? Velum::SetWindowPos(hwnd_, insert_after, x, y, cx, cy, flags) : 0;
}

BOOL MWindow::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  return hwnd_ ? Velum::MoveWindow(hwnd_, x, y, width, height, repaint) : 0;
}

BOOL MWindow::DestroyWindow() { return hwnd_ ? Velum::DestroyWindow(hwnd_) : 0; }

LRESULT MWindow::SendMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd_ ? Velum::SendMessage(hwnd_, msg, wParam, lParam) : 0;
}

BOOL MWindow::PostMessageW(UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd_ ? Velum::PostMessage(hwnd_, msg, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// Modal loop, placement
// ---------------------------------------------------------------------------

UINT MWindow::ShowModal(int cmd_show) {
  // No window, or a stale handle, returns the value that means no modal run took place.
  if (hwnd_ == nullptr || !Velum::IsWindow(hwnd_)) return 0xFFFFFFFF;
  HWND self = hwnd_;
  // An owner that no longer exists is treated as none.
  HWND owner = owner_ != nullptr && Velum::IsWindow(owner_) ? owner_ : nullptr;
  ShowWindow(cmd_show);
  bool owner_disabled = false;
  // The owner is only disabled when it was enabled, so give_back never enables an owner that
  // something else had disabled, such as an outer modal loop.
  if (owner != nullptr && Velum::IsWindowEnabled(owner)) {
    Velum::EnableWindow(owner, 0);
    owner_disabled = true;
  }
  // Safe to run twice: the flag is reset, so the WM_CLOSE path and the final call do not repeat
  // the re-enabling.
  auto give_back = [&]() {
    if (owner_disabled && Velum::IsWindow(owner)) {
      Velum::EnableWindow(owner, 1);
      Velum::SetActiveWindow(owner);
      Velum::SetFocus(owner);
    }
    owner_disabled = false;
  };
  UINT result = 0;
  bool quit = false;
  int quit_code = 0;
  MSG msg;
  // The loop ends when this window is destroyed by any path, not only through WM_CLOSE.
  while (Velum::IsWindow(self)) {
    int got = Velum::GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      quit_code = static_cast<int>(msg.wParam);
      break;
    }
    // A GetMessage error ends the loop with whatever result was recorded so far.
    if (got < 0) break;
    // Only a posted WM_CLOSE addressed to this window passes through here; one that is sent goes
    // directly to the procedure and leaves result unchanged.
    if (msg.hwnd == self && msg.message == WM_CLOSE) {
      result = static_cast<UINT>(msg.wParam);
      // The owner takes the activation back before this window goes away.
      give_back();
    }
    // The close message is still dispatched so its normal handling can destroy the window.
    if (!PreTranslateMessage(&msg)) {
      Velum::TranslateMessage(&msg);
      Velum::DispatchMessage(&msg);
    }
  }
  give_back();
  // The WM_QUIT consumed here is posted again so the outer loop, such as Manager::MessageLoop,
  // also ends.
  if (quit) Velum::PostQuitMessage(quit_code);
  return result;
}

void MWindow::CenterWindow(MWindow* other) {
  if (hwnd_ == nullptr) return;
  // Child windows are centred inside the client area of their parent; other windows are centred on
  // the screen.
  bool child = (GetStyle() & WS_CHILD) != 0;
  HWND reference = other != nullptr ? other->GetSafeHwnd() : (child ? Velum::GetParent(hwnd_) : owner_);
  CRect self = GetWindowRect();
  CRect bounds;
  CRect around;
  if (child && reference != nullptr) {
    RECT client;
    Velum::GetClientRect(reference, &client);
    bounds = FromRECT(client);
    around = bounds;
    POINT own{self.left, self.top};
    Velum::ScreenToClient(reference, &own);
    // The window rectangle is in screen coordinates; shifting it by the converted top-left puts it
    // into the parent's client coordinates.
    self.OffsetRect(own.x - self.left, own.y - self.top);
  } else {
    MONITORINFO info;
    // The monitor is taken from the reference only while the reference is visible; otherwise it
    // comes from this window.
    HMONITOR monitor = Velum::MonitorFromWindow(reference && Velum::IsWindowVisible(reference) ? reference : hwnd_,
                                                MONITOR_DEFAULTTONEAREST);
    Velum::GetMonitorInfo(monitor, &info);
    bounds = FromRECT(info.rcWork);
    around = bounds;
    // A hidden or minimised reference is ignored, so the window is centred on the work area.
    if (reference != nullptr && Velum::IsWindowVisible(reference) && !Velum::IsIconic(reference)) {
      RECT r;
      Velum::GetWindowRect(reference, &r);
      around = FromRECT(r);
    }
  }
  // The window is centred on `around`: a 400 px window over a 1920 px area starting at 0 gives x =
  // 760.
  int x = around.left + (around.Width() - self.Width()) / 2;
  int y = around.top + (around.Height() - self.Height()) / 2;
  // Clamped to the bounds: with around at left 1800 and 300 wide, x = 1750 becomes 1920 - 400 =
  // 1520; a window wider than the bounds keeps its left edge at bounds.left.
  x = std::max(bounds.left, std::min(x, bounds.right - self.Width()));
  y = std::max(bounds.top, std::min(y, bounds.bottom - self.Height()));
  // Only the position changes: size, z-order and activation stay as they were.
  Velum::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A maximised window comes back maximised, any other one normal (restoring a
// minimised or hidden window).
void MWindow::BringToTop() {
  if (hwnd_ == nullptr) return;
  // The window is brought to the foreground first, then shown in its current maximised or normal
  // state.
  Velum::SetForegroundWindow(hwnd_);
  Velum::ShowWindow(hwnd_, Velum::IsZoomed(hwnd_) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

}  // namespace Velum
