/*
 * Owns one Cairo ARGB32 image surface plus a drawing context on it, with width_ and height_
 * matching the surface, or null pointers and zero sizes when there is none. Resize creates the
 * pair and Release destroys it, so moves just hand the pointers over and leave the source empty.
 * Direct pixel work goes through Row, with Flush before and MarkDirty after, as Clear does.
 */
#include "ui/bitmap.h"

#include <cstddef>
#include <utility>

namespace Velum {

Bitmap::Bitmap(int width, int height) { Resize(width, height); }

Bitmap::~Bitmap() { Release(); }

Bitmap::Bitmap(Bitmap&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    Release();
    surface_ = std::exchange(other.surface_, nullptr);
    cr_ = std::exchange(other.cr_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

bool Bitmap::Resize(int width, int height) {
  if (width <= 0 || height <= 0) {
    bool had = surface_ != nullptr;
    Release();
    return had;
  }
  if (surface_ != nullptr && width == width_ && height == height_) return false;
  // The old surface is released before the new one is made, so when creation fails the bitmap is
  // left invalid rather than at its old size.
  Release();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  surface_ = surface;
  cr_ = cairo_create(surface_);
  width_ = width;
  height_ = height;
  return true;
}

void Bitmap::Release() {
  if (cr_ != nullptr) cairo_destroy(cr_);
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  cr_ = nullptr;
  surface_ = nullptr;
  width_ = height_ = 0;
}

void Bitmap::Clear(uint32_t argb) {
  if (surface_ == nullptr) return;
  Flush();
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = Row(y);
    for (int x = 0; x < width_; ++x) row[x] = argb;
  }
  MarkDirty();
}

int Bitmap::Stride() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

uint32_t* Bitmap::Row(int y) {
  // There is no null check here, so callers need a valid surface. The offset is computed in
  // ptrdiff_t; with width 100 the stride is at least 400 bytes, and row 3 starts at byte 3 *
  // stride.
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface_) + static_cast<std::ptrdiff_t>(y) * Stride());
}

const uint32_t* Bitmap::Row(int y) const {
  return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_) +
                                           static_cast<std::ptrdiff_t>(y) * Stride());
}

uint32_t Bitmap::Pixel(int x, int y) const {
  if (surface_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  Flush();
  return Row(y)[x];
}

void Bitmap::Flush() const {
  if (surface_ != nullptr) cairo_surface_flush(surface_);
}

void Bitmap::MarkDirty() {
  if (surface_ != nullptr) cairo_surface_mark_dirty(surface_);
}

}  // namespace Velum
