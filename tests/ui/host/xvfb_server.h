// A private X server for tests of the gtk backend: Xvfb on a free display
// number, with a clean environment (scratch HOME and XDG_RUNTIME_DIR, X11 GDK,
// no accessibility bus, settings in memory), a root-window screenshot and
// xdotool input. Stopped and cleaned up by Stop or the destructor.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/host/window_system.h"

namespace Velum::Testing {

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer() { Stop(); }
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts the server and points this process's environment at it. False
  // (with the reason in Error()) when no server could be started in time.
  bool Start(int width = 1280, int height = 800);
  void Stop();

  const std::string& Display() const { return m_display; }
  const std::string& Scratch() const { return m_scratch; }
  const std::string& Error() const { return m_error; }

  // The root window's pixel as 0xRRGGBB, or 0xFFFFFFFF when unreadable.
  uint32_t RootPixel(int x, int y) const;
  // Runs xdotool with the arguments; true when it succeeded.
  bool Xdotool(const std::vector<std::string>& args) const;

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_scratch;
  std::string m_error;
};

// Runs the window system's loop (the desktop's events, the posted messages)
// until done() or the bound passes; false when the bound passed.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitMessage(20);
  }
}

}  // namespace Velum::Testing
