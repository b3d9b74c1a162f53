// Position, size, show state and z-order of windows.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Internal flag of SetWindowPosImpl: the change comes from the desktop, which
// has already made it, so the backend is not told again.
constexpr UINT kFromDesktop = 0x80000000u;

// Placement of a minimised window, as Windows gives it.
constexpr RECT kMinimizedRect{-32000, -32000, -32000 + 160, -32000 + 28};

// An unknown handle counts as not topmost, so callers need not check it first.
bool IsTopmost(HWND h) {
  Window* w = Find(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// topLevel runs from the top of the z-order down with the topmost band first, so the top of the
// topmost band is index 0 and the top of the normal band is the count of leading topmost windows;
// for [A topmost, B topmost, C], TopOfBand(false) is 2. This relies on topmost windows staying
// together at the front.
size_t TopOfBand(bool topmost) {
  auto& z = State().topLevel;
  if (topmost) return 0;
  size_t i = 0;
  while (i < z.size() && IsTopmost(z[i])) ++i;
  return i;
}

// Native windows to re-place after a z-order change, as (window, window above).
using StackOps = std::vector<std::pair<NativeWindow, NativeWindow>>;

// Each op pairs a moved native window with the nearest visible native window above it in topLevel;
// a null partner means nothing visible is above, so it goes to the very top. Windows without a
// native window are skipped.
void CollectStackOps(const std::vector<HWND>& moved, StackOps* ops) {
  auto& z = State().topLevel;
  // Bottom first, so that each window lands below one already in place.
  for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
    Window* w = Find(*it);
    if (!w || !w->native) continue;
    auto pos = std::find(z.begin(), z.end(), *it);
    NativeWindow above = nullptr;
    // Walks upward from the moved window, passing over hidden windows and windows without a native
    // one, which have no place among the desktop's windows.
    while (pos != z.begin()) {
      --pos;
      Window* a = Find(*pos);
      if (a && a->native && (a->style & WS_VISIBLE)) {
        above = a->native;
        break;
      }
    }
    ops->emplace_back(w->native, above);
  }
}

// Raises the windows owned by hwnd (and theirs) right above it, keeping bands.
void RaiseOwnedLocked(HWND hwnd, std::vector<HWND>* moved) {
  // Owned windows are gathered in z-order, top first, and then handled bottom first. Each one goes
  // in at the owner's current index, just above it, so a later and higher one lands above an
  // earlier one and their relative order is kept.
  auto& z = State().topLevel;
  std::vector<HWND> owned;
  for (HWND h : z) {
    Window* o = Find(h);
    if (o && o->owner == hwnd) owned.push_back(h);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    HWND h = *it;
    bool topmost = IsTopmost(h);
    // A normal owned window of a topmost owner stays where it is, because going above the owner
    // would mean entering the topmost band.
    if (!topmost && IsTopmost(hwnd)) continue;  // cannot rise above a band it is not in
    ZOrderRemoveLocked(h);
    // The owner's index is looked up again after the removal, since taking h out may have shifted
    // it by one.
    auto ownerPos = std::find(z.begin(), z.end(), hwnd);
    // A topmost window owned by a normal window goes to the top of the topmost band, index 0,
    // because just above its owner would put it in the normal band.
    size_t at = topmost && !IsTopmost(hwnd) ? TopOfBand(true) : static_cast<size_t>(ownerPos - z.begin());
    z.insert(z.begin() + static_cast<long>(at), h);
    moved->push_back(h);
    // Recursing moves the windows owned by h above h, so a whole chain of ownership follows the
    // window to its new place.
    RaiseOwnedLocked(h, moved);
  }
}

// Applies SetWindowPos's insert-after to a top-level window.
void RestackLocked(Window* w, HWND after, bool ownerOrder, std::vector<HWND>* moved) {
  // The window is taken out of topLevel before the insertion index is worked out, so every index
  // below refers to the list without it.
  auto& z = State().topLevel;
  HWND h = w->hwnd;
  if (after == h) return;
  ZOrderRemoveLocked(h);
  size_t at;
  if (after == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    at = TopOfBand(true);
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    at = TopOfBand(false);
  } else if (after == HWND_BOTTOM) {
    w->exStyle &= ~WS_EX_TOPMOST;
    at = z.size();
  } else if (after == HWND_TOP || !Find(after)) {
    at = TopOfBand(w->exStyle & WS_EX_TOPMOST);
  } else {
    // Below the given window, in its band.
    if (IsTopmost(after)) {
      w->exStyle |= WS_EX_TOPMOST;
    } else {
      w->exStyle &= ~WS_EX_TOPMOST;
    }
    auto pos = std::find(z.begin(), z.end(), after);
    // A known window that is not in topLevel, such as a child, cannot serve as a neighbour, so the
    // window goes to the top of its band instead.
    at = pos == z.end() ? TopOfBand(w->exStyle & WS_EX_TOPMOST) : static_cast<size_t>(pos - z.begin()) + 1;
  }
  // The clamp keeps the insertion inside the list, whatever index the branches above produced.
  z.insert(z.begin() + static_cast<long>(std::min(at, z.size())), h);
  moved->push_back(h);
  // HWND_BOTTOM leaves owned windows where they are. Every other placement raises them over their
  // owner when owner order is asked for.
  if (ownerOrder && after != HWND_BOTTOM) RaiseOwnedLocked(h, moved);
}

// Hidden takes precedence, so a hidden minimised window reports Hidden.
ShowState StateOf(const Window* w) {
  if (!(w->style & WS_VISIBLE)) return ShowState::Hidden;
  if (w->minimized) return ShowState::Minimized;
  if (w->maximized) return ShowState::Maximized;
  return ShowState::Normal;
}

}  // namespace

namespace Host {

// The caller holds s.lock, and the backend is told here while the lock is still held. A child
// window, or an unknown one, is left alone.
void BringToTopLocked(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->parent) return;
  std::vector<HWND> moved;
  RestackLocked(w, HWND_TOP, true, &moved);
  StackOps ops;
  CollectStackOps(moved, &ops);
  if (Backend* b = State().backend.get()) {
    for (auto& [native, above] : ops) b->PlaceBelow(native, above);
  }
}

// The work happens in two locked phases. The lock is dropped for WM_WINDOWPOSCHANGING, whose
// receiver may edit wp or call back into the window system, so the window is looked up again
// afterwards in case it was destroyed.
BOOL SetWindowPosImpl(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                      const ShowState* state) {
  HostState& s = State();
  const bool fromDesktop = (flags & kFromDesktop) != 0;
  flags &= ~kFromDesktop;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    if (state) {
      RECT target = w->normalRect;
      if (*state == ShowState::Maximized) {
        // An already minimised or maximised window is maximised from its restored placement. If
        // the monitors contain its centre, the last monitor that does gives the work area.
        // Otherwise the first monitor's work area is used, or the window's own rectangle when
        // there are no monitors. From {0,0,800,600} the centre tested is (400,300).
        RECT from = w->minimized || w->maximized ? w->normalRect : w->rect;
        std::vector<Monitor> monitors = MonitorsLocked();
        target = monitors.empty() ? from : monitors.front().work;
        POINT centre{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
        for (const Monitor& m : monitors) {
          if (PtInRect(&m.area, centre)) target = m.work;
        }
      } else if (*state == ShowState::Minimized) {
        target = kMinimizedRect;
      }
      wp.x = target.left, wp.y = target.top;
      wp.cx = target.right - target.left, wp.cy = target.bottom - target.top;
      // A state change always moves and sizes the window, even if the caller passed SWP_NOMOVE or
      // SWP_NOSIZE.
      wp.flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    }
    // The current values are filled in so that the WM_WINDOWPOSCHANGING receiver sees the real
    // position and size, not the zeros callers often pass.
    if (wp.flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
    if (wp.flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) CallProc(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));

  bool activate = false, hidden = false, unseen = false, destroying = false;
  StackOps stackOps;
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  bool nativeBounds = false, nativeShow = false;
  RECT nativeRect{};
  ShowState nativeState = ShowState::Hidden;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    backend = s.backend.get();
    native = w->native;
    const RECT old = w->rect;
    const RECT oldClient = ClientRectLocked(w);
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const ShowState oldState = StateOf(w);
    RECT next = old;
    if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&next, wp.x - old.left, wp.y - old.top);
    if (!(wp.flags & SWP_NOSIZE)) {
      // Negative sizes clamp to 0, giving an empty rectangle.
      next.right = next.left + std::max(wp.cx, 0);
      next.bottom = next.top + std::max(wp.cy, 0);
    }
    if (state) {
      // The restored placement is saved only when leaving the normal state. Going from maximised
      // to minimised therefore keeps the placement saved earlier.
      if (!w->minimized && !w->maximized && *state != ShowState::Normal) w->normalRect = old;
      w->minimized = *state == ShowState::Minimized;
      w->maximized = *state == ShowState::Maximized;
    } else if (w->minimized) {
      // A minimised window keeps its place; the move applies to its restored placement.
      RECT n = w->normalRect;
      // While the window is minimised, the move and size go to normalRect and the window's own
      // rectangle stays at old.
      if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&n, wp.x - n.left, wp.y - n.top);
      if (!(wp.flags & SWP_NOSIZE)) n.right = n.left + std::max(wp.cx, 0), n.bottom = n.top + std::max(wp.cy, 0);
      w->normalRect = n;
      next = old;
    }
    w->rect = next;
    // In the normal state normalRect always follows rect, which is what GetWindowPlacement and the
    // restore path read.
    if (!w->minimized && !w->maximized) w->normalRect = next;
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    const bool visible = (w->style & WS_VISIBLE) != 0;

    std::vector<HWND> moved;
    // A child is reordered within its parent's child list. HWND_BOTTOM puts it at the end, a
    // sibling handle puts it right after that sibling, and anything else puts it at the front, as
    // HWND_TOP does.
    if (!(wp.flags & SWP_NOZORDER)) {
      if (w->parent) {
        if (Window* p = Find(w->parent)) {
          auto& c = p->children;
          c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
          auto pos = std::find(c.begin(), c.end(), wp.hwndInsertAfter);
          if (wp.hwndInsertAfter == HWND_BOTTOM) {
            c.push_back(hwnd);
          } else if (pos != c.end()) {
            c.insert(pos + 1, hwnd);
          } else {
            c.insert(c.begin(), hwnd);
          }
        }
      } else {
        RestackLocked(w, wp.hwndInsertAfter, !(wp.flags & SWP_NOOWNERZORDER), &moved);
      }
    }

    const RECT client = ClientRectLocked(w);
    // Only the new origin and the client size are compared. The resulting NOCLIENTMOVE and
    // NOCLIENTSIZE flags tell WM_WINDOWPOSCHANGED's receiver what really changed.
    const bool movedPos = next.left != old.left || next.top != old.top;
    const bool sized = client.right != oldClient.right || client.bottom != oldClient.bottom;
    if (!movedPos) wp.flags |= SWP_NOCLIENTMOVE;
    if (!sized) wp.flags |= SWP_NOCLIENTSIZE;

    // What must repaint.
    if (visible && (!wasVisible || (oldState == ShowState::Minimized && !w->minimized))) {
      // A window that becomes visible, or leaves the minimised state, repaints completely.
      InvalidateLocked(w, nullptr, true);
    } else if (sized && !(wp.flags & SWP_NOREDRAW)) {
      bool wider = client.right != oldClient.right, taller = client.bottom != oldClient.bottom;
      if ((wider && (w->classStyle & CS_HREDRAW)) || (taller && (w->classStyle & CS_VREDRAW))) {
        InvalidateLocked(w, nullptr, true);
      } else {
        // Otherwise only the newly exposed strips repaint. Going from 100×50 to 120×60 gives right
        // {100,0,120,60} and bottom {0,50,120,60}.
        RECT right{oldClient.right, 0, client.right, client.bottom};
        RECT bottom{0, oldClient.bottom, client.right, client.bottom};
        InvalidateLocked(w, &right, true);
        InvalidateLocked(w, &bottom, true);
      }
    }
    // The picture is resized whenever the client size changed, even with SWP_NOREDRAW.
    if (sized) ResizePictureLocked(w);

    // A change reported by the desktop has already been made there, so the backend is not told
    // again.
    if (native && !fromDesktop) {
      ShowState now = StateOf(w);
      if (now != oldState) {
        nativeShow = true;
        nativeState = now;
      }
      // A minimised window's bounds are not sent, so kMinimizedRect never reaches the backend.
      // When the window is neither minimised nor maximised, normalRect equals rect here.
      if ((movedPos || sized || nativeShow) && !w->minimized) {
        nativeBounds = true;
        nativeRect = w->maximized ? w->rect : w->normalRect;
      }
    }
    CollectStackOps(moved, &stackOps);

    hidden = wasVisible && !visible;
    // A window that cannot be seen must not hold the desktop's keyboard.
    unseen = !w->parent && (!visible || w->minimized);
    destroying = w->destroying;
    // Activation also needs an enabled window that is not already the active one.
    activate = visible && !w->parent && !w->minimized && !(wp.flags & SWP_NOACTIVATE) &&
               !(w->exStyle & WS_EX_NOACTIVATE) && IsEnabledLocked(hwnd) && s.input.active != hwnd;
  }
  // The backend is called only after the lock is released, and in the order bounds, show state,
  // then stacking.
  if (backend) {
    // Placed before shown, so that it appears where it belongs.
    if (nativeBounds) backend->SetBounds(native, nativeRect);
    if (nativeShow) backend->SetShowState(native, nativeState, activate);
    for (auto& [n, above] : stackOps) backend->PlaceBelow(n, above);
  }
  if (unseen) EndKeyboardHooksOf(hwnd, !destroying);
  // wp carries any edits made by the WM_WINDOWPOSCHANGING receiver, plus the client flags added
  // above.
  CallProc(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (hidden) PassActivationOn(hwnd);
  // The window procedures run above may have destroyed the window, so it is checked again before
  // activation.
  if (activate && IsWindow(hwnd)) ActivateImpl(hwnd, WA_ACTIVE, true);
  return 1;
}

// The state is read under the lock and the lock is released before SetWindowPosImpl runs, because
// that function takes s.lock itself.
BOOL ShowWindowImpl(HWND hwnd, int cmd) {
  HostState& s = State();
  bool wasVisible, minimized, maximized;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    minimized = w->minimized;
    maximized = w->maximized;
  }
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if (cmd == SW_HIDE) {
    // Hiding a window that is already hidden sends nothing and returns 0.
    if (!wasVisible) return 0;
    CallProc(hwnd, WM_SHOWWINDOW, 0, 0);
    SetWindowPosImpl(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_HIDEWINDOW | SWP_NOACTIVATE);
    return 1;
  }
  // By default the current minimised or maximised state is kept, which is what SW_SHOW, SW_SHOWNA
  // and unknown commands use.
  ShowState target = minimized ? ShowState::Minimized : maximized ? ShowState::Maximized : ShowState::Normal;
  bool activate = true;
  switch (cmd) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      target = ShowState::Minimized;
      activate = false;
      break;
    case SW_SHOWMAXIMIZED:
      target = ShowState::Maximized;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      target = ShowState::Normal;
      break;
    case SW_SHOWNOACTIVATE:
      target = ShowState::Normal;
      activate = false;
      break;
    case SW_SHOWNA:
      activate = false;
      break;
    case SW_SHOW:
    default:
      break;
  }
  if (!wasVisible) CallProc(hwnd, WM_SHOWWINDOW, 1, 0);
  // A state is passed only when the minimised or maximised flag actually changes. SW_SHOWNORMAL on
  // a window that is already normal therefore leaves its placement alone.
  bool changes = (target == ShowState::Minimized) != minimized || (target == ShowState::Maximized) != maximized;
  UINT flags = keep | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
  SetWindowPosImpl(hwnd, nullptr, 0, 0, 0, 0, flags, changes ? &target : nullptr);
  // After a minimise, activation is handed on, since a minimised window is never activated here.
  if (target == ShowState::Minimized) PassActivationOn(hwnd);
  return wasVisible ? 1 : 0;
}

void ApplyDesktopBounds(HWND hwnd, const RECT& rect) {
  // This does not activate the window or change its z-order, and kFromDesktop keeps
  // SetWindowPosImpl from echoing the change back to the backend.
  SetWindowPosImpl(hwnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | kFromDesktop);
}

}  // namespace Host

BOOL ShowWindow(HWND hwnd, int cmd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT { return ShowWindowImpl(hwnd, cmd); }));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    // The internal flag is stripped, so outside callers cannot pose as the desktop.
    return SetWindowPosImpl(hwnd, insertAfter, x, y, cx, cy, flags & ~kFromDesktop);
  }));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOREDRAW only suppresses the resize invalidation; a window that becomes visible still
  // repaints.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return static_cast<BOOL>(OnUiThread([&]() -> LRESULT {
    // The top-level ancestor is raised under the lock, and the lock is released before hwnd itself
    // is activated.
    if (!IsWindow(hwnd)) return 0;
    {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      BringToTopLocked(TopLevelOf(hwnd));
    }
    ActivateImpl(hwnd, WA_ACTIVE, true);
    return 1;
  }));
}

BOOL IsWindowVisible(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  return IsVisibleLocked(hwnd) ? 1 : 0;
}

BOOL IsIconic(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  // An unknown handle gives 0.
  return w && w->minimized ? 1 : 0;
}

BOOL IsZoomed(HWND hwnd) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  return w && w->maximized ? 1 : 0;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w || !placement) return 0;
  placement->flags = 0;
  // showCmd does not reflect visibility, so a hidden window reports its minimised, maximised or
  // normal state. The minimised and maximised positions are reported as (-1,-1).
  placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = w->normalRect;
  return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (!rect) return 0;
  // The desktop is the screen size from system metrics and needs no lock.
  if (IsDesktop(hwnd)) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return 1;
  }
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  *rect = ScreenRectLocked(w);
  return 1;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (!rect) return 0;
  if (IsDesktop(hwnd)) return GetWindowRect(hwnd, rect);
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  Window* w = Find(hwnd);
  if (!w) return 0;
  *rect = ClientRectLocked(w);
  return 1;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  HostState& s = State();
  std::lock_guard<std::mutex> lk(s.lock);
  POINT a{}, b{};
  // A null window or the desktop means the screen, with origin (0,0). An unknown window fails with
  // 0 and leaves the points unchanged.
  if (from && !IsDesktop(from)) {
    Window* w = Find(from);
    if (!w) return 0;
    a = ClientOriginLocked(w);
  }
  if (to && !IsDesktop(to)) {
    Window* w = Find(to);
    if (!w) return 0;
    b = ClientOriginLocked(w);
  }
  // The offset is the source origin minus the target origin. From a client origin of (100,50) to
  // the screen, (10,10) becomes (110,60).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  // dx goes in the low word and dy in the high word, each truncated to 16 bits, so a negative
  // delta appears as its two's complement.
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (!point || !IsWindow(hwnd)) return 0;
  // The packed offset is discarded; a valid window always gives 1.
  MapWindowPoints(hwnd, nullptr, point, 1);
  return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (!point || !IsWindow(hwnd)) return 0;
  MapWindowPoints(nullptr, hwnd, point, 1);
  return 1;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Rectangles that only touch do not meet. {0,0,10,10} and {10,0,20,10} give left equal to right,
  // so the result is empty and 0.
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{};
    return 0;
  }
  *out = r;
  return 1;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  // An empty operand is ignored, so the result is the other rectangle. When both are empty, the
  // result is all zero and 0.
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *out = RECT{};
    return 0;
  }
  if (ea) {
    *out = *b;
  } else if (eb) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return 1;
}

}  // namespace Velum
