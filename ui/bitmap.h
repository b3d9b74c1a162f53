// Bitmap: an owned off-screen ARGB32 picture with a drawing context on it.
//
// This is the toolkit's memory device context: controls keep one or two as
// drawing caches, the paint manager renders the window into one, drags carry
// one. Pixels are Cairo's ARGB32 (premultiplied alpha, native-endian 32-bit
// words, rows top-down with Stride() bytes each). One thread at a time.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace Velum {

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  // Makes the bitmap width x height, transparent; does nothing and answers
  // false when it already has that size. A size of 0 or less releases it.
  bool Resize(int width, int height);
  void Release();

  // Fills every pixel with the premultiplied ARGB value (0 = transparent).
  void Clear(uint32_t argb = 0);

  bool IsValid() const { return surface_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Stride() const;
  // Pixel rows; flush pending drawing with Flush() before reading and call
  // MarkDirty() after writing directly.
  uint32_t* Row(int y);
  const uint32_t* Row(int y) const;
  uint32_t Pixel(int x, int y) const;
  void Flush() const;
  void MarkDirty();

  cairo_surface_t* Surface() const { return surface_; }
  // The drawing context; its state (clip, transform) is reset by Resize.
  cairo_t* Context() const { return cr_; }

 private:
  cairo_surface_t* surface_ = nullptr;  // owned, ARGB32
  cairo_t* cr_ = nullptr;               // owned, on surface_
  int width_ = 0;                       // pixels
  int height_ = 0;                      // pixels
};

}  // namespace Velum
