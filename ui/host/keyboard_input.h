// Velum's window system: the low-level keyboard hook and raw keyboard input,
// with Windows semantics.
//
// Keyboard hook (WH_KEYBOARD_LL). While a hook is installed, every key event
// the desktop delivers goes first to its procedure, on the UI thread while it
// pumps messages, with HC_ACTION, the key message (WM_KEYDOWN, WM_KEYUP,
// WM_SYSKEYDOWN, WM_SYSKEYUP: "SYS" while Alt is held without Ctrl) and a
// KBDLLHOOKSTRUCT* valid for the call. A non-zero answer swallows the key:
// no window sees it and the key state does not change. Zero lets it go on to
// the next hook (CallNextHookEx) and then to the focus window. Hooks chain,
// the newest first.
//
// A hook is held by a window: the desktop grants the keyboard to a window,
// not to a module, so the Windows signature's module and thread give way to
// `holder`. On the gtk backend the newest hook keeps a keyboard grab of the
// desktop's seat on its holder: the keys typed anywhere on the desktop come to
// the hook and reach no other program while it lasts. That grab must never be
// left behind, so a hook ends by itself when its holder is hidden, minimised
// or destroyed, when the desktop breaks the grab (another program grabbed the
// keyboard, the window became unviewable), and when the window system stops;
// the holder is then posted kKeyboardHookEnded (not when it is destroyed). On
// the headless backend the grab is a record the test API reads and breaks,
// and keys are injected with their scan code and flags
// (ui/host/headless/headless_input.h).
//
// Raw input. A window registered for the keyboard (usage page 1, usage 6)
// gets WM_INPUT in front of the key messages of every key that reaches the
// program and no hook swallowed; wParam is RIM_INPUT while the program is in
// front and RIM_INPUTSINK otherwise, lParam an HRAWINPUT that GetRawInputData
// reads while the message is among the last 64 of its kind. RIDEV_INPUTSINK
// is accepted; without a hook the desktop gives the program only the keys
// typed while it has the focus. Mouse registrations are accepted and give no
// records.
//
// Threads: UI thread (operations called elsewhere are carried out there and
// awaited, as in window_system.h).
#pragma once

#include "ui/host/messages.h"

namespace Velum {

// ---------------------------------------------------------------------------
// Low-level keyboard hook
// ---------------------------------------------------------------------------

using ULONG_PTR = uintptr_t;
struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_KEYBOARD_LL = 13;
constexpr int HC_ACTION = 0;

constexpr DWORD LLKHF_EXTENDED = 0x01;  // an extended key (navigation block, right Ctrl and Alt, ...)
constexpr DWORD LLKHF_INJECTED = 0x10;
constexpr DWORD LLKHF_ALTDOWN = 0x20;
constexpr DWORD LLKHF_UP = 0x80;

struct KBDLLHOOKSTRUCT {
  DWORD vkCode = 0;     // VK_LSHIFT, VK_RCONTROL, ... for the sides
  DWORD scanCode = 0;   // set-1 scan code, without the extended prefix
  DWORD flags = 0;      // LLKHF_*
  DWORD time = 0;       // ms, GetTickCount's clock
  ULONG_PTR dwExtraInfo = 0;
};

// Posted to a hook's holder when the hook ended without UnhookWindowsHookEx;
// wParam is the hook.
constexpr UINT kKeyboardHookEnded = WM_USER + 0x3F01;

// Null when idHook is not WH_KEYBOARD_LL, proc is null, holder is not a
// visible top-level window of the program, or the desktop refuses the grab.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HWND holder);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the event to the next hook of the chain; 0 after the last.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Whether the hook is still installed.
BOOL IsHookInstalled(HHOOK hook);

// ---------------------------------------------------------------------------
// Raw input
// ---------------------------------------------------------------------------

using USHORT = uint16_t;
using ULONG = uint32_t;
struct HRAWINPUT__;
using HRAWINPUT = HRAWINPUT__*;

constexpr DWORD RIDEV_REMOVE = 0x00000001;
constexpr DWORD RIDEV_INPUTSINK = 0x00000100;
constexpr WPARAM RIM_INPUT = 0;
constexpr WPARAM RIM_INPUTSINK = 1;
constexpr DWORD RIM_TYPEMOUSE = 0;
constexpr DWORD RIM_TYPEKEYBOARD = 1;
constexpr UINT RID_INPUT = 0x10000003;
constexpr UINT RID_HEADER = 0x10000005;
constexpr USHORT RI_KEY_BREAK = 1;
constexpr USHORT RI_KEY_E0 = 2;
constexpr USHORT HID_USAGE_PAGE_GENERIC = 0x01;
constexpr USHORT HID_USAGE_GENERIC_MOUSE = 0x02;
constexpr USHORT HID_USAGE_GENERIC_KEYBOARD = 0x06;

struct RAWINPUTDEVICE {
  USHORT usUsagePage = 0;
  USHORT usUsage = 0;
  DWORD dwFlags = 0;
  HWND hwndTarget = nullptr;  // null: the focus window
};

struct RAWINPUTHEADER {
  DWORD dwType = 0;   // RIM_TYPE*
  DWORD dwSize = 0;   // of the whole record
  HANDLE hDevice = nullptr;
  WPARAM wParam = 0;  // RIM_INPUT or RIM_INPUTSINK
};

// The variants of RAWINPUT are plain records (a union's members), zeroed with it.
struct RAWKEYBOARD {
  USHORT MakeCode;  // set-1 scan code
  USHORT Flags;     // RI_KEY_BREAK for a release, RI_KEY_E0 for an extended key
  USHORT Reserved;
  USHORT VKey;      // the generic VK_SHIFT, VK_CONTROL, VK_MENU for the modifiers
  UINT Message;     // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP
  ULONG ExtraInformation;
};

struct RAWMOUSE {
  USHORT usFlags;
  USHORT usButtonFlags;
  USHORT usButtonData;
  ULONG ulRawButtons;
  LONG lLastX;
  LONG lLastY;
  ULONG ulExtraInformation;
};

struct RAWINPUT {
  RAWINPUTHEADER header;
  union {
    RAWMOUSE mouse;
    RAWKEYBOARD keyboard;
  } data{};
};

// Adds (or with RIDEV_REMOVE removes) registrations; a device's later
// registration replaces its earlier one. False for a bad size or target.
BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size);
// RID_INPUT copies the record, RID_HEADER its header, into data; with data
// null *size gets the bytes needed and 0 is returned. The bytes copied, or
// (UINT)-1 for an unknown handle, a small buffer or a bad header size.
UINT GetRawInputData(HRAWINPUT input, UINT command, void* data, UINT* size, UINT headerSize);

}  // namespace Velum
