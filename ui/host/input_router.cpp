// Input routing: raw backend events become the messages Windows would send.
//
// Mouse: the capture window gets everything; otherwise the window under the
// pointer, after WM_NCHITTEST (which decides client or non-client messages)
// and WM_SETCURSOR. A press on an inactive window sends WM_MOUSEACTIVATE
// first. Disabled windows get nothing.
//
//   event        captured                 not captured
//   move         WM_MOUSEMOVE             NCHITTEST, SETCURSOR, WM_(NC)MOUSEMOVE
//   press        WM_xBUTTONDOWN/DBLCLK    NCHITTEST, SETCURSOR, MOUSEACTIVATE, WM_(NC)xBUTTONDOWN/DBLCLK
//   release      WM_xBUTTONUP             NCHITTEST, SETCURSOR, WM_(NC)xBUTTONUP
//   wheel        WM_MOUSEWHEEL (screen coordinates), to the capture or the window under the pointer
//
// Keys go to the focus window (the active window, as WM_SYSKEY*, when none
// has the focus).
#include <cstdlib>

#include "ui/host/host_internal.h"
#include "ui/host/key_codes.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Other buttons give 0, which callers use to drop the event. Callers rely on UP being DOWN + 1 and
// DBLCLK being DOWN + 2.
UINT ButtonBase(MouseButton b, bool client) {
  switch (b) {
    case MouseButton::Left: return client ? WM_LBUTTONDOWN : WM_NCLBUTTONDOWN;
    case MouseButton::Right: return client ? WM_RBUTTONDOWN : WM_NCRBUTTONDOWN;
    case MouseButton::Middle: return client ? WM_MBUTTONDOWN : WM_NCMBUTTONDOWN;
    default: return 0;
  }
}

// Keeps the time and point stamped on the entry at arrival. lPrivate is cleared because CookKey
// reuses it for the typed character.
MSG MakeMessage(const QueueEntry& e, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m = e.msg;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.lPrivate = 0;
  return m;
}

// What a key types once Ctrl is taken into account, as TranslateMessage gives it.
char32_t TypedCharacter(const RawInput& in, bool ctrl, bool alt) {
  // Examples: Ctrl+A gives 1, Ctrl+[ gives 0x1B, Ctrl+Enter gives '\n', Ctrl+Backspace gives 0x7F,
  // and Ctrl+Tab and Delete give 0. With Alt also down, ch passes through unchanged.
  char32_t ch = in.ch;
  UINT vk = GenericKey(in.vk);
  if (vk == VK_DELETE || ch == 0x7F) return 0;
  if (!ctrl || alt) return ch;
  if ((ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) return ch & 0x1F;
  switch (ch) {
    case U'[': return 0x1B;
    case U'\\': return 0x1C;
    case U']': return 0x1D;
    case U' ': return U' ';
    case U'\r': return U'\n';
    case U'\b': return 0x7F;
    case U'\t': return 0;
    case 0x1B: return 0x1B;
    default: return 0;
  }
}

// A caption drag moves the whole rectangle, and an edge drag moves only the matching sides.
// Example: start rect (100,100,300,200), start point (150,110), now (120,130) and HTTOPLEFT give
// (70,120,300,200). The size is kept at 1x1 or larger.
RECT DragRect(const MoveDrag& m, POINT now) {
  int dx = now.x - m.start.x, dy = now.y - m.start.y;
  RECT r = m.startRect;
  switch (m.hit) {
    case HTCAPTION: OffsetRect(&r, dx, dy); break;
    case HTLEFT: r.left += dx; break;
    case HTRIGHT: r.right += dx; break;
    case HTTOP: r.top += dy; break;
    case HTBOTTOM: r.bottom += dy; break;
    case HTTOPLEFT: r.left += dx, r.top += dy; break;
    case HTTOPRIGHT: r.right += dx, r.top += dy; break;
    case HTBOTTOMLEFT: r.left += dx, r.bottom += dy; break;
    case HTBOTTOMRIGHT: r.right += dx, r.bottom += dy; break;
    default: break;
  }
  if (r.right - r.left < 1) r.right = r.left + 1;
  if (r.bottom - r.top < 1) r.bottom = r.top + 1;
  return r;
}

// Builds the messages for one mouse entry without dispatching them. The lock is dropped before
// every call into a window procedure or an Impl function, and the target is looked up again
// afterwards.
std::vector<MSG> CookMouse(const QueueEntry& e) {
  HostState& s = State();
  const RawInput& in = e.input;
  std::vector<MSG> out;
  HWND target = nullptr;
  bool captured = false;
  {
    std::unique_lock<std::mutex> lk(s.lock);
    InputState& st = s.input;
    // cursor and keys follow retrieved messages, so they change here even for an event that is
    // swallowed below.
    st.cursor = in.screen;
    UpdateKeyTable(st.keys, in);
    // The left release that the desktop took for its own window move is dropped once.
    if (in.kind == RawKind::ButtonUp && in.button == MouseButton::Left && st.swallowButtonUp) {
      st.swallowButtonUp = false;
      return out;
    }
    // While a portable drag runs, every mouse event drives it and none becomes a message. A move
    // updates the rectangle and the left release ends the drag with WM_EXITSIZEMOVE.
    if (st.move.hwnd) {
      MoveDrag move = st.move;
      if (in.kind == RawKind::MouseMove) {
        lk.unlock();
        RECT r = DragRect(move, in.screen);
        // A caption drag only moves, so the size is left unchanged.
        SetWindowPosImpl(move.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | (move.hit == HTCAPTION ? SWP_NOSIZE : 0));
      } else if (in.kind == RawKind::ButtonUp && in.button == MouseButton::Left) {
        st.move = MoveDrag{};
        lk.unlock();
        CallProc(move.hwnd, WM_EXITSIZEMOVE, 0, 0);
      }
      return out;
    }

    HWND under = nullptr;
    // Prefers the window the backend reported, if it is visible and the point lies inside it.
    // Otherwise the window is found from the point across the whole desktop.
    if (in.window && Find(in.window) && IsVisibleLocked(in.window)) {
      RECT r = ScreenRectLocked(Find(in.window));
      if (PtInRect(&r, in.screen)) under = ChildAtLocked(in.window, in.screen);
    }
    if (!under) under = WindowFromPointLocked(in.screen);
    // WM_MOUSELEAVE is sent once when the pointer leaves the tracked window. Hover tracking also
    // ends, unless the mouse is captured.
    if (st.trackLeave && st.trackLeave != under) {
      out.push_back(MakeMessage(e, st.trackLeave, WM_MOUSELEAVE, 0, 0));
      st.trackLeave = nullptr;
    }
    if (st.trackHover && st.trackHover != under && !st.capture) st.trackHover = nullptr;
    st.pointerWindow = under;
    target = st.capture ? st.capture : under;
    captured = st.capture != nullptr;
    // Finds the first visible, enabled window in top-first z-order owned by the target's top-level
    // window, and activates it. No message reaches the disabled target.
    if (target && !IsEnabledLocked(target) && in.kind == RawKind::ButtonDown) {
      // A press on a window disabled by its modal dialog brings the dialog forward.
      HWND top = TopLevelOf(target), popup = nullptr;
      for (HWND h : s.topLevel) {
        Window* o = Find(h);
        if (o && o->owner == top && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) {
          popup = h;
          break;
        }
      }
      if (popup) {
        lk.unlock();
        ActivateImpl(popup, WA_ACTIVE, true);
      }
      return out;
    }
    if (!target || !IsEnabledLocked(target)) return out;
  }

  const LPARAM screen = PointToLParam(in.screen.x, in.screen.y);
  UINT clientMsg = WM_MOUSEMOVE;
  if (in.kind == RawKind::ButtonDown || in.kind == RawKind::ButtonUp) {
    // An up message is the down message + 1. An unsupported button makes ButtonBase return 0, and
    // the check below drops the event.
    clientMsg = ButtonBase(in.button, true) + (in.kind == RawKind::ButtonUp ? 1 : 0);
    if (!ButtonBase(in.button, true)) return out;
  }
  // Wheel messages skip hit-testing and carry screen coordinates. wParam holds the key state in
  // its low word and the delta in its high word.
  if (in.kind == RawKind::Wheel || in.kind == RawKind::HWheel) {
    std::lock_guard<std::mutex> lk(s.lock);
    WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeyStateLocked()), static_cast<WORD>(in.wheelDelta));
    out.push_back(MakeMessage(e, target, in.kind == RawKind::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL, wp, screen));
    return out;
  }

  LRESULT hit = HTCLIENT;
  // A captured window gets no hit test and every event counts as client. HTTRANSPARENT and HTERROR
  // become HTNOWHERE, which leads to non-client messages.
  if (!captured) {
    hit = CallProc(target, WM_NCHITTEST, 0, screen);
    if (hit == HTTRANSPARENT || hit == HTERROR) hit = HTNOWHERE;
    CallProc(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMsg)));
  }
  const bool client = hit == HTCLIENT;

  // A press on an inactive top-level window that can be activated asks WM_MOUSEACTIVATE first. The
  // two ...ANDEAT answers drop the press.
  if (in.kind == RawKind::ButtonDown && !captured) {
    HWND top = nullptr;
    bool inactive = false;
    {
      std::lock_guard<std::mutex> lk(s.lock);
      top = TopLevelOf(target);
      Window* t = Find(top);
      inactive = t && s.input.active != top && !(t->exStyle & WS_EX_NOACTIVATE);
    }
    if (inactive) {
      LRESULT r = CallProc(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                           MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(clientMsg)));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateImpl(top, WA_CLICKACTIVE, true);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return out;
    }
  }

  // The target is looked up again because the window procedures called above may have destroyed
  // it.
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(target);
  if (!w) return out;
  POINT o = ClientOriginLocked(w);
  const LPARAM local = PointToLParam(in.screen.x - o.x, in.screen.y - o.y);
  const WPARAM keys = MouseKeyStateLocked();
  switch (in.kind) {
    case RawKind::MouseMove:
      // The hover timer restarts only when the pointer moves more than 2 pixels from its anchor.
      // Example: with the anchor at (50,50), (53,50) restarts it and (52,52) does not.
      if (s.input.trackHover == target &&
          (std::abs(in.screen.x - s.input.hoverAnchor.x) > 2 || std::abs(in.screen.y - s.input.hoverAnchor.y) > 2)) {
        s.input.hoverAnchor = in.screen;
        s.input.hoverDue = Clock::now() + std::chrono::milliseconds(s.input.hoverTime);
      }
      out.push_back(client ? MakeMessage(e, target, WM_MOUSEMOVE, keys, local)
                           : MakeMessage(e, target, WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), screen));
      break;
    case RawKind::ButtonDown: {
      // Client double-clicks need CS_DBLCLKS, while non-client double-clicks are always reported.
      // The click memory is updated on every press, even when no double-click is wanted.
      bool wantsDouble = !client || (w->classStyle & CS_DBLCLKS);
      bool dbl = IsDoubleClickLocked(&s.input.lastClick, target, in.button, in.eventTime, in.screen) && wantsDouble;
      // The press time is kept for StartMoveDrag's desktop move.
      s.input.lastButtonTime = in.eventTime;
      UINT msg = ButtonBase(in.button, client) + (dbl ? 2 : 0);
      out.push_back(client ? MakeMessage(e, target, msg, keys, local)
                           : MakeMessage(e, target, msg, static_cast<WPARAM>(hit), screen));
      break;
    }
    case RawKind::ButtonUp: {
      UINT msg = ButtonBase(in.button, client) + 1;
      out.push_back(client ? MakeMessage(e, target, msg, keys, local)
                           : MakeMessage(e, target, msg, static_cast<WPARAM>(hit), screen));
      break;
    }
    default:
      break;
  }
  return out;
}

// wasDown is read before the table changes, so a repeated press sets the previous-state bit 30.
// lParam holds repeat count 1, the scan code in bits 16 to 23, the extended flag in bit 24 and Alt
// in bit 29. Key-up messages also set bits 30 and 31. A key counts as a system key when no window
// has the focus, when Alt is down without Ctrl, or for F10 or Alt itself.
std::vector<MSG> CookKey(const QueueEntry& e) {
  HostState& s = State();
  const RawInput& in = e.input;
  std::vector<MSG> out;
  std::lock_guard<std::mutex> lk(s.lock);
  InputState& st = s.input;
  const UINT vk = GenericKey(in.vk);
  const bool wasDown = vk < 256 && (st.keys[vk] & 0x80);
  UpdateKeyTable(st.keys, in);
  HWND target = st.focus ? st.focus : st.active;
  if (!target || !Find(target) || !IsEnabledLocked(target)) return out;
  const bool alt = st.keys[VK_MENU] & 0x80;
  const bool ctrl = st.keys[VK_CONTROL] & 0x80;
  bool extended = false;
  UINT scan = ScanCodeForVirtualKey(in.vk, in.extended, &extended);
  LPARAM lp = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16) | (extended ? (1 << 24) : 0);
  const bool sys = !st.focus || (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
  if (in.kind == RawKind::KeyDown) {
    if (alt) lp |= 1 << 29;
    if (wasDown) lp |= 1 << 30;
    MSG m = MakeMessage(e, target, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lp);
    // The typed character travels in lPrivate of the key-down message.
    m.lPrivate = static_cast<DWORD>(TypedCharacter(in, ctrl, alt));
    out.push_back(m);
  } else {
    if (alt && vk != VK_MENU) lp |= 1 << 29;
    lp |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
    // Keeps the value within 32 bits.
    lp &= 0xFFFFFFFF;
    out.push_back(MakeMessage(e, target, sys ? WM_SYSKEYUP : WM_KEYUP, vk, lp));
  }
  return out;
}

// Characters go only to the focus window, never to the active window. Above U+FFFF a UTF-16
// surrogate pair is sent as two WM_CHAR messages. Example: U+1F600 gives v = 0xF600, so the pair
// is 0xD83D then 0xDE00.
std::vector<MSG> CookChar(const QueueEntry& e) {
  HostState& s = State();
  std::vector<MSG> out;
  std::lock_guard<std::mutex> lk(s.lock);
  HWND target = s.input.focus;
  if (!target || !Find(target) || !IsEnabledLocked(target) || e.input.ch == 0) return out;
  char32_t ch = e.input.ch;
  if (ch > 0xFFFF) {
    char32_t v = ch - 0x10000;
    out.push_back(MakeMessage(e, target, WM_CHAR, 0xD800 + (v >> 10), 1));
    out.push_back(MakeMessage(e, target, WM_CHAR, 0xDC00 + (v & 0x3FF), 1));
  } else {
    out.push_back(MakeMessage(e, target, WM_CHAR, ch, 1));
  }
  return out;
}

// A focus-out only schedules a check 100 ms later, and a focus-in cancels it. While a requested
// focus is pending, focus-ins for other top-level windows are ignored. A top-level window that is
// already active changes nothing.
void CookFocus(const QueueEntry& e) {
  HostState& s = State();
  const RawInput& in = e.input;
  if (in.kind == RawKind::FocusOut) {
    std::lock_guard<std::mutex> lk(s.lock);
    s.input.focusCheckPending = true;
    s.input.focusCheckDue = Clock::now() + std::chrono::milliseconds(100);
    return;
  }
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    s.input.focusCheckPending = false;
    top = TopLevelOf(in.window);
    if (!top) return;
    if (s.input.requestedFocus && Clock::now() < s.input.requestedFocusUntil) {
      if (s.input.requestedFocus != top) return;  // stale: we asked for another window since
      s.input.requestedFocus = nullptr;
    }
    if (s.input.appActive && s.input.active == top) return;
  }
  AppFocusChanged(true, top);
}

}  // namespace

namespace Host {

// Reads the table that follows retrieved messages, not the async table.
WPARAM MouseKeyStateLocked() {
  const BYTE* k = State().input.keys;
  WPARAM mk = 0;
  if (k[VK_LBUTTON] & 0x80) mk |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) mk |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) mk |= MK_MBUTTON;
  if (k[VK_XBUTTON1] & 0x80) mk |= MK_XBUTTON1;
  if (k[VK_XBUTTON2] & 0x80) mk |= MK_XBUTTON2;
  if (k[VK_SHIFT] & 0x80) mk |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) mk |= MK_CONTROL;
  return mk;
}

// The unsigned subtraction survives a tick wrap. Example: 0xFFFFFF00 then 0x00000010 is 272 ms
// apart. A match clears the memory, so a third press starts afresh, and a miss stores this press.
bool IsDoubleClickLocked(ClickMemory* m, HWND hwnd, MouseButton button, DWORD time, POINT point) {
  bool dbl = m->valid && m->hwnd == hwnd && m->button == button &&
             static_cast<DWORD>(time - m->time) <= Velum::GetDoubleClickTime() &&
             std::abs(point.x - m->point.x) <= 2 && std::abs(point.y - m->point.y) <= 2;
  if (dbl) {
    m->valid = false;  // a third press starts afresh
  } else {
    *m = ClickMemory{hwnd, button, time, point, true};
  }
  return dbl;
}

// Clears every input reference to the handle, so later routing never targets it.
void ForgetWindowInputLocked(HWND hwnd) {
  InputState& st = State().input;
  if (st.capture == hwnd) st.capture = nullptr;
  if (st.focus == hwnd) st.focus = nullptr;
  if (st.active == hwnd) st.active = nullptr;
  if (st.pointerWindow == hwnd) st.pointerWindow = nullptr;
  if (st.trackLeave == hwnd) st.trackLeave = nullptr;
  if (st.trackHover == hwnd) st.trackHover = nullptr;
  if (st.move.hwnd == hwnd) st.move = MoveDrag{};
  if (st.lastClick.hwnd == hwnd) st.lastClick.valid = false;
  if (st.requestedFocus == hwnd) st.requestedFocus = nullptr;
}

// Works only for a top-level window that is not maximised, and only while the left button is down.
// The desktop's own move is tried first. If the desktop takes it, the release will not come, so
// the left button is marked up in both tables now. Otherwise WM_ENTERSIZEMOVE is sent and the
// portable drag starts from the window's current rectangle.
void StartMoveDrag(HWND hwnd, LRESULT hit) {
  HostState& s = State();
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  POINT cursor;
  DWORD time = 0;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w || w->parent || w->maximized || !(s.input.keys[VK_LBUTTON] & 0x80)) return;
    native = w->native;
    backend = s.backend.get();
    cursor = s.input.cursor;
    time = s.input.lastButtonTime;
  }
  if (native && backend && backend->BeginMoveDrag(native, hit, cursor, time)) {
    // The desktop moves the window and takes the release.
    std::lock_guard<std::mutex> lk(s.lock);
    s.input.swallowButtonUp = true;
    s.input.keys[VK_LBUTTON] &= 0x7F;
    s.input.asyncKeys[VK_LBUTTON] &= 0x7F;
    return;
  }
  CallProc(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return;
  s.input.move = MoveDrag{hwnd, hit, cursor, w->rect};
}

// Entries other than raw input act at once and give no messages. Key events run the low-level
// hooks first. A key that gets past the hooks gives its raw-input message ahead of the key
// messages.
std::vector<MSG> CookEntry(const QueueEntry& e) {
  switch (e.kind) {
    case EntryKind::NativeBounds:
      // Desktop bounds are ignored while the window is minimised.
      if (IsWindow(e.msg.hwnd) && !IsIconic(e.msg.hwnd)) ApplyDesktopBounds(e.msg.hwnd, e.bounds);
      return {};
    case EntryKind::NativeShowState:
      if (!IsWindow(e.msg.hwnd)) return {};
      if (e.showState == ShowState::Minimized && !IsIconic(e.msg.hwnd)) ShowWindowImpl(e.msg.hwnd, SW_MINIMIZE);
      if (e.showState == ShowState::Normal && IsIconic(e.msg.hwnd)) ShowWindowImpl(e.msg.hwnd, SW_RESTORE);
      return {};
    case EntryKind::KeyboardGrabBroken:
      KeyboardGrabBroken(e.msg.hwnd);
      return {};
    case EntryKind::Raw:
      break;
    default:
      return {};
  }
  switch (e.input.kind) {
    case RawKind::MouseMove:
    case RawKind::ButtonDown:
    case RawKind::ButtonUp:
    case RawKind::Wheel:
    case RawKind::HWheel:
      return CookMouse(e);
    // The pointer has left every window: a tracked window gets WM_MOUSELEAVE, and pointer tracking
    // is cleared.
    case RawKind::PointerLeave: {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      std::vector<MSG> out;
      if (s.input.trackLeave) out.push_back(MakeMessage(e, s.input.trackLeave, WM_MOUSELEAVE, 0, 0));
      s.input.trackLeave = nullptr;
      if (!s.input.capture) s.input.trackHover = nullptr;
      s.input.pointerWindow = nullptr;
      return out;
    }
    case RawKind::KeyDown:
    case RawKind::KeyUp: {
      if (RunKeyboardHooks(e)) return {};  // swallowed: no window and no key state sees it
      std::vector<MSG> out;
      AddRawInputMessage(e, &out);
      std::vector<MSG> keys = CookKey(e);
      out.insert(out.end(), keys.begin(), keys.end());
      return out;
    }
    case RawKind::Char:
      return CookChar(e);
    case RawKind::FocusIn:
    case RawKind::FocusOut:
      CookFocus(e);
      return {};
  }
  return {};
}

}  // namespace Host

}  // namespace Velum
