// The display side of Velum's window system.
//
// A Backend does only what touches a display; the portable layer (window
// records, queue, routing, timers, painting state) drives it and receives its
// events through an EventSink. Every Backend call comes from the UI thread,
// except Wake, which any thread may call. EventSink calls may come from any
// thread (the headless test API injects from the test's thread) and only
// queue work: they never call window procedures.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/host/messages.h"
#include "ui/host/shell_services.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Velum::Host {

using NativeWindow = void*;  // the backend's own window object

enum class ShowState { Hidden, Normal, Minimized, Maximized };

enum class MouseButton { None, Left, Right, Middle, X1, X2 };

enum class RawKind {
  MouseMove,     // pointer at screen
  ButtonDown,    // button pressed at screen
  ButtonUp,      // button released at screen
  Wheel,         // vertical turn of wheelDelta (120 a notch, positive away from the user)
  HWheel,        // horizontal turn
  PointerLeave,  // the pointer left every window of the program
  KeyDown,       // vk (with ch, the character it types, 0 for none)
  KeyUp,
  Char,          // ch typed without a key (input injected as text)
  FocusIn,       // window got the desktop's keyboard focus
  FocusOut,      // window lost it (another of ours may get it next)
};

// Modifier bits a backend may report with an event, to correct the tracked key
// state when a key went down or up while no window of ours had the focus.
constexpr int kModShift = 1;
constexpr int kModControl = 2;
constexpr int kModAlt = 4;

struct RawInput {
  RawKind kind = RawKind::MouseMove;
  HWND window = nullptr;  // the window the backend saw it in; null: find by position (mouse) or focus (keys)
  POINT screen;           // pointer position
  MouseButton button = MouseButton::None;
  int wheelDelta = 0;
  UINT vk = 0;            // Windows virtual key; VK_LSHIFT/VK_RSHIFT etc. where known
  bool extended = false;  // keypad Enter and the other extended keys
  UINT scanCode = 0;      // set-1 scan code of a key; 0: worked out from vk
  int hookFlags = -1;     // LLKHF_* as the desktop reported them; -1: worked out
  char32_t ch = 0;        // character produced, shift applied, Ctrl not applied
  int modifiers = -1;     // kMod* bits held at the event, or -1 when unknown
  DWORD eventTime = 0;    // ms, the backend's clock; used for double clicks
};

struct Monitor {
  RECT area;  // screen coordinates
  RECT work;  // area without panels and docks
  bool primary = false;
};

struct TrayIconState {
  HWND hwnd = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  std::u16string tip;
  cairo_surface_t* icon = nullptr;  // ARGB32, owned by the portable layer; may be null
  UINT menuMessage = 0;             // SetTrayIconMenu's; 0 without a menu
  std::vector<TrayMenuItem> menu;
};

// A native text field of the "Edit" window class (edit_window.h), shown over
// its window's picture. The portable edit window holds the text; the field
// only shows it and reports what the user does to it with the mouse.
using NativeEdit = void*;

struct NativeEditSpec {
  HWND hwnd = nullptr;          // the edit window
  NativeWindow host = nullptr;  // the native window the field lies in
  RECT rect;                    // in the host's client coordinates
  bool multiLine = false;
};

struct NativeEditState {
  std::u16string text;
  int anchor = 0;                // selection in UTF-16 units; the caret is at `caret`
  int caret = 0;
  char16_t passwordChar = 0;     // 0: the text shows as it is
  bool readOnly = false;
  bool enabled = true;
  bool visible = false;
  bool focused = false;
  UINT align = 0;                // 0 left, 1 centre, 2 right
  std::u16string face;           // font
  int pixels = 14;
  int style = 0;                 // 1 bold, 2 italic, 4 underline
  COLORREF textColour = 0;
  COLORREF backColour = 0xFFFFFF;
  bool transparent = false;      // the window's picture shows through
  int leftMargin = 0;
  int rightMargin = 0;
};

struct NativeWindowSpec {
  HWND hwnd = nullptr;
  RECT rect;  // screen coordinates
  DWORD style = 0;
  DWORD exStyle = 0;
  NativeWindow owner = nullptr;
  std::u16string title;
};

// Receives what a backend sees. Implemented by the portable layer.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void OnRawInput(const RawInput& input) = 0;
  // The desktop moved or resized a window (screen coordinates).
  virtual void OnNativeBounds(HWND hwnd, const RECT& rect) = 0;
  // The desktop minimised or restored a window.
  virtual void OnNativeShowState(HWND hwnd, ShowState state) = 0;
  // The desktop asks to close a window (taskbar, window manager).
  virtual void OnCloseRequest(HWND hwnd) = 0;
  // A mouse button went down or up on a tray icon.
  virtual void OnTrayButton(HWND hwnd, UINT id, MouseButton button, bool down, DWORD eventTime) = 0;
  // The desktop ended the keyboard grab held for the window (GrabKeyboard).
  virtual void OnKeyboardGrabBroken(HWND) {}
  // An item of a tray icon's menu was chosen in a menu the tray showed itself.
  virtual void OnTrayMenuItem(HWND hwnd, UINT id, UINT item) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  // False when the backend cannot run here; it has said why on standard error.
  virtual bool Start(EventSink* sink) = 0;
  virtual void Stop() = 0;

  // Waits for native events (handing them to the sink), a Wake, or the
  // time-out (-1: none; 0: only handle what is pending).
  virtual void Wait(int timeoutMs) = 0;
  virtual void Wake() = 0;  // any thread

  // Top-level windows; created hidden.
  virtual NativeWindow CreateNativeWindow(const NativeWindowSpec& spec) = 0;
  virtual void DestroyNativeWindow(NativeWindow window) = 0;
  virtual void SetBounds(NativeWindow window, const RECT& rect) = 0;
  virtual void SetShowState(NativeWindow window, ShowState state, bool activate) = 0;
  virtual void SetTitle(NativeWindow window, const std::u16string& title) = 0;
  // Topmost, tool-window and click-through flags.
  virtual void SetStyle(NativeWindow window, DWORD style, DWORD exStyle) = 0;
  virtual void SetOpacity(NativeWindow window, double opacity) = 0;
  virtual void SetIcon(NativeWindow window, cairo_surface_t* icon) = 0;
  // Puts window right below `above` (null: above every window).
  virtual void PlaceBelow(NativeWindow window, NativeWindow above) = 0;
  // Asks the desktop to give the window the keyboard focus.
  virtual void Focus(NativeWindow window) = 0;
  // Whether the desktop's input method (composition, other scripts) takes
  // the window's keys: off while the window that gets them asked for plain
  // keys (DisableInputMethod); on for a new window. Turning it off drops
  // what the method was composing.
  virtual void SetInputMethodEnabled(NativeWindow, bool) {}
  // Whether any window of the program has the desktop's keyboard focus.
  virtual bool HasFocus() = 0;
  // The window's composed picture (client size, ARGB32) changed within dirty
  // (client coordinates). The picture stays valid until the next Update or
  // the window's destruction.
  virtual void Update(NativeWindow window, cairo_surface_t* picture, const RECT& dirty) = 0;

  // Pointer grab for capture (null: release).
  virtual void SetCapture(NativeWindow window) = 0;
  // Keyboard grab for the low-level keyboard hook (null: release; moving it
  // to another window releases the first). While held, every key of the
  // desktop is reported to the window with its scan code and reaches no
  // other program. False when the desktop refuses (the window cannot be seen,
  // another program holds the keyboard); the earlier grab then stays. It is
  // independent of the pointer grab. When the desktop ends it, the sink's
  // OnKeyboardGrabBroken follows.
  virtual bool GrabKeyboard(NativeWindow window) { return window == nullptr; }
  virtual void SetCursor(NativeWindow window, UINT cursorId) = 0;
  virtual bool GetCursorPos(POINT* point) = 0;
  virtual bool SetCursorPos(POINT point) = 0;
  // Starts a desktop move (hitTest HTCAPTION) or resize (a sizing edge) of
  // the window with the button that is down. False: the portable layer moves
  // the window itself as the pointer moves.
  virtual bool BeginMoveDrag(NativeWindow window, LRESULT hitTest, POINT screen, DWORD eventTime) = 0;

  virtual std::vector<Monitor> Monitors() = 0;

  virtual bool SetClipboardText(const std::u16string& text) = 0;
  virtual bool GetClipboardText(std::u16string* text) = 0;

  // Adds or changes (state non-null) or removes (null) the tray icon
  // (hwnd, id). False when the desktop has no tray.
  virtual bool SetTrayIcon(HWND hwnd, UINT id, const TrayIconState* state) = 0;
  // Whether a tray area shows the icon now: a desktop may take the icon and
  // have no tray to show it in.
  virtual bool IsTrayIconShown(HWND hwnd, UINT id) = 0;

  // Native text fields (see NativeEditState); a backend without them keeps
  // the defaults and the edit windows work unseen. The field posts
  // kEditNativeSelection (edit_window.h) to its edit window when the user
  // moves the selection with the mouse, and WM_CONTEXTMENU for a right click.
  virtual NativeEdit CreateNativeEdit(const NativeEditSpec&) { return nullptr; }
  virtual void DestroyNativeEdit(NativeEdit) {}
  virtual void SetNativeEditBounds(NativeEdit, const RECT&) {}
  virtual void UpdateNativeEdit(NativeEdit, const NativeEditState&) {}

  // Opens a file dialog or message box and calls done on the UI thread with
  // the answer, from inside a later Wait or at once. Cancel closes an open one
  // (done is then called with the cancel answer). A save dialog adds the
  // default extension to a name without one before it confirms overwriting.
  virtual void StartFileDialog(bool save, const FileDialogOptions& options, NativeWindow owner,
                               std::function<void(std::u16string)> done) = 0;
  virtual void StartMessageBox(const std::u16string& text, const std::u16string& caption, UINT style,
                               NativeWindow owner, std::function<void(int)> done) = 0;
  virtual void CancelDialogs() = 0;
};

// "headless" or "gtk"; null for another name.
std::unique_ptr<Backend> CreateBackend(const std::string& name);

}  // namespace Velum::Host
