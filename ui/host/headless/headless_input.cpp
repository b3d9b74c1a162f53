/*
 * Implements the headless test API. Injected input is built as RawInput and handed to the running
 * backend's sink; window messages appear only once the test pumps the queue. Mouse events take
 * their position from the backend's pointer, so MouseMove must set it before a press lands there.
 * Read-back functions take HostState's lock and copy from the portable window's picture or tray
 * list. Nearly every entry point first looks up HeadlessBackend::Current and fails when none is
 * running; PresentCount reads the portable state without that check.
 */
#include "ui/host/headless/headless_input.h"

#include <cairo.h>

#include "ui/host/headless/headless_backend.h"
#include "ui/host/host_state.h"
#include "ui/host/key_codes.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/window_system.h"

namespace Velum::Headless {

using Host::HeadlessBackend;
using Host::MouseButton;
using Host::RawInput;
using Host::RawKind;

namespace {

// Zero means "now": a time of 0 becomes GetTickCount(), while 500 stays 500.
DWORD Now(DWORD time) { return time ? time : GetTickCount(); }

MouseButton ToButton(Button b) {
  switch (b) {
    case Button::Left: return MouseButton::Left;
    case Button::Right: return MouseButton::Right;
    case Button::Middle: return MouseButton::Middle;
  }
  // Reached only for a value outside the enum.
  return MouseButton::None;
}

bool Send(HeadlessBackend* b, RawInput in) {
  if (!b) return false;
  // Succeeds whenever a backend exists, regardless of what the sink does with the event.
  b->Sink()->OnRawInput(in);
  return true;
}

bool MouseEvent(RawKind kind, MouseButton button, int delta, DWORD time) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  RawInput in;
  in.kind = kind;
  in.button = button;
  in.wheelDelta = delta;
  // The position comes from the backend's pointer, not from an argument.
  in.screen = b->Pointer();
  in.eventTime = Now(time);
  return Send(b, in);
}

bool KeyEvent(RawKind kind, UINT vk, DWORD time) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  RawInput in;
  in.kind = kind;
  in.vk = vk;
  in.eventTime = Now(time);
  in.screen = b->Pointer();
  if (kind == RawKind::KeyDown) {
    // Shift counts as down when GetAsyncKeyState reports its high bit set, or when the key being
    // pressed is itself a Shift key. Key ups carry no character.
    bool shift = (GetAsyncKeyState(VK_SHIFT) & 0x8000) || vk == VK_SHIFT || vk == VK_LSHIFT || vk == VK_RSHIFT;
    in.ch = UsLayoutCharacter(vk, shift);
  }
  return Send(b, in);
}

// A window of the portable layer with the lock held, or null.
Host::Window* FindLocked(HWND hwnd) { return Host::Find(hwnd); }

}  // namespace

bool MouseMove(POINT screen, DWORD time) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  // The pointer is set first because MouseEvent reads it back for the event position.
  b->SetPointer(screen);
  return MouseEvent(RawKind::MouseMove, MouseButton::None, 0, time);
}

bool MouseDown(Button button, DWORD time) { return MouseEvent(RawKind::ButtonDown, ToButton(button), 0, time); }
bool MouseUp(Button button, DWORD time) { return MouseEvent(RawKind::ButtonUp, ToButton(button), 0, time); }
bool MouseWheel(int delta, DWORD time) { return MouseEvent(RawKind::Wheel, MouseButton::None, delta, time); }

bool Click(POINT screen, Button button, DWORD time) {
  // Stops at the first failure, and all three events share one time, which is what double-click
  // timing compares.
  return MouseMove(screen, time) && MouseDown(button, time) && MouseUp(button, time);
}

bool MouseMoveTo(HWND hwnd, int x, int y, DWORD time) {
  POINT p{x, y};
  // If the window's client point cannot be mapped to the screen, no event is sent.
  if (!ClientToScreen(hwnd, &p)) return false;
  return MouseMove(p, time);
}

bool ClickAt(HWND hwnd, int x, int y, Button button, DWORD time) {
  POINT p{x, y};
  if (!ClientToScreen(hwnd, &p)) return false;
  return Click(p, button, time);
}

bool KeyDown(UINT vk, DWORD time) { return KeyEvent(RawKind::KeyDown, vk, time); }
bool KeyUp(UINT vk, DWORD time) { return KeyEvent(RawKind::KeyUp, vk, time); }
// The release is sent only if the press was delivered.
bool KeyPress(UINT vk, DWORD time) { return KeyDown(vk, time) && KeyUp(vk, time); }

bool InjectKey(UINT vk, UINT scanCode, DWORD flags, DWORD time) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  RawInput in;
  // LLKHF_UP alone decides press or release; the key state is not consulted and no character is
  // filled in.
  in.kind = (flags & LLKHF_UP) ? RawKind::KeyUp : RawKind::KeyDown;
  in.vk = vk;
  in.scanCode = scanCode;
  in.extended = (flags & LLKHF_EXTENDED) != 0;
  in.hookFlags = static_cast<int>(flags);
  in.eventTime = Now(time);
  in.screen = b->Pointer();
  return Send(b, in);
}

bool Char(char32_t ch) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  RawInput in;
  in.kind = RawKind::Char;
  in.ch = ch;
  in.screen = b->Pointer();
  // Carries no event time, unlike the key and mouse events.
  return Send(b, in);
}

bool TypeText(const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Joins a high and low surrogate into one code point: 0xD83D followed by 0xDE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate is sent as it is.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    // Characters sent before a failure stay delivered.
    if (!Char(c)) return false;
  }
  return true;
}

bool PumpMessages() {
  if (!HeadlessBackend::Current()) return false;
  MSG msg;
  // A window that never validates its region would paint forever; stop then.
  for (int guard = 0; guard < 1000000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) {
      // Reposted so the caller's own loop still sees the quit.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // Also true when the guard limit stopped the loop.
  return true;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  // The deadline is fixed once, so the total time is bounded however many rounds run.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (!PumpMessages()) return false;
    // Checked after each pump, so a condition that is already true returns true even with a
    // timeout of 0.
    if (done()) return true;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Sleeps at most the remaining milliseconds, waking early when a message arrives.
    WaitMessage(static_cast<DWORD>(left.count()));
  }
}

cairo_surface_t* CopyFrame(HWND hwnd) {
  if (!HeadlessBackend::Current()) return nullptr;
  Host::HostState& s = Host::State();
  std::lock_guard<std::mutex> lk(s.lock);
  Host::Window* w = FindLocked(hwnd);
  if (!w || !w->picture) return nullptr;
  int width = cairo_image_surface_get_width(w->picture), height = cairo_image_surface_get_height(w->picture);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(copy);
  // SOURCE replaces pixels exactly, alpha included, instead of blending onto the new transparent
  // surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, w->picture, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The copy is independent of later presents; the caller owns it.
  return copy;
}

uint32_t FramePixel(HWND hwnd, int x, int y) {
  if (!HeadlessBackend::Current()) return 0;
  Host::HostState& s = Host::State();
  std::lock_guard<std::mutex> lk(s.lock);
  Host::Window* w = FindLocked(hwnd);
  if (!w || !w->picture) return 0;
  // Out-of-range coordinates give 0, which is indistinguishable from a transparent black pixel.
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(w->picture) ||
      y >= cairo_image_surface_get_height(w->picture)) {
    return 0;
  }
  // Flushed so pending drawing reaches memory before the raw bytes are read.
  cairo_surface_flush(w->picture);
  const unsigned char* row =
      cairo_image_surface_get_data(w->picture) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(w->picture);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

bool SaveFramePng(HWND hwnd, const std::string& path) {
  cairo_surface_t* frame = CopyFrame(hwnd);
  if (!frame) return false;
  bool ok = cairo_surface_write_to_png(frame, path.c_str()) == CAIRO_STATUS_SUCCESS;
  // The copy is destroyed whether or not writing succeeded.
  cairo_surface_destroy(frame);
  return ok;
}

int PresentCount(HWND hwnd) {
  Host::HostState& s = Host::State();
  std::lock_guard<std::mutex> lk(s.lock);
  Host::Window* w = FindLocked(hwnd);
  // An unknown window reports 0.
  return w ? w->presentCount : 0;
}

bool IsShownNatively(HWND hwnd) {
  HeadlessBackend* b = HeadlessBackend::Current();
  return b && b->IsShown(hwnd);
}

UINT CurrentCursor() {
  HeadlessBackend* b = HeadlessBackend::Current();
  return b ? b->CurrentCursor() : 0;
}

TrayIcon GetTrayIcon(HWND hwnd, UINT id) {
  TrayIcon out;
  if (!HeadlessBackend::Current()) return out;
  Host::HostState& s = Host::State();
  std::lock_guard<std::mutex> lk(s.lock);
  for (const Host::TrayEntry& t : s.tray) {
    // The loop continues after a match, so if entries repeat, the last one wins; with no match,
    // exists stays false.
    if (t.hwnd != hwnd || t.id != id) continue;
    out.exists = true;
    out.callbackMessage = t.callbackMessage;
    out.tip = t.tip;
    out.menuMessage = t.menuMessage;
    out.menu = t.menu;
    if (t.icon) {
      out.iconWidth = cairo_image_surface_get_width(t.icon);
      out.iconHeight = cairo_image_surface_get_height(t.icon);
    }
  }
  return out;
}

bool TrayButton(HWND hwnd, UINT id, Button button, bool down, DWORD time) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  // Goes straight to the sink; unlike raw input, it does not depend on the pointer position.
  b->Sink()->OnTrayButton(hwnd, id, ToButton(button), down, Now(time));
  return true;
}

bool ChooseTrayMenuItem(HWND hwnd, UINT id, UINT item) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->Sink()->OnTrayMenuItem(hwnd, id, item);
  return true;
}

bool SetTrayArea(bool present) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->SetTrayArea(present);
  return true;
}

bool SetFileDialogAnswer(const std::u16string& path) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->SetFileDialogAnswer(path);
  return true;
}

FileDialogOptions LastFileDialog(bool* save) {
  HeadlessBackend* b = HeadlessBackend::Current();
  return b ? b->LastFileDialog(save) : FileDialogOptions{};
}

bool SetMessageBoxAnswer(int answer) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->SetMessageBoxAnswer(answer);
  return true;
}

std::u16string LastMessageBoxText() {
  HeadlessBackend* b = HeadlessBackend::Current();
  return b ? b->LastMessageBoxText() : std::u16string();
}

bool SetScreen(const RECT& area, const RECT& work) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->SetScreen(area, work);
  return true;
}

HWND KeyboardGrabHolder() {
  HeadlessBackend* b = HeadlessBackend::Current();
  return b ? b->KeyboardGrabHolder() : nullptr;
}

bool SetKeyboardGrabRefused(bool refused) {
  HeadlessBackend* b = HeadlessBackend::Current();
  if (!b) return false;
  b->SetKeyboardGrabRefused(refused);
  return true;
}

bool BreakKeyboardGrab() {
  HeadlessBackend* b = HeadlessBackend::Current();
  // False both without a backend and when no grab was held.
  return b && b->BreakKeyboardGrab() != nullptr;
}

}  // namespace Velum::Headless
