// Enable state, activation, focus, capture, mouse tracking, key state and
// cursors.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Fixed timings returned by GetDoubleClickTime and GetCaretBlinkTime; the hover time is used when
// TrackMouseEvent asks for HOVER_DEFAULT or 0.
constexpr UINT kDoubleClickTime = 500;
constexpr UINT kCaretBlinkTime = 530;
constexpr UINT kDefaultHoverTime = 400;

// A cursor handle is the standard cursor id itself, so only these ids pass LoadCursor and
// SetCursor, and any other id gives a null handle.
bool IsKnownCursor(UINT id) {
  switch (id) {
    case IDC_ARROW: case IDC_IBEAM: case IDC_WAIT: case IDC_CROSS: case IDC_UPARROW:
    case IDC_SIZENWSE: case IDC_SIZENESW: case IDC_SIZEWE: case IDC_SIZENS: case IDC_SIZEALL:
    case IDC_NO: case IDC_HAND: case IDC_APPSTARTING: case IDC_HELP:
      return true;
    default:
      return false;
  }
}

// A window that may take the activation another one gives up.
bool CanActivateLocked(HWND h, HWND leaving) {
  // Caller holds s.lock. Only a visible, enabled, unminimized top-level window that is not
  // `leaving`, not being destroyed and not WS_EX_NOACTIVATE qualifies.
  Window* w = Find(h);
  return w && h != leaving && !w->destroying && !w->parent && (w->style & WS_VISIBLE) && !w->minimized &&
         !(w->style & WS_DISABLED) && !(w->exStyle & WS_EX_NOACTIVATE);
}

// The desktop's input method follows the window that gets the keys (the
// focus, else the active window): off while that window disabled it.
void SyncInputMethod() {
  // Decides under the lock which native window should have its input method off, then calls the
  // backend after the lock is released.
  HostState& s = State();
  Backend* backend = nullptr;
  NativeWindow off = nullptr, was = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    backend = s.backend.get();
    HWND target = s.input.focus ? s.input.focus : s.input.active;
    HWND top = nullptr;
    // The window switched off is the top-level window containing the key target, and only when the
    // target itself disabled the input method.
    if (Window* w = Find(target); w && w->imeDisabled && !w->destroying) {
      top = TopLevelOf(target);
      if (Window* t = Find(top)) off = t->native;
    }
    if (Window* prev = Find(s.input.imeOffTop)) was = prev->native;
    // Records the top-level window now switched off, so the next sync can turn it back on.
    s.input.imeOffTop = off ? top : nullptr;
  }
  // When the same native window stays off, or none was off and none is, no backend call is made.
  if (!backend || was == off) return;
  if (was) backend->SetInputMethodEnabled(was, true);
  if (off) backend->SetInputMethodEnabled(off, false);
}

// Focus and activation changes end with the input method in step.
struct InputMethodSync {
  InputMethodSync() = default;
  InputMethodSync(const InputMethodSync&) = delete;
  InputMethodSync& operator=(const InputMethodSync&) = delete;
  // The destructor runs on every return path, early ones included, so ActivateImpl and
  // SetFocusImpl need no sync call at each exit.
  ~InputMethodSync() { SyncInputMethod(); }
};

void SendActivateApp(bool active) {
  std::vector<HWND> windows;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    // The list is copied so that window procedures run without the lock and may create or destroy
    // windows meanwhile.
    windows = s.topLevel;
  }
  for (HWND h : windows) CallProc(h, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

}  // namespace

namespace Host {

// Keeps only bit 0, the toggle state, and clears the down bit 0x80, so keys held when the
// application lost the focus do not stay pressed.
void ClearKeyStateLocked() {
  InputState& st = State().input;
  for (int i = 0; i < 256; ++i) {
    st.keys[i] &= 0x01;
    st.asyncKeys[i] &= 0x01;
  }
}

// Activates the top-level window of hwnd, or deactivates all for null. The old window gets
// WM_NCACTIVATE and WM_ACTIVATE first, with the lock released; then the new active window is
// recorded and gets its own pair. `how` is the WA_ code of WM_ACTIVATE, and focusNative asks the
// backend to focus the native window.
void ActivateImpl(HWND hwnd, WORD how, bool focusNative) {
  InputMethodSync sync;
  HostState& s = State();
  HWND target = nullptr, old = nullptr;
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (hwnd) {
      target = TopLevelOf(hwnd);
      Window* w = Find(target);
      // An unknown, disabled or dying window is not activated and the call does nothing.
      if (!w || w->destroying || !IsEnabledLocked(target)) return;
      native = w->native;
    }
    backend = s.backend.get();
    old = s.input.active;
    if (old != target) {
      // This flag makes PassActivationOn, if called while the old window's procedure runs, return
      // without starting a second activation.
      s.input.activating = true;
    } else if (target && focusNative && native && backend) {
      // Notes the target and a deadline 500 ms ahead alongside the backend Focus request made
      // below.
      s.input.requestedFocus = target;
      s.input.requestedFocusUntil = Clock::now() + std::chrono::milliseconds(500);
    }
  }
  // When the window is already active, only the native focus is requested again and no messages
  // are sent.
  if (old == target) {
    if (target && focusNative && native && backend) backend->Focus(native);
    return;
  }
  if (old && IsWindow(old)) {
    CallProc(old, WM_NCACTIVATE, 0, 0);
    CallProc(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, static_cast<WORD>(IsIconic(old))),
             reinterpret_cast<LPARAM>(target));
  }
  HWND lostFocus = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    s.input.activating = false;
    // The old window's procedure may have destroyed the target; then activation ends with no
    // active window.
    if (target && !Find(target)) target = nullptr;
    s.input.active = target;
    // With nothing active the focus is dropped too, and the focused window gets WM_KILLFOCUS once
    // the lock is released.
    if (!target && s.input.focus) {
      lostFocus = s.input.focus;
      s.input.focus = nullptr;
    }
    if (target) {
      BringToTopLocked(target);
      if (focusNative && native && backend) {
        s.input.requestedFocus = target;
        s.input.requestedFocusUntil = Clock::now() + std::chrono::milliseconds(500);
      }
    }
  }
  if (lostFocus) CallProc(lostFocus, WM_KILLFOCUS, 0, 0);
  if (!target) return;
  CallProc(target, WM_NCACTIVATE, 1, 0);
  CallProc(target, WM_ACTIVATE, MAKEWPARAM(how, static_cast<WORD>(IsIconic(target))), reinterpret_cast<LPARAM>(old));
  // The target's WM_ACTIVATE handling may have destroyed it, hence the IsWindow check before
  // asking the backend.
  if (focusNative && native && backend && IsWindow(target)) backend->Focus(native);
}

// Moves activation or focus away from `leaving`. If it is the active top-level window, activation
// passes to its owner when the owner can take it, else to the first qualifying window in
// s.topLevel. If it only contains the focus, the focus moves to its parent.
void PassActivationOn(HWND leaving) {
  HostState& s = State();
  HWND next = nullptr;
  bool wasActive = false;
  HWND focusTo = nullptr;
  bool moveFocus = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // An ActivateImpl in progress sets the new active window itself.
    if (s.input.activating) return;
    HWND f = s.input.focus;
    // True when the focus is `leaving` itself or any of its descendants, found by walking parent
    // links up from the focus.
    bool focusInside = f && (f == leaving || [&] {
      for (Window* w = Find(f); w && w->parent; w = Find(w->parent)) {
        if (w->parent == leaving) return true;
      }
      return false;
    }());
    Window* lw = Find(leaving);
    wasActive = lw && !lw->parent && s.input.active == leaving;
    if (wasActive) {
      if (lw->owner && CanActivateLocked(lw->owner, leaving)) {
        next = lw->owner;
      } else {
        for (HWND h : s.topLevel) {
          if (CanActivateLocked(h, leaving)) {
            next = h;
            break;
          }
        }
      }
    } else if (focusInside) {
      moveFocus = true;
      // The focus moves to the parent of `leaving`; for a top-level window the focus is set to
      // null.
      focusTo = lw && lw->parent ? lw->parent : nullptr;
    }
  }
  if (wasActive) {
    // When no window qualifies, next is null and everything is deactivated.
    ActivateImpl(next, WA_ACTIVE, next != nullptr);
  } else if (moveFocus) {
    SetFocusImpl(focusTo);
  }
}

// Reports the application gaining or losing the desktop's focus; hwnd is the window that received
// it.
void AppFocusChanged(bool active, HWND hwnd) {
  HostState& s = State();
  if (!active) {
    {
      std::lock_guard<std::mutex> lk(s.lock);
      // Repeated loss reports are ignored, so WM_ACTIVATEAPP(false) goes out once per loss.
      if (!s.input.appActive) return;
      s.input.appActive = false;
      // Key releases that happened while another program had the focus never arrive, so the down
      // state is dropped here.
      ClearKeyStateLocked();
    }
    ActivateImpl(nullptr, WA_INACTIVE, false);
    SendActivateApp(false);
    return;
  }
  bool wasActive;
  HWND target = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    wasActive = s.input.appActive;
    s.input.appActive = true;
    target = TopLevelOf(hwnd);
    Window* w = Find(target);
    if (w && (w->style & WS_DISABLED)) {
      // A disabled window hands the activation to its enabled pop-up (a modal dialog).
      target = nullptr;
      for (HWND h : s.topLevel) {
        Window* o = Find(h);
        if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
          target = h;
          break;
        }
      }
    }
  }
  // WM_ACTIVATEAPP(true) is sent only on the change from inactive, and before the window's
  // WM_ACTIVATE.
  if (!wasActive) SendActivateApp(true);
  // focusNative is false because the desktop has already focused the window.
  if (target) ActivateImpl(target, WA_ACTIVE, false);
}

// Returns the previously focused window, or null when hwnd is unknown, dying or disabled.
HWND SetFocusImpl(HWND hwnd) {
  InputMethodSync sync;
  HostState& s = State();
  HWND old = nullptr;
  bool activate = false;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    old = s.input.focus;
    if (hwnd) {
      Window* w = Find(hwnd);
      if (!w || w->destroying || !IsEnabledLocked(hwnd)) return nullptr;
      activate = TopLevelOf(hwnd) != s.input.active;
    }
  }
  if (activate) {
    // Focusing a window of an inactive top-level window activates that first.
    ActivateImpl(hwnd, WA_ACTIVE, true);
    // The activation messages may have destroyed hwnd.
    if (!IsWindow(hwnd)) return nullptr;
  }
  {
    std::lock_guard<std::mutex> lk(s.lock);
    // Activation may already have focused hwnd (DefWindowProc's WM_ACTIVATE calls SetFocus), so no
    // second kill/set pair is sent.
    if (s.input.focus == hwnd) return old;
    old = s.input.focus;
    s.input.focus = hwnd;
  }
  // WM_KILLFOCUS goes out before WM_SETFOCUS, and each carries the other window.
  if (old && IsWindow(old)) CallProc(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && IsWindow(hwnd)) CallProc(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// Capture is recorded for hwnd itself, but the pointer grab is taken on its top-level native
// window. WM_CAPTURECHANGED goes to the previous holder only when the holder changes.
HWND SetCaptureImpl(HWND hwnd) {
  HostState& s = State();
  HWND old = nullptr;
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    old = s.input.capture;
    s.input.capture = hwnd;
    if (Window* top = Find(TopLevelOf(hwnd))) native = top->native;
    backend = s.backend.get();
  }
  if (backend && native) backend->SetCapture(native);
  if (old && old != hwnd) CallProc(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCaptureImpl() {
  HostState& s = State();
  HWND old = nullptr;
  Backend* backend = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    old = s.input.capture;
    s.input.capture = nullptr;
    backend = s.backend.get();
  }
  // The grab is released and WM_CAPTURECHANGED is sent only when some window held capture; 1 is
  // returned either way.
  if (old && backend) backend->SetCapture(nullptr);
  if (old) CallProc(old, WM_CAPTURECHANGED, 0, 0);
  return 1;
}

}  // namespace Host

// ---------------------------------------------------------------------------
// Enable
// ---------------------------------------------------------------------------

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  // Returns 1 when the window was disabled before; an unknown window also returns 0.
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    HostState& s = State();
    bool wasDisabled;
    bool loseCapture = false, loseFocus = false;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      wasDisabled = (w->style & WS_DISABLED) != 0;
      // When no change is asked for, the old state is returned and no WM_ENABLE is sent.
      if (wasDisabled == !enable) return wasDisabled ? 1 : 0;
      if (enable) {
        w->style &= ~WS_DISABLED;
      } else {
        w->style |= WS_DISABLED;
        // True for hwnd or any descendant; disabling a window takes capture and focus from
        // everything inside it.
        auto inside = [&](HWND h) {
          if (h == hwnd) return true;
          for (Window* c = Find(h); c && c->parent; c = Find(c->parent)) {
            if (c->parent == hwnd) return true;
          }
          return false;
        };
        loseCapture = s.input.capture && inside(s.input.capture);
        loseFocus = s.input.focus && inside(s.input.focus);
      }
      if (w->native && s.backend) s.backend->SetStyle(w->native, w->style, w->exStyle);
    }
    if (loseCapture) ReleaseCaptureImpl();
    if (loseFocus) SetFocusImpl(nullptr);
    // WM_ENABLE is sent after capture and focus have been released.
    CallProc(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled ? 1 : 0;
  }));
}

BOOL IsWindowEnabled(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Activation and focus
// ---------------------------------------------------------------------------

HWND SetActiveWindow(HWND hwnd) {
  return reinterpret_cast<HWND>(OnUiThread([&]() -> LRESULT {
    // Returns the previous active window. An invalid non-null hwnd returns 0 and changes nothing,
    // and null deactivates without a native focus request.
    HWND old = GetActiveWindow();
    if (hwnd && !IsWindow(hwnd)) return 0;
    ActivateImpl(hwnd, WA_ACTIVE, hwnd != nullptr);
    return reinterpret_cast<LRESULT>(old);
  }));
}

HWND GetActiveWindow() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.input.active;
}

BOOL SetForegroundWindow(HWND hwnd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    if (!IsWindow(hwnd) || IsDesktop(hwnd)) return 0;
    {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      // Raises the window even when it is already active; in that case ActivateImpl only asks for
      // the focus again.
      BringToTopLocked(TopLevelOf(hwnd));
    }
    ActivateImpl(hwnd, WA_ACTIVE, true);
    return 1;
  }));
}

// The foreground window and the active window are the same in this host.
HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL AllowSetForegroundWindow(DWORD) { return 1; }

HWND SetFocus(HWND hwnd) {
  return reinterpret_cast<HWND>(OnUiThread([&]() -> LRESULT {
    // Null is allowed and clears the focus, while an invalid or desktop window gives 0.
    if (hwnd && (!IsWindow(hwnd) || IsDesktop(hwnd))) return 0;
    return reinterpret_cast<LRESULT>(SetFocusImpl(hwnd));
  }));
}

HWND GetFocus() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.input.focus;
}

// ---------------------------------------------------------------------------
// Capture and tracking
// ---------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  return reinterpret_cast<HWND>(OnUiThread([&]() -> LRESULT { return reinterpret_cast<LRESULT>(SetCaptureImpl(hwnd)); }));
}

BOOL ReleaseCapture() {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT { return ReleaseCaptureImpl(); }));
}

HWND GetCapture() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.input.capture;
}

// One leave window and one hover window are tracked for the whole host. TME_QUERY reports them,
// and TME_CANCEL clears each only if it is h.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return 0;
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  InputState& st = s.input;
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = 0;
    tme->hwndTrack = st.trackLeave ? st.trackLeave : st.trackHover;
    if (st.trackLeave) tme->dwFlags |= TME_LEAVE;
    if (st.trackHover) tme->dwFlags |= TME_HOVER;
    tme->dwHoverTime = st.hoverTime;
    return 1;
  }
  HWND h = tme->hwndTrack;
  if (!Find(h)) return 0;
  if (tme->dwFlags & TME_CANCEL) {
    if ((tme->dwFlags & TME_LEAVE) && st.trackLeave == h) st.trackLeave = nullptr;
    if ((tme->dwFlags & TME_HOVER) && st.trackHover == h) st.trackHover = nullptr;
    return 1;
  }
  if (tme->dwFlags & TME_LEAVE) {
    // The pointer is already elsewhere, so the leave is posted at once and nothing is tracked.
    if (st.pointerWindow != h) {
      PostLocked(h, WM_MOUSELEAVE, 0, 0);  // it has left already
    } else {
      st.trackLeave = h;
    }
  }
  if (tme->dwFlags & TME_HOVER) {
    // The hover countdown starts now from the current cursor position, and WakeLocked is called so
    // the waiting loop sees the new deadline.
    st.hoverTime = tme->dwHoverTime == HOVER_DEFAULT || tme->dwHoverTime == 0 ? kDefaultHoverTime : tme->dwHoverTime;
    st.trackHover = h;
    st.hoverAnchor = st.cursor;
    st.hoverDue = Clock::now() + std::chrono::milliseconds(st.hoverTime);
    WakeLocked();
  }
  return 1;
}

BOOL DisableInputMethod(HWND hwnd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      // SyncInputMethod applies the change at once when hwnd is the current key target.
      w->imeDisabled = true;
    }
    SyncInputMethod();
    return 1;
  }));
}

// ---------------------------------------------------------------------------
// Key state, cursor position, cursors
// ---------------------------------------------------------------------------

short GetKeyState(int vk) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // Only the low byte of vk indexes the table. The down bit 0x80 becomes 0xFF80, a negative short,
  // and the toggle bit 0x01 is kept; e.g. k = 0x81 gives 0xFF81, which is -127.
  BYTE k = s.input.keys[vk & 0xFF];
  return static_cast<short>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

short GetAsyncKeyState(int vk) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  // Only the down bit is reported, as 0x8000, a negative value.
  return static_cast<short>((s.input.asyncKeys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return 0;
  HostState& s = State();
  std::unique_lock<std::mutex> lk(s.lock);
  *point = s.input.asyncCursor;
  // The backend is asked only on the UI thread while Running; otherwise the tracked asyncCursor
  // position is returned.
  Backend* backend = IsUiThreadLocked() && s.phase == Phase::Running ? s.backend.get() : nullptr;
  lk.unlock();
  POINT native;
  if (backend && backend->GetCursorPos(&native)) *point = native;
  return 1;
}

BOOL SetCursorPos(int x, int y) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    Backend* backend = GetBackend();
    return backend && backend->SetCursorPos(POINT{x, y}) ? 1 : 0;
  }));
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }
UINT GetCaretBlinkTime() { return kCaretBlinkTime; }

HCURSOR LoadCursor(HINSTANCE, UINT id) {
  return IsKnownCursor(id) ? reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(id)) : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HostState& s = State();
  HCURSOR old;
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  // The handle is the cursor id; null passes through as id 0.
  UINT id = static_cast<UINT>(reinterpret_cast<uintptr_t>(cursor));
  if (cursor && !IsKnownCursor(id)) return nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    old = s.input.cursorHandle;
    s.input.cursorHandle = cursor;
    s.input.cursorId = id;
    // The cursor goes to the top-level native window of the capture holder, else of the window
    // under the pointer.
    HWND over = s.input.capture ? s.input.capture : s.input.pointerWindow;
    if (Window* top = Find(TopLevelOf(over))) native = top->native;
    // Off the UI thread, or when not Running, only the recorded cursor changes.
    if (IsUiThreadLocked() && s.phase == Phase::Running) backend = s.backend.get();
  }
  if (backend && native) backend->SetCursor(native, id);
  return old;
}

HCURSOR GetCursor() {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.input.cursorHandle;
}

}  // namespace Velum
