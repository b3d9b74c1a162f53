// Key sampling: the colour of every key of the layout's key grid, from the
// music canvas or from the screen's colour grid.
//
// For a grid of R rows and C columns (at most 8 x 32), row r is sampled at
// canvas row y = trunc(r (62 div R) + 2 + (62 div R) 0.5) and column c at
// x = c (255 div C) (integer divisions); a screen sample gives grid cell
// (c, r) the colour colours[c x 8 + r]. Cells without a key (kNoKey) are
// skipped. Pure functions over fixed arrays.
#pragma once

#include <array>
#include <cstdint>

#include "device/keyboard_reports.h"
#include "files/layout_model.h"
#include "lighting/music_patterns.h"

namespace Orvane {

// The screen's colour grid: [column x 8 + row], 0x00BBGGRR.
using ScreenColours = std::array<uint32_t, kKeyGridColumns * kKeyGridRows>;

// The keys of one sample and their colours, in grid order.
struct KeyColours {
  std::array<KeyColour, kKeyGridRows * kKeyGridColumns> keys{};
  int count = 0;

  // Whether a key is lit enough to be worth streaming (a colour of 2 or more).
  bool AnyLit() const;
};

// The canvas row of grid row r of R rows, and the column of grid column c of C.
int SampleRow(int r, int rows);
int SampleColumn(int c, int columns);

// Every key of the grid with its canvas pixel.
void SampleCanvas(const KeyGrid& grid, int rows, int columns, const MusicCanvas& canvas, KeyColours& out);
// Every key of the grid in one colour.
void ColourKeys(const KeyGrid& grid, int rows, int columns, uint32_t colour, KeyColours& out);
// Every key of the grid with its screen colour.
void SampleScreen(const KeyGrid& grid, int rows, int columns, const ScreenColours& colours, KeyColours& out);

}  // namespace Orvane
