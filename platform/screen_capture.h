// ScreenCapture: the picture of the primary screen, shrunk to a small
// section, for the lighting that follows the screen.
//
// Each capture copies the whole primary screen into a section of
// kSectionWidth x kSectionHeight pixels (0xAARRGGBB, alpha 0xFF, row by row
// from the top), each section pixel taken from the screen pixel at its place
// (no blending), as a stretching copy does. Open connects to the display;
// without access to an X11 display (a Wayland session without XWayland, no
// display at all) it answers false and captures nothing.
//
// Threads: one object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>

namespace Orvane {

class ScreenCapture {
 public:
  static constexpr int kSectionWidth = 480;
  static constexpr int kSectionHeight = 270;
  static constexpr int kSectionPixels = kSectionWidth * kSectionHeight;

  virtual ~ScreenCapture() = default;

  // Connects to the display and prepares the copies; false without access.
  // True at once while open.
  virtual bool Open() = 0;
  // Copies the screen into the section (kSectionPixels values, owned by the
  // capture, valid until the next Capture or Close); null when the display
  // could not be read.
  virtual const uint32_t* Capture() = 0;
  // Lets go of the display and of every buffer.
  virtual void Close() = 0;
};

// The X11 root window, through shared memory where the server offers it.
std::unique_ptr<ScreenCapture> CreateX11ScreenCapture();

}  // namespace Orvane
