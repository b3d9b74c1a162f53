// ScreenPainter: a window over the whole X11 screen that a test paints, so
// that what the screen shows is known. Its own display connection, on the
// test's thread.
#pragma once

#include <memory>

namespace OrvaneTest {

class ScreenPainter {
 public:
  ScreenPainter(int width, int height);
  ~ScreenPainter();
  ScreenPainter(const ScreenPainter&) = delete;
  ScreenPainter& operator=(const ScreenPainter&) = delete;

  bool Ok() const;
  // Fills [x, x + width) over the whole height with 0xRRGGBB and waits until
  // the server did it.
  void Fill(int x, int width, unsigned long rgb);

 private:
  struct Window;
  std::unique_ptr<Window> window_;
};

}  // namespace OrvaneTest
