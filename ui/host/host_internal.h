// Operations shared between the portable files of ui/host/ (internal).
//
// "Locked" functions expect HostState::lock held and never call a window
// procedure; the others are called on the UI thread without the lock.
#pragma once

#include <vector>

#include "ui/host/host_state.h"

namespace Velum::Host {

// host_state.cpp
// Applies a key or button event to a key table (GetKeyState's or
// GetAsyncKeyState's).
void UpdateKeyTable(BYTE* keys, const RawInput& input);
// Class names, property names and titles compare without regard to ASCII case.
bool EqualsNoCase(const std::u16string& a, const char16_t* b);

// window_create.cpp
BOOL DestroyWindowImpl(HWND hwnd);

// window_tree.cpp
HWND WindowFromPointLocked(POINT screen);
// The deepest visible child of hwnd under the point, or hwnd.
HWND ChildAtLocked(HWND hwnd, POINT screen);

// window_position.cpp
// Moves, sizes, restacks, shows or hides a window with the Windows sequence
// of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. state, when not null,
// also changes the show state (Normal, Minimized, Maximized).
BOOL SetWindowPosImpl(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags,
                      const ShowState* state = nullptr);
BOOL ShowWindowImpl(HWND hwnd, int cmd);
// The desktop moved or resized the window: the record follows, with messages.
void ApplyDesktopBounds(HWND hwnd, const RECT& rect);
// Puts a top-level window at the top of its band (topmost or not) with its
// owned windows above it, and tells the backend.
void BringToTopLocked(HWND hwnd);
std::vector<Monitor> MonitorsLocked();
RECT WorkAreaFor(const RECT& rect);  // lock not held

// activation.cpp
// Makes hwnd's top-level window the active window (null: none); how is
// WA_ACTIVE or WA_CLICKACTIVE. focusNative asks the desktop for the focus.
void ActivateImpl(HWND hwnd, WORD how, bool focusNative);
HWND SetFocusImpl(HWND hwnd);
HWND SetCaptureImpl(HWND hwnd);
BOOL ReleaseCaptureImpl();
// After hiding, minimising, disabling or destroying a window: passes the
// activation and focus on when it had them.
void PassActivationOn(HWND leaving);
// The app lost the desktop's focus, or got it back in window hwnd.
void AppFocusChanged(bool active, HWND hwnd);
void ClearKeyStateLocked();

// input_router.cpp
// Turns a queue entry that is not Posted into the messages it stands for (may
// send WM_NCHITTEST, WM_SETCURSOR and WM_MOUSEACTIVATE, or move a window).
std::vector<MSG> CookEntry(const QueueEntry& entry);
WPARAM MouseKeyStateLocked();  // MK_* from the retrieved-message key state
// Starts the portable move or resize of a window (the backend declined it).
void StartMoveDrag(HWND hwnd, LRESULT hit);
// Records a press for double-click detection; true when it makes a double click.
bool IsDoubleClickLocked(ClickMemory* memory, HWND hwnd, MouseButton button, DWORD time, POINT point);
// The forgotten-window rule: drops tracking, capture and pointer state of a window.
void ForgetWindowInputLocked(HWND hwnd);

// window_timers.cpp
// The earliest timer due at or before now that matches the filter, as a
// WM_TIMER message; rescheduled when remove is set.
bool TakeDueTimerLocked(MSG* out, HWND filter, UINT min, UINT max, bool remove, Clock::time_point now);
// When the next timer or hover falls due, if any.
bool NextDeadlineLocked(Clock::time_point* when);
void RemoveTimersLocked(HWND hwnd);

// painting.cpp
// A window with an invalid region that needs WM_PAINT and matches the filter.
HWND FindPaintWindowLocked(HWND filter);
void InvalidateLocked(Window* w, const RECT* rect, bool erase);
// Keeps the picture in step with the client size after a resize.
void ResizePictureLocked(Window* w);

// message_queue.cpp
bool PostLocked(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool front = false);
bool MessageMatches(const MSG& msg, HWND filter, UINT min, UINT max);

// keyboard_input.cpp
// Fills in a key event's scan code and hook flags where the backend left
// them out, from the key state the event arrived in.
void CompleteKeyFactsLocked(RawInput& input, const BYTE* asyncKeys);
// Offers a key event to the keyboard hooks; true when one swallowed it.
bool RunKeyboardHooks(const QueueEntry& entry);
// The WM_INPUT of a key event for the window registered for raw keyboard input.
void AddRawInputMessage(const QueueEntry& entry, std::vector<MSG>* out);
// The hooks held by the window end; the grab moves on or is released.
void EndKeyboardHooksOf(HWND holder, bool notify);
// The backend reported that the desktop ended the grab held for the window.
void KeyboardGrabBroken(HWND holder);
void ForgetKeyboardInputOfLocked(HWND hwnd);
// Every hook, registration and the grab go (the window system stops).
void DropKeyboardInput(Backend* backend);

// shell_services.cpp
void RemoveTrayIconsLocked(HWND hwnd, Backend* backend);  // backend may be null
void RemoveAllTrayIconsLocked(Backend* backend);

}  // namespace Velum::Host
