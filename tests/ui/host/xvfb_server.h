// A private X server for tests of the gtk backend: Xvfb on a free display
// number, with a clean environment (scratch HOME and XDG_RUNTIME_DIR, X11 GDK,
// no accessibility bus, settings in memory), a root-window screenshot and
// xdotool input. Stopped and cleaned up by Stop or the destructor.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace Velum::Testing
