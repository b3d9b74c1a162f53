// Test API of the headless backend: input injection and read-back.
//
// With VELUM_HOST=headless (or InitWindowSystem("headless")) windows are
// off-screen on a virtual screen of 1920 × 1080 whose work area is the same.
// Tests inject input here; it arrives as the messages Windows would send
// (WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE with client coordinates and MK_*
// flags, ...) once the test pumps the queue (PeekMessage/DispatchMessage or
// PumpMessages). They read back the last picture a window presented, the tray
// icons and the cursor, and answer file dialogs and message boxes.
//
// Every call returns false (or nothing) when the headless backend is not the
// one running. Times are in ms; 0 means GetTickCount(). Double clicks count
// when two presses of the same button come within GetDoubleClickTime() of each
// other and within 2 pixels, on a window whose class has CS_DBLCLKS.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/host/messages.h"
#include "ui/host/shell_services.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Velum::Headless {

enum class Button { Left, Right, Middle };

// ---------------------------------------------------------------------------
// Input (screen coordinates)
// ---------------------------------------------------------------------------

bool MouseMove(POINT screen, DWORD time = 0);
bool MouseDown(Button button, DWORD time = 0);  // at the current position
bool MouseUp(Button button, DWORD time = 0);
// A wheel turn at the current position; delta 120 a notch, positive away from the user.
bool MouseWheel(int delta, DWORD time = 0);
// Move to the point, press and release.
bool Click(POINT screen, Button button = Button::Left, DWORD time = 0);
// The same at a client point of a window.
bool MouseMoveTo(HWND hwnd, int x, int y, DWORD time = 0);
bool ClickAt(HWND hwnd, int x, int y, Button button = Button::Left, DWORD time = 0);

// Keys by virtual key (Windows codes; VK_LSHIFT etc. for a side). A key down
// types the character of a US layout with the current Shift state, so that
// TranslateMessage yields WM_CHAR.
bool KeyDown(UINT vk, DWORD time = 0);
bool KeyUp(UINT vk, DWORD time = 0);
bool KeyPress(UINT vk, DWORD time = 0);  // down and up
// A key event as the desktop's keyboard reports it to a keyboard hook
// (keyboard_input.h): its set-1 scan code and LLKHF_* flags as given
// (LLKHF_UP makes it a release, LLKHF_EXTENDED an extended key), whatever
// the key state says.
bool InjectKey(UINT vk, UINT scanCode, DWORD flags, DWORD time = 0);
// A character without a key (WM_CHAR only; two for a character outside the BMP).
bool Char(char32_t ch);
bool TypeText(const std::u16string& text);

// ---------------------------------------------------------------------------
// Pumping
// ---------------------------------------------------------------------------

// Dispatches every message waiting now (translated), including paints and due
// timers, until none is left. Returns false when WM_QUIT came (it is posted
// again for the caller's loop).
bool PumpMessages();
// Pumps and waits until done() is true or timeoutMs passes; true when done.
// Returns false at once when WM_QUIT comes (it is posted again).
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);

// ---------------------------------------------------------------------------
// Read-back
// ---------------------------------------------------------------------------

// A copy of the window's last presented picture as shown (client size,
// ARGB32, premultiplied; see Present for the alpha rules); the caller
// destroys it. Null before the first Present.
cairo_surface_t* CopyFrame(HWND hwnd);
// One pixel of that picture as 0xAARRGGBB premultiplied; 0 outside it.
uint32_t FramePixel(HWND hwnd, int x, int y);
bool SaveFramePng(HWND hwnd, const std::string& path);
// How many times Present reached the window.
int PresentCount(HWND hwnd);
// What the headless desktop shows: created, visible and not minimised natively.
bool IsShownNatively(HWND hwnd);
// The cursor id last set over a window (IDC_*), 0 when none.
UINT CurrentCursor();

struct TrayIcon {
  bool exists = false;
  UINT callbackMessage = 0;
  std::u16string tip;
  int iconWidth = 0;  // 0 without an icon
  int iconHeight = 0;
  UINT menuMessage = 0;
  std::vector<TrayMenuItem> menu;  // SetTrayIconMenu's items
};
TrayIcon GetTrayIcon(HWND hwnd, UINT id);
// A mouse event on the tray icon: down and up of a button, as the desktop
// reports them; a second quick press is reported as a double click.
bool TrayButton(HWND hwnd, UINT id, Button button, bool down, DWORD time = 0);
// An item chosen in the icon's menu as a tray that shows the menu itself
// reports it.
bool ChooseTrayMenuItem(HWND hwnd, UINT id, UINT item);
// Whether the desktop has a tray area to show icons in (it has by default).
bool SetTrayArea(bool present);

// ---------------------------------------------------------------------------
// Desktop answers
// ---------------------------------------------------------------------------

// The next file dialogs answer this path (empty: cancel).
bool SetFileDialogAnswer(const std::u16string& path);
// The options of the last file dialog and whether it was a save dialog.
FileDialogOptions LastFileDialog(bool* save = nullptr);
bool SetMessageBoxAnswer(int answer);  // IDOK by default
std::u16string LastMessageBoxText();

// ---------------------------------------------------------------------------
// Keyboard grab (the desktop side of the keyboard hook)
// ---------------------------------------------------------------------------

// The window the desktop's keyboard is grabbed for; null when none.
HWND KeyboardGrabHolder();
// Whether the desktop refuses keyboard grabs (it grants them by default).
bool SetKeyboardGrabRefused(bool refused);
// The desktop ends the grab (another program took the keyboard), as it
// reports that to the program; false when none was held.
bool BreakKeyboardGrab();

// ---------------------------------------------------------------------------
// Screen
// ---------------------------------------------------------------------------

// Replaces the virtual screen (one monitor); work may be smaller than area.
bool SetScreen(const RECT& area, const RECT& work);

// ---------------------------------------------------------------------------
// Edit windows (the "Edit" class of ui/host/edit_window.h; type into one
// with the key and character input above once it has the focus)
// ---------------------------------------------------------------------------

// The text, the selection anchor and the caret (UTF-16 indexes) of an edit
// window; false for a window of another class.
bool GetEditState(HWND edit, std::u16string* text, int* anchor, int* caret);
// What a native field reports when the user selects with the mouse: the
// selection from anchor to caret, as a message the edit window handles when
// the queue is pumped.
bool SelectWithMouse(HWND edit, int anchor, int caret);

}  // namespace Velum::Headless
