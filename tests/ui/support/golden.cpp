/*
 * Compares rendered pictures with golden PNGs, channel by channel. MaxDifference walks two ARGB32
 * surfaces and reports the worst byte difference and the first place it occurs. ExpectGolden loads
 * the golden file, writing it first when VELUM_UPDATE_GOLDEN is set, and fails the test when the
 * difference exceeds kTolerance, saving the picture for inspection. The window overload works on a
 * copy of the last presented frame, and Pixel and Near check single presented pixels.
 */
#include "ui/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ui/host/headless/headless_input.h"
#include "ui/image.h"

namespace VelumTest {

namespace {
constexpr int kTolerance = 2;  // rounding of blending and scaling
}  // namespace

int MaxDifference(cairo_surface_t* a, cairo_surface_t* b, int* at_x, int* at_y) {
  int w = cairo_image_surface_get_width(a);
  int h = cairo_image_surface_get_height(a);
  // 256 is above any channel difference, so a size mismatch always fails the tolerance check in
  // ExpectGolden; at_x and at_y are left untouched in that case.
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 256;
  // Flushing finishes pending drawing before the raw pixel data is read directly.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    // Each row is located through the stride, which may be wider than four bytes times the width.
    auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
    auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x) {
      // The four shifts read every byte of the 32-bit pixel, so alpha and the three colour
      // channels count alike; comparing 0xFF102030 with 0xFF132030 gives 3.
      for (int shift = 0; shift < 32; shift += 8) {
        int d = std::abs(static_cast<int>((ra[x] >> shift) & 0xFF) - static_cast<int>((rb[x] >> shift) & 0xFF));
        // The strict > keeps the first pixel in row order that reaches the maximum; when the
        // surfaces match the position is never written, so callers start it at a known value.
        if (d > worst) {
          worst = d;
          *at_x = x;
          *at_y = y;
        }
      }
    }
  }
  return worst;
}

void ExpectGolden(const std::string& golden_folder, cairo_surface_t* picture, const std::string& name) {
  ASSERT_NE(picture, nullptr);
  std::string golden = golden_folder + "/" + name;
  // In update mode the picture is written and then read back and compared like any other, so the
  // run still checks that the saved PNG reproduces it.
  if (std::getenv("VELUM_UPDATE_GOLDEN") != nullptr) {
    std::filesystem::create_directories(golden_folder);
    ASSERT_EQ(cairo_surface_write_to_png(picture, golden.c_str()), CAIRO_STATUS_SUCCESS);
  }
  auto expected = Velum::Image::FromFile(golden);
  ASSERT_TRUE(expected) << golden << " is missing (run with VELUM_UPDATE_GOLDEN=1 to create it)";
  int x = 0, y = 0;
  int diff = MaxDifference(picture, expected->Surface(), &x, &y);
  if (diff > kTolerance) {
    // The path joins the system temporary folder with actual-<name>, so a later failure under the
    // same name replaces the file.
    std::string actual = std::filesystem::temp_directory_path() / ("actual-" + name);
    cairo_surface_write_to_png(picture, actual.c_str());
    ADD_FAILURE() << name << " differs by " << diff << " at " << x << "," << y << "; the picture is in " << actual;
  }
}

void ExpectGolden(const std::string& golden_folder, Velum::HWND hwnd, const std::string& name) {
  cairo_surface_t* frame = Velum::Headless::CopyFrame(hwnd);
  ASSERT_NE(frame, nullptr) << "the window has presented no picture";
  // A failed assertion inside the inner call returns only from that call, so the copied frame is
  // still destroyed below.
  ExpectGolden(golden_folder, frame, name);
  cairo_surface_destroy(frame);
}

uint32_t Pixel(Velum::HWND hwnd, int x, int y) { return Velum::Headless::FramePixel(hwnd, x, y); }

// With the default tolerance of 2, 0xFF102030 and 0xFF122030 are near each other, while 0xFF102030
// and 0xFF132030 are not.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace VelumTest
