// Image: a decoded picture, possibly with several frames along time (GIF).
//
// Pixels are Cairo ARGB32 surfaces (premultiplied), one per time frame, all of
// the same size. Images are shared by reference count (std::shared_ptr):
// the image cache holds one and controls may hold others. Immutable after
// loading, so any thread may draw from it.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Velum {

class Image {
 public:
  ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Decodes a file (PNG, GIF with all frames, JPEG, BMP, ICO: whatever
  // gdk-pixbuf reads); null when it cannot.
  static std::shared_ptr<Image> FromFile(const std::string& native_path);
  // Decodes bytes in memory; null when they are not a picture.
  static std::shared_ptr<Image> FromMemory(const void* data, size_t size);
  // Wraps a copy of an ARGB32 surface.
  static std::shared_ptr<Image> FromSurface(cairo_surface_t* surface);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Number of frames along time (1 for a still picture).
  int GetFrameCount() const { return static_cast<int>(frames_.size()); }
  // How long a time frame is shown, in milliseconds (0 for a still picture).
  int GetFrameDelay(int frame) const;
  // The pixels of a time frame (frame 0 for out-of-range indexes).
  cairo_surface_t* Surface(int frame = 0) const;

 private:
  Image() = default;

  struct Frame {
    cairo_surface_t* surface = nullptr;  // owned, ARGB32
    int delay_ms = 0;
  };
  std::vector<Frame> frames_;  // at least one
  int width_ = 0;              // pixels
  int height_ = 0;             // pixels

  friend class ImageDecoder;
};

}  // namespace Velum
