/*
 * Gives the lighting tests sound and pictures. ToneSource writes a sine into interleaved stereo
 * float blocks, and its phase carries on from one Block call to the next. CanvasPicture copies a
 * music canvas into an opaque cairo ARGB32 surface for golden comparisons. GoldenFolder builds the
 * golden folder path from the source directory given at build time.
 */
#include "lighting/lighting_test_support.h"

#include <cmath>

namespace OrvaneTest {

std::vector<float> ToneSource::Block(int frames) {
  std::vector<float> samples(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i, ++frame_) {
    // frame_ keeps counting across calls, so consecutive blocks join without a phase jump.
    const float value = static_cast<float>(amplitude_ * std::sin(2 * M_PI * frequency_ * frame_ / rate_));
    samples[2 * i] = samples[2 * i + 1] = value;
  }
  return samples;
}

cairo_surface_t* CanvasPicture(const Orvane::MusicCanvas& canvas) {
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Orvane::kCanvasWidth, Orvane::kCanvasHeight);
  unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; y < Orvane::kCanvasHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < Orvane::kCanvasWidth; ++x) {
      const uint32_t bgr = canvas[y * Orvane::kCanvasWidth + x];
      // The canvas is 0x00BBGGRR. Red and blue swap places for ARGB32, and alpha is set to 255.
      row[x] = 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
    }
  }
  // cairo needs this after pixel data is written directly, before the surface is read.
  cairo_surface_mark_dirty(picture);
  return picture;
}

std::string GoldenFolder() { return std::string(ORVANE_SOURCE_DIR) + "/tests/lighting/data"; }

}  // namespace OrvaneTest
