// Velum's window system: windows, the message queue and input, with Windows
// semantics.
//
// The toolkit reads like the Windows behaviour it implements, so the operations
// keep their Windows names, arguments and rules. They live in namespace Velum;
// inside a class that has a member of the same name (MWindow::ShowWindow) call
// them qualified: Velum::ShowWindow(hwnd, SW_SHOW).
//
// How it is built
//   Everything that does not touch a display is written once (ui/host/*.cpp):
//   one process-wide message queue owned by the UI thread, window records with
//   their class, procedure, user data, properties, styles, owner, z-order, show
//   state and enable state; posted, sent and cross-thread sent messages; window
//   timers; invalidation coalesced into WM_PAINT; capture; focus and
//   activation; mouse-leave and hover tracking; double-click synthesis for
//   CS_DBLCLKS classes; key state; DefWindowProc.
//
//   A backend (ui/host/backend.h) supplies only what touches a display. Each
//   backend must provide:
//     - native top-level windows: create, destroy, move/resize, show, hide,
//       minimise, raise/restack, keep-above, focus, title, icon, opacity,
//       click-through;
//     - input turned into raw events for the portable router: pointer moves,
//       presses, releases and wheel turns in screen coordinates, key downs and
//       ups with Windows virtual keys and the character they produce, pointer
//       leaving, focus in and out (and whether any window has the focus),
//       close requests, moves and state changes made by the desktop, and a
//       desktop move or resize of a window on request;
//     - showing presented pixels (the portable layer keeps each window's
//       composed ARGB32 surface and tells the backend which part changed);
//     - cursors by name, pointer grab for capture, cursor position;
//     - screen size and monitor work areas;
//     - a wait for events with a time-out, and a wake-up callable from any
//       thread;
//     - clipboard text, the tray icon, open and save file dialogs, a plain
//       message box (see shell_services.h).
//   Backends: "headless" (off-screen; ui/host/headless/headless_input.h) and
//   "gtk" (GTK 3 on X11). VELUM_HOST chooses at first use; "gtk" is the default.
//
// Threads
//   The UI thread is the thread that initialises the window system (explicitly
//   with InitWindowSystem, or by its first window operation). Window
//   procedures run only on the UI thread. Safe from any thread: PostMessage,
//   SendMessage (queued and awaited when called off the UI thread),
//   InvalidateRect, ValidateRect, SetTimer, KillTimer, IsWindow and every
//   read-only query (GetWindowLongPtr, GetProp, FindWindow, GetWindowRect, ...).
//   Any other operation called off the UI thread is carried out on the UI
//   thread and awaited, like a cross-thread SendMessage: it waits until the UI
//   thread next pumps messages.
//
// Reductions from Windows, kept on purpose
//   - Windows have no non-client frame: the client area is the whole window
//     (WM_NCCALCSIZE is sent; its answer is not used).
//   - Child windows (WS_CHILD) are records in their parent's child list with
//     messages, properties and geometry relative to the parent; the backends
//     show top-level windows only.
//   - Posted and input messages share one queue in arrival order; WM_QUIT
//     comes after them, then WM_PAINT, then WM_TIMER.
//   - WM_NCLBUTTONDOWN on HTCAPTION (or a sizing edge) starts a desktop move
//     (resize) of the window and returns at once, without a modal loop.
//   - WM_MOUSEWHEEL goes to the window under the pointer (capture first).
//   - GetForegroundWindow is the active window of this program.
#pragma once

#include <string>
#include <vector>

#include "ui/host/messages.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Velum {

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

// Chooses the backend ("headless" or "gtk"; null: $VELUM_HOST, else "gtk") and
// makes the calling thread the UI thread. Returns false, after saying why on
// standard error, when the backend cannot start (for "gtk": no display); the
// window operations then fail (CreateWindowEx returns null, GetMessage 0).
// Calling it again while running returns whether the running backend started.
bool InitWindowSystem(const char* backend = nullptr);
// Destroys every remaining window, drops timers, queued messages and tray
// icons, and stops the backend. The next operation starts afresh.
void ShutdownWindowSystem();
// "headless", "gtk", or "" when not started or failed.
const char* GetWindowSystemName();
bool IsUiThread();

// ---------------------------------------------------------------------------
// Classes and windows
// ---------------------------------------------------------------------------

// Class names compare case-insensitively. Registering an existing name fails
// with 0 (the caller may treat that as success, as Windows code does).
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(const char16_t* className, HINSTANCE instance);
BOOL GetClassInfoEx(HINSTANCE instance, const char16_t* className, WNDCLASSEX* out);
std::u16string GetClassName(HWND hwnd);

// Sends WM_GETMINMAXINFO, WM_NCCREATE (lParam CREATESTRUCT*), WM_NCCALCSIZE,
// WM_CREATE (returning -1 fails the creation), WM_SIZE and WM_MOVE; with
// WS_VISIBLE then shows the window as ShowWindow(SW_SHOW) does. For a pop-up,
// parent is its owner; for WS_CHILD, its parent. CW_USEDEFAULT places the
// window at 100, 100 with 640 × 480.
HWND CreateWindowEx(DWORD exStyle, const char16_t* className, const char16_t* title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Hides and deactivates the window, destroys its owned and child windows
// first, then sends WM_DESTROY and WM_NCDESTROY; its timers, capture and
// properties go with it. Safe from inside the window's own procedure: the
// handle turns invalid after WM_NCDESTROY; calls already running unwind
// normally. A second DestroyWindow during destruction returns 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// GWL_STYLE and GWL_EXSTYLE send WM_STYLECHANGING/WM_STYLECHANGED; a changed
// WS_EX_LAYERED, WS_EX_TRANSPARENT or WS_DISABLED takes effect at once (use
// SetWindowPos with HWND_TOPMOST for the topmost flag, ShowWindow for
// visibility). GWLP_WNDPROC subclasses the window and returns the previous
// procedure.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetWindowText(HWND hwnd, const char16_t* text);
std::u16string GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// Window properties by name (case-insensitive); values are opaque.
BOOL SetProp(HWND hwnd, const char16_t* name, HANDLE value);
HANDLE GetProp(HWND hwnd, const char16_t* name);
HANDLE RemoveProp(HWND hwnd, const char16_t* name);

// ---------------------------------------------------------------------------
// Relations, enumeration, lookup
// ---------------------------------------------------------------------------

// The parent of the top-level windows: GetWindow(GetDesktopWindow(), GW_CHILD)
// is the topmost top-level window, GW_HWNDNEXT walks down the z-order.
HWND GetDesktopWindow();
HWND GetWindow(HWND hwnd, UINT cmd);
// The parent of a child window, the owner of a pop-up (as on Windows).
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// Top-level windows from the top of the z-order down. The callback may create
// or destroy windows; the walk covers the windows that existed when it began.
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam);
// Top-level windows; a null class or title matches any; case-insensitive.
HWND FindWindow(const char16_t* className, const char16_t* title);
// Children of parent (top-level windows when parent is null or the desktop),
// starting after childAfter.
HWND FindWindowEx(HWND parent, HWND childAfter, const char16_t* className, const char16_t* title);
// The topmost visible, enabled-or-not top-level window of this program under
// the screen point; click-through layered windows are skipped.
HWND WindowFromPoint(POINT screen);

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

// Any thread. A null window posts a thread message to the UI queue (its
// DispatchMessage does nothing). Fails for an invalid window.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// On the UI thread: calls the window procedure directly. From another thread:
// queues the call and waits until the UI thread has answered it (it does so
// whenever it waits in GetMessage, PeekMessage, WaitMessage or a nested loop).
// 0 for an invalid window, or when the window system stops first.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// UI thread. Waits for the next message whose window is hwnd or one of its
// children (any message when null) and whose number lies in [min, max] (any
// when both are 0). Processes sent messages while waiting. Returns 0 for
// WM_QUIT, -1 for an invalid hwnd filter, else 1. Returns 0 at once when the
// window system could not start.
int GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT remove);
// Waits until a message is waiting (posted, input, paint, due timer) or the
// time-out passes; processes sent messages meanwhile. True when one is waiting.
BOOL WaitMessage(DWORD timeoutMs = INFINITE);
// Calls the window procedure (or a WM_TIMER's TIMERPROC from lParam).
LRESULT DispatchMessage(const MSG* msg);
// For a key down that produces a character, queues WM_CHAR (WM_SYSCHAR with
// Alt) to be the next message. Returns whether it did.
BOOL TranslateMessage(const MSG* msg);
// GetMessage returns 0 with WM_QUIT once the posted messages ahead of it are
// gone; every nested loop that sees it should post it again and end.
void PostQuitMessage(int exitCode);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Time and cursor position of the message last retrieved.
DWORD GetMessageTime();
DWORD GetMessagePos();  // MAKELONG(x, y) in screen coordinates
// Milliseconds of a monotonic clock.
DWORD GetTickCount();

// ---------------------------------------------------------------------------
// Timers
// ---------------------------------------------------------------------------

// WM_TIMER every elapse ms (at least 10) while the loop runs; a running id of
// the same window is reset. Null hwnd: a new id is returned and the message is
// a thread message carrying the TIMERPROC. Any thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

// Adds to the invalid region (null rect: the whole client area); WM_PAINT
// follows when no other message waits. Several invalidations give one WM_PAINT
// with their union. Any thread.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT now when the region is not empty.
BOOL UpdateWindow(HWND hwnd);
// The bounds of the invalid region; false when it is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// The rectangles of the invalid region, or between BeginPaint and EndPaint
// those of the region being painted. Returns their count.
int GetUpdateRegion(HWND hwnd, std::vector<RECT>* rects);
// Takes the invalid region as the region to paint and empties it.
BOOL BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Shows pixels: copies the dirty part (null: all) of an ARGB32 surface whose
// origin is the client origin into the window's picture. How alpha counts
// depends on the window:
//   not layered                          alpha ignored, pixels opaque (RGB as is)
//   WS_EX_LAYERED, no attributes set     per-pixel alpha (premultiplied)
//   after SetLayeredWindowAttributes     opaque, except LWA_COLORKEY pixels,
//                                        which are transparent; LWA_ALPHA fades
//                                        the whole window
// UI thread. False for a bad window or surface.
BOOL Present(HWND hwnd, cairo_surface_t* argb32, const RECT* dirty);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// ---------------------------------------------------------------------------
// Position, size, show state, z-order
// ---------------------------------------------------------------------------

// Returns whether the window was visible before. Sends WM_SHOWWINDOW,
// WM_WINDOWPOSCHANGING/CHANGED (hence WM_SIZE with SIZE_MINIMIZED, _MAXIMIZED
// or _RESTORED, and WM_MOVE) and the activation messages. Maximised: the work
// area of the window's monitor; minimised: client area empty, restore
// placement kept.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // WS_VISIBLE of the window and its parents
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Sends WM_WINDOWPOSCHANGING (the receiver may change the WINDOWPOS) and
// WM_WINDOWPOSCHANGED; DefWindowProc turns the latter into WM_SIZE and
// WM_MOVE. Activates the window unless SWP_NOACTIVATE. Owned windows stay
// above their owner; topmost windows above the others.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Converts points between two windows' client areas (null: the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// ---------------------------------------------------------------------------
// Enable, activation, focus, capture
// ---------------------------------------------------------------------------

// Returns whether the window was disabled before. A disabled window gets no
// mouse or key input; disabling releases its capture and focus.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Activation: WM_NCACTIVATE and WM_ACTIVATE to the old and new window; the
// new active window's DefWindowProc takes the focus.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Activates and raises the window and asks the desktop to give it the
// keyboard focus.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL AllowSetForegroundWindow(DWORD processId);  // always allowed here
// WM_KILLFOCUS to the old window, WM_SETFOCUS to the new; keys go to the focus
// window. Returns the previous focus window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Mouse input goes to the capture window wherever the pointer is; the window
// that loses capture gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Arms WM_MOUSELEAVE (once, when the pointer leaves the window) and
// WM_MOUSEHOVER (once, when it rests within 4 pixels for the hover time).
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
// Records that the window itself wants no input method. The desktop's input
// method still composes text for the edit windows inside it, as it does for
// child edit fields elsewhere; keys that only type themselves stay keys.
BOOL DisableInputMethod(HWND hwnd);

// ---------------------------------------------------------------------------
// Keyboard and mouse state, cursors
// ---------------------------------------------------------------------------

// High bit: down; low bit: toggled. GetKeyState follows the messages
// retrieved so far, GetAsyncKeyState the input seen by the backend.
short GetKeyState(int vk);
short GetAsyncKeyState(int vk);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();  // 500 ms
UINT GetCaretBlinkTime();   // 530 ms
// System cursors: IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZEWE,
// IDC_SIZENS, IDC_SIZEALL, IDC_SIZENWSE, IDC_SIZENESW, IDC_HAND, IDC_HELP,
// IDC_NO, IDC_APPSTARTING, IDC_UPARROW. Handles are fixed per id; null for
// an unknown id. The instance is ignored.
HCURSOR LoadCursor(HINSTANCE instance, UINT id);
// Shows the cursor over the window under the pointer (or the capture window);
// returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---------------------------------------------------------------------------
// Screen and monitors
// ---------------------------------------------------------------------------

int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the primary monitor's work area into a RECT*.
BOOL SystemParametersInfo(UINT action, UINT param, void* out, UINT winIni);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

// ---------------------------------------------------------------------------
// Rectangle helpers
// ---------------------------------------------------------------------------

inline BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  *r = RECT{left, top, right, bottom};
  return 1;
}
inline BOOL IsRectEmpty(const RECT* r) { return r->right <= r->left || r->bottom <= r->top; }
inline BOOL PtInRect(const RECT* r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
inline BOOL OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
  return 1;
}
inline BOOL InflateRect(RECT* r, int dx, int dy) {
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
  return 1;
}
// Empty result (all zero) and 0 when the rectangles do not meet.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
// An empty rectangle does not count.
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);

}  // namespace Velum
