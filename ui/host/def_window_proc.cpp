// The default window procedure: what a window does with a message it leaves
// alone.
#include <algorithm>

#include "ui/host/host_internal.h"
#include "ui/host/window_system.h"

namespace Velum {

using namespace Host;

namespace {

// Returns the cursor id for a sizing-edge hit code, or 0 for any other code, which the caller
// reads as no sizing cursor.
UINT SizingCursor(LRESULT hit) {
  switch (hit) {
    case HTLEFT: case HTRIGHT: return IDC_SIZEWE;
    case HTTOP: case HTBOTTOM: return IDC_SIZENS;
    case HTTOPLEFT: case HTBOTTOMRIGHT: return IDC_SIZENWSE;
    case HTTOPRIGHT: case HTBOTTOMLEFT: return IDC_SIZENESW;
    default: return 0;
  }
}

// Relies on the Win32 edge and corner hit codes HTLEFT through HTBOTTOMRIGHT being consecutive.
bool IsSizingHit(LRESULT hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// Returns 1 when a cursor was set, by the parent or here, and 0 otherwise.
LRESULT OnSetCursor(HWND hwnd, LPARAM lParam) {
  HWND parent = nullptr;
  HCURSOR classCursor = nullptr;
  {
    HostState& s = State();
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    parent = w->parent;
    classCursor = w->classCursor;
  }
  // A child lets its parent choose first.
  if (parent && SendMessage(parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), lParam)) return 1;
  // The low word of lParam is the hit code, sign-extended so that negative codes such as HTERROR
  // compare correctly.
  LRESULT hit = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
  if (hit == HTCLIENT) {
    // In the client area without a class cursor, the cursor is left as it is.
    if (!classCursor) return 0;
    SetCursor(classCursor);
    return 1;
  }
  if (UINT id = SizingCursor(hit)) {
    SetCursor(LoadCursor(nullptr, id));
    return 1;
  }
  // Any other hit code inside the window, caption or border, gets the arrow.
  if (hit != HTNOWHERE && hit != HTERROR) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 1;
  }
  return 0;
}

// Only a resizable window whose size changes is limited. The defaults are 1x1 minimum and the
// virtual screen maximum, and the window may change them in WM_GETMINMAXINFO.
void OnWindowPosChanging(HWND hwnd, WINDOWPOS* wp) {
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
  if (!(style & WS_THICKFRAME) || (wp->flags & SWP_NOSIZE)) return;
  MINMAXINFO mmi;
  mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  mmi.ptMinTrackSize = POINT{1, 1};
  mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // The maximum is raised to at least the minimum so clamp's bounds stay ordered; e.g. min 200 and
  // max 100 clamp cx to exactly 200.
  wp->cx = std::clamp(wp->cx, static_cast<int>(mmi.ptMinTrackSize.x), std::max<int>(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
  wp->cy = std::clamp(wp->cy, static_cast<int>(mmi.ptMinTrackSize.y), std::max<int>(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
}

void OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  if (!(wp->flags & SWP_NOCLIENTMOVE)) {
    POINT origin{};
    HostState& s = State();
    {
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return;
      // A child reports its rect's origin, which is in parent coordinates, and a top-level window
      // reports its client origin on screen.
      origin = w->parent ? POINT{w->rect.left, w->rect.top} : ClientOriginLocked(w);
    }
    SendMessage(hwnd, WM_MOVE, 0, PointToLParam(origin.x, origin.y));
  }
  if (!(wp->flags & SWP_NOCLIENTSIZE)) {
    RECT client{};
    GetClientRect(hwnd, &client);
    WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    // Each client dimension is truncated to 16 bits to fit the lParam.
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
  }
}

// A null text sets an empty title. The title is stored under the lock and passed to the native
// window afterwards.
LRESULT OnSetText(HWND hwnd, const char16_t* text) {
  HostState& s = State();
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  std::u16string title = text ? text : u"";
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    w->title = title;
    native = w->native;
    backend = s.backend.get();
  }
  if (native && backend) backend->SetTitle(native, title);
  return 1;
}

LRESULT OnGetText(HWND hwnd, WPARAM size, char16_t* buffer) {
  std::u16string title = GetWindowText(hwnd);
  // Copies at most size-1 characters plus a terminator; e.g. title "Hello" with size 4 copies
  // "Hel" and returns 3.
  if (!buffer || size == 0) return 0;
  size_t n = std::min<size_t>(title.size(), size - 1);
  std::copy(title.begin(), title.begin() + static_cast<long>(n), buffer);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT OnSetIcon(HWND hwnd, WPARAM which, HICON icon) {
  HostState& s = State();
  HICON old = nullptr;
  NativeWindow native = nullptr;
  Backend* backend = nullptr;
  {
    std::lock_guard<std::mutex> lk(s.lock);
    Window* w = Find(hwnd);
    if (!w) return 0;
    HICON& slot = which == ICON_BIG ? w->iconBig : w->iconSmall;
    old = slot;
    slot = icon;
    native = w->native;
    backend = s.backend.get();
    // The native window shows the big icon if one is set, else the small one; the previous icon of
    // the changed slot is returned.
    icon = w->iconBig ? w->iconBig : w->iconSmall;
  }
  if (native && backend) backend->SetIcon(native, icon ? GetIconSurface(icon) : nullptr);
  return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return 1;
    // The default hit test knows only inside the window rect (client) and outside it; there are no
    // frame parts.
    case WM_NCHITTEST: {
      RECT r{};
      if (!GetWindowRect(hwnd, &r)) return HTNOWHERE;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_SETCURSOR:
      return OnSetCursor(hwnd, lParam);
    case WM_MOUSEACTIVATE: {
      // A child lets its parent answer first, and a nonzero answer from the parent wins.
      HWND parent = GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD ? GetParent(hwnd) : nullptr;
      if (parent) {
        LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_ACTIVATE:
      // Only on activation while not minimized (high word zero): the focus goes to the window
      // unless it already has it or one of its children does.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) SetFocus(hwnd);
      }
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGING:
      if (lParam) OnWindowPosChanging(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam) OnWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the caption or a sizing edge starts a move or resize on the UI thread.
      if (wParam == static_cast<WPARAM>(HTCAPTION) || IsSizingHit(static_cast<LRESULT>(wParam))) {
        OnUiThread([&]() -> LRESULT {
          StartMoveDrag(hwnd, static_cast<LRESULT>(wParam));
          return 0;
        });
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == static_cast<WPARAM>(HTCAPTION) && (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX)) {
        ShowWindow(hwnd, IsZoomed(hwnd) ? SW_RESTORE : SW_MAXIMIZE);
      }
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are masked off before matching.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the top-level window.
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND top = hwnd;
        while (GetWindowLongPtr(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
        // Posted rather than sent, so the close runs after this key message is handled.
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_CANCELMODE:
      // Only releases capture that this window holds.
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETTEXT:
      return OnSetText(hwnd, reinterpret_cast<const char16_t*>(lParam));
    case WM_GETTEXT:
      return OnGetText(hwnd, wParam, reinterpret_cast<char16_t*>(lParam));
    case WM_GETTEXTLENGTH:
      return GetWindowTextLength(hwnd);
    case WM_SETICON:
      // OnSetIcon runs on the UI thread because it calls the backend.
      return OnUiThread([&]() -> LRESULT { return OnSetIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam)); });
    case WM_GETICON: {
      HostState& s = State();
      std::lock_guard<std::mutex> lk(s.lock);
      Window* w = Find(hwnd);
      if (!w) return 0;
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A null procedure falls back to the default procedure.
  if (!proc) return DefWindowProc(hwnd, msg, wParam, lParam);
  return proc(hwnd, msg, wParam, lParam);
}

}  // namespace Velum
