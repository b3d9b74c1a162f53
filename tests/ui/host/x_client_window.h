// XClientWindow: a window of another program on a test's X display. It takes
// the keyboard focus when asked and counts the key presses it gets, which is
// how a test sees whether a keyboard grab of ours is held or was given back;
// it also reads the screen. One thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct _XDisplay;

namespace Velum::Testing {

class XClientWindow {
 public:
  // A plain window at (x, y) on the display, mapped before the constructor returns.
  XClientWindow(const std::string& display, int x, int y, int width, int height);
  ~XClientWindow();
  XClientWindow(const XClientWindow&) = delete;
  XClientWindow& operator=(const XClientWindow&) = delete;

  bool Ready() const { return display_ != nullptr; }
  void TakeFocus();
  // The key presses waiting now and, when there are none, those arriving
  // within the bound until the first; `idle` runs between two looks.
  int KeyPresses(std::chrono::milliseconds bound, const std::function<void()>& idle = {});
  // Whether a pixel (0xRRGGBB) of the screen area matches.
  bool ScreenHas(int x, int y, int width, int height, const std::function<bool(uint32_t)>& match);

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace Velum::Testing
