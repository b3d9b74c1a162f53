/*
 * Turns a key grid into a list of keys and colours in row-major grid order, skipping empty cells.
 * One shared loop takes the colour from a lambda: a canvas pixel, one fixed colour, or the screen
 * grid.
 */
#include "lighting/key_sampler.h"

#include <algorithm>

namespace Orvane {
namespace {

template <class ColourOf>
void Sample(const KeyGrid& grid, int rows, int columns, KeyColours& out, ColourOf colour_of) {
  out.count = 0;
  // Clamping to the grid's size keeps out.count within the keys array, which holds exactly rows
  // times columns entries.
  rows = std::clamp(rows, 0, kKeyGridRows);
  columns = std::clamp(columns, 0, kKeyGridColumns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const uint8_t code = grid[r][c];
      if (code == kNoKey) continue;
      out.keys[out.count++] = {code, colour_of(r, c)};
    }
  }
}

}  // namespace

bool KeyColours::AnyLit() const {
  return std::any_of(keys.begin(), keys.begin() + count, [](const KeyColour& key) { return key.colour >= 2; });
}

int SampleRow(int r, int rows) {
  if (rows <= 0) return 0;
  // Example with 6 rows: step = 62 / 6 = 10, so row 0 samples y = 0 + 2 + 5 = 7 and row 5 samples
  // y = 57.
  const int step = 62 / rows;
  return static_cast<int>(r * step + 2 + step * 0.5);
}

int SampleColumn(int c, int columns) {
  if (columns <= 0) return 0;
  // Example with 22 columns: 255 / 22 = 11, so column 21 samples x = 231.
  return c * (255 / columns);
}

void SampleCanvas(const KeyGrid& grid, int rows, int columns, const MusicCanvas& canvas, KeyColours& out) {
  Sample(grid, rows, columns, out, [&](int r, int c) {
    const int y = std::clamp(SampleRow(r, rows), 0, kCanvasHeight - 1);
    const int x = std::clamp(SampleColumn(c, columns), 0, kCanvasWidth - 1);
    return canvas[y * kCanvasWidth + x];
  });
}

void ColourKeys(const KeyGrid& grid, int rows, int columns, uint32_t colour, KeyColours& out) {
  Sample(grid, rows, columns, out, [colour](int, int) { return colour; });
}

void SampleScreen(const KeyGrid& grid, int rows, int columns, const ScreenColours& colours, KeyColours& out) {
  // The screen grid is column-major: cell (r, c) reads index c × 8 + r whatever the rows argument
  // is.
  Sample(grid, rows, columns, out, [&](int r, int c) { return colours[c * kKeyGridRows + r]; });
}

}  // namespace Orvane
