// Screen reduction: the 480 x 270 section of the screen to 18 x 6 cells, and
// the cells to the colour grid of the layout's key grid.
//
// Each cell is the mean of its part of the section: columns
// [c 480 / 18, (c + 1) 480 / 18) and rows [r 270 / 6, (r + 1) 270 / 6) in
// integer arithmetic. The grid is filled column by column, row by row within
// a column: for column i < C and row j < R, colours[i x 8 + j] is cell (i, j)
// turned from 0xAARRGGBB into 0x00BBGGRR; a place outside the 18 x 6 cells
// takes the last colour read in the same pass (black before any). Pure
// functions, no allocation.
#pragma once

#include <array>
#include <cstdint>

#include "lighting/key_sampler.h"
#include "platform/screen_capture.h"

namespace Orvane {

inline constexpr int kScreenCellColumns = 18;
inline constexpr int kScreenCellRows = 6;

// [row x 18 + column], 0xAARRGGBB.
using ScreenCells = std::array<uint32_t, kScreenCellColumns * kScreenCellRows>;

// The screen's section (ScreenCapture::kSectionWidth x kSectionHeight, 0xAARRGGBB, rows from the top).
void ReduceSection(const uint32_t* section, ScreenCells& cells);
// The grid of a C x R key grid from the cells.
void FillScreenColours(const ScreenCells& cells, int columns, int rows, ScreenColours& colours);

}  // namespace Orvane
