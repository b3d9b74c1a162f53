// The process-wide state of Velum's window system (internal to ui/host/).
//
// One HostState holds every window record, the queue, the timers and the input
// state, under one lock (HostState::lock). Rules for the code of ui/host/:
//   - a window procedure is never called with the lock held;
//   - a Window* is never kept across an unlock: look the handle up again,
//     since the procedure may have destroyed the window;
//   - the backend is called only on the UI thread (Wake excepted), without the
//     lock held where it may call back into the sink.
#pragma once

#include <cairo.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/host/backend.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/messages.h"

namespace Velum::Host {

using Clock = std::chrono::steady_clock;

// The handle of the desktop window: the parent of every top-level window. It
// has no record; window handles count up from the next multiple of 4.
constexpr uintptr_t kDesktopHandle = 0x10000;

struct WindowClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
};

struct Window {
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd = nullptr;
  std::u16string className;
  UINT classStyle = 0;          // CS_*
  HCURSOR classCursor = nullptr;
  std::u16string title;
  WNDPROC proc = nullptr;       // current procedure (subclassing replaces it)
  LONG_PTR userData = 0;        // GWLP_USERDATA
  LONG_PTR id = 0;              // GWLP_ID
  HINSTANCE instance = nullptr;
  DWORD style = 0;              // WS_*; WS_VISIBLE and WS_DISABLED are the show and enable state
  DWORD exStyle = 0;            // WS_EX_*
  RECT rect;                    // top-level: screen; child: parent's client coordinates
  RECT normalRect;              // placement when neither minimised nor maximised
  bool minimized = false;
  bool maximized = false;
  HWND owner = nullptr;         // pop-ups
  HWND parent = nullptr;        // WS_CHILD windows
  std::vector<HWND> children;   // z-order, top first
  std::vector<std::pair<std::u16string, HANDLE>> props;

  cairo_region_t* invalid = nullptr;   // client coordinates
  bool erase = false;
  cairo_region_t* painting = nullptr;  // between BeginPaint and EndPaint

  bool layeredAttributes = false;  // SetLayeredWindowAttributes was called
  COLORREF colorKey = 0;
  BYTE alpha = 255;
  DWORD layeredFlags = 0;          // LWA_*
  cairo_surface_t* picture = nullptr;  // composed ARGB32 of the client area, as shown
  int presentCount = 0;

  NativeWindow native = nullptr;   // top-level windows only
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  bool destroying = false;
  bool imeDisabled = false;        // its keys bypass the desktop's input method
};

// A message waiting in the queue. Posted entries are ready; the others are
// turned into messages when they reach the front (input routing depends on the
// capture and focus at that moment, as on Windows).
enum class EntryKind { Posted, Raw, NativeBounds, NativeShowState, KeyboardGrabBroken };

struct QueueEntry {
  EntryKind kind = EntryKind::Posted;
  MSG msg;
  RawInput input;            // Raw
  RECT bounds;               // NativeBounds
  ShowState showState = ShowState::Normal;  // NativeShowState
};

// A SendMessage from another thread, or another operation that must run on
// the UI thread; the caller waits for done.
struct SentCall {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<LRESULT()> operation;  // set: run it instead of sending
  LRESULT result = 0;
  bool done = false;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;  // ms
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

struct TrayEntry {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  std::u16string tip;
  cairo_surface_t* icon = nullptr;  // owned copy
  UINT menuMessage = 0;
  std::vector<TrayMenuItem> menu;
};

struct ClickMemory {  // for double-click synthesis
  HWND hwnd = nullptr;
  MouseButton button = MouseButton::None;
  DWORD time = 0;
  POINT point;
  bool valid = false;
};

struct MoveDrag {  // a window move or resize the portable layer carries out itself
  HWND hwnd = nullptr;
  LRESULT hit = 0;   // HTCAPTION or a sizing edge
  POINT start;       // cursor at the start, screen
  RECT startRect;
};

struct InputState {
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  bool appActive = true;
  HWND pointerWindow = nullptr;  // window under the pointer at the last routed mouse event
  POINT cursor;                  // as of the last retrieved mouse message
  POINT asyncCursor;             // as last seen by the backend
  BYTE keys[256] = {};           // bit 0x80 down, bit 0x01 toggled; follows retrieved messages
  BYTE asyncKeys[256] = {};      // follows the backend's input
  HWND trackLeave = nullptr;
  HWND trackHover = nullptr;
  UINT hoverTime = 400;
  POINT hoverAnchor;             // screen
  Clock::time_point hoverDue;
  ClickMemory lastClick;
  ClickMemory lastTrayClick;
  UINT trayClickId = 0;
  MoveDrag move;
  bool swallowButtonUp = false;  // the desktop took the press to move the window
  DWORD lastButtonTime = 0;      // event time of the last press, for desktop moves
  HCURSOR cursorHandle = nullptr;
  UINT cursorId = 0;
  bool activating = false;       // an activation change is sending its messages
  // The desktop's focus moves in steps (out of one window, into another):
  // losing it counts only when no window of ours has it a moment later.
  bool focusCheckPending = false;
  Clock::time_point focusCheckDue;
  // Focus events for other windows that arrive soon after we asked the
  // desktop to focus this one are stale.
  HWND requestedFocus = nullptr;
  Clock::time_point requestedFocusUntil;
  // The top-level window whose native input method is off because the
  // window that gets the keys disabled it (DisableInputMethod).
  HWND imeOffTop = nullptr;
};

struct KeyboardHook {  // an installed WH_KEYBOARD_LL hook
  HHOOK handle = nullptr;
  HOOKPROC proc = nullptr;
  HWND holder = nullptr;  // the window whose native window holds the keyboard grab
};

struct RawInputRecord {  // what GetRawInputData reads for a WM_INPUT
  uintptr_t handle = 0;
  RAWINPUT input;
};

class PortableSink : public EventSink {
 public:
  void OnRawInput(const RawInput& input) override;
  void OnNativeBounds(HWND hwnd, const RECT& rect) override;
  void OnNativeShowState(HWND hwnd, ShowState state) override;
  void OnCloseRequest(HWND hwnd) override;
  void OnTrayButton(HWND hwnd, UINT id, MouseButton button, bool down, DWORD eventTime) override;
  void OnKeyboardGrabBroken(HWND hwnd) override;
  void OnTrayMenuItem(HWND hwnd, UINT id, UINT item) override;
};

enum class Phase { NotStarted, Running, Failed };

struct HostState {
  std::mutex lock;                    // guards everything below but initLock's members
  std::condition_variable sentDone;   // a SentCall finished
  std::mutex initLock;                // serialises start and stop

  Phase phase = Phase::NotStarted;
  std::unique_ptr<Backend> backend;
  std::string backendName;
  std::thread::id uiThread;
  bool hasUiThread = false;
  bool stopping = false;
  PortableSink sink;

  std::map<uintptr_t, std::unique_ptr<Window>> windows;
  uintptr_t nextHandle = kDesktopHandle + 4;
  std::vector<HWND> topLevel;  // z-order, top first
  std::vector<WindowClass> classes;

  std::deque<QueueEntry> queue;
  std::deque<std::shared_ptr<SentCall>> sent;
  bool quitPosted = false;
  int quitCode = 0;
  MSG lastMessage;

  std::vector<Timer> timers;
  UINT_PTR nextThreadTimer = 1;

  InputState input;
  std::vector<TrayEntry> tray;
  std::vector<KeyboardHook> hooks;          // newest first
  uintptr_t nextHook = 1;
  NativeWindow keyboardGrab = nullptr;      // the native window the backend grabbed the keyboard for
  std::vector<RAWINPUTDEVICE> rawDevices;   // raw input registrations
  std::deque<RawInputRecord> rawRecords;    // the latest WM_INPUT records, oldest first
  uintptr_t nextRawInput = 1;
  std::vector<Monitor> monitors;  // as last read on the UI thread
  Clock::time_point lastPoll;
};

HostState& State();

// --- helpers, all with the lock held unless said otherwise -----------------

Window* Find(HWND hwnd);
HWND HandleOf(uintptr_t value);
bool IsDesktop(HWND hwnd);
HWND TopLevelOf(HWND hwnd);
bool IsVisibleLocked(HWND hwnd);       // WS_VISIBLE along the parent chain
bool IsEnabledLocked(HWND hwnd);       // WS_DISABLED clear on the window (and its top-level)
RECT ScreenRectLocked(const Window* w);  // the window's rectangle in screen coordinates
RECT ClientRectLocked(const Window* w);  // (0, 0, width, height), empty while minimised
POINT ClientOriginLocked(const Window* w);
bool IsUiThreadLocked();
void WakeLocked();                     // wakes the UI thread's wait when called off it
bool IsRunningLocked();
// Removes and returns the z-order position of a top-level window.
void ZOrderRemoveLocked(HWND hwnd);
// Top-level windows of the program by z-order (top first), then their children.
std::vector<HWND> AllWindowsLocked();

// --- without the lock -------------------------------------------------------

// Starts the window system on first use and makes the caller the UI thread.
bool EnsureStarted();
// Runs op on the UI thread: at once when called there (starting the window
// system on first use), otherwise queued and awaited. 0 when it cannot run.
LRESULT OnUiThread(const std::function<LRESULT()>& op);
// Calls the window's current procedure directly (UI thread).
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Runs the queued cross-thread calls (UI thread).
void ProcessSentCalls();
Backend* GetBackend();  // UI thread; null when not running

}  // namespace Velum::Host
