// Pictures in toolkit tests: presented pixels, and golden pictures. A picture
// is compared with a PNG in the suite's golden folder, within 2 on every
// channel; VELUM_UPDATE_GOLDEN=1 writes the golden file from the picture
// instead (review it before committing). A mismatch saves the picture as
// actual-<name> in the temporary folder.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "ui/host/messages.h"

namespace VelumTest {

// Largest difference of any channel between two ARGB32 surfaces, with the
// first pixel where it is; 256 when their sizes differ.
int MaxDifference(cairo_surface_t* a, cairo_surface_t* b, int* at_x, int* at_y);

// Compares `picture` (kept by the caller) with <golden_folder>/<name>.
void ExpectGolden(const std::string& golden_folder, cairo_surface_t* picture, const std::string& name);
// The same with the window's last presented picture.
void ExpectGolden(const std::string& golden_folder, Velum::HWND hwnd, const std::string& name);

// 0xAARRGGBB (premultiplied) of a presented pixel.
uint32_t Pixel(Velum::HWND hwnd, int x, int y);
// Whether two colours are within `tolerance` on every channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 2);

}  // namespace VelumTest
