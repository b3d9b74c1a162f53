/*
 * Averages the captured section into 18 x 6 cells, then spreads those cells over the key grid's
 * colour array. ReduceSection must run first; FillScreenColours only reads the cells it produced
 * and swaps the channel order from 0xAARRGGBB to 0x00BBGGRR.
 */
#include "lighting/screen_reducer.h"

#include <algorithm>

namespace Orvane {
namespace {

constexpr int kSectionWidth = ScreenCapture::kSectionWidth;
constexpr int kSectionHeight = ScreenCapture::kSectionHeight;

}  // namespace

void ReduceSection(const uint32_t* section, ScreenCells& cells) {
  // A cell row is a few dozen pixels wide: red and blue add up side by side in
  // one word (blue's sum stays below red's bits), green in another.
  static_assert(kSectionWidth / kScreenCellColumns + 1 < 256, "a cell's row must not carry blue into red");
  for (int r = 0; r < kScreenCellRows; ++r) {
    // Integer bounds split 270 rows into six bands of 45 and 480 columns into cells of 26 or 27,
    // so widths differ but every pixel falls in exactly one cell.
    const int top = r * kSectionHeight / kScreenCellRows;
    const int bottom = (r + 1) * kSectionHeight / kScreenCellRows;
    uint32_t red[kScreenCellColumns] = {}, green[kScreenCellColumns] = {}, blue[kScreenCellColumns] = {};
    for (int y = top; y < bottom; ++y) {
      const uint32_t* row = section + y * kSectionWidth;
      for (int c = 0; c < kScreenCellColumns; ++c) {
        const int left = c * kSectionWidth / kScreenCellColumns;
        const int right = (c + 1) * kSectionWidth / kScreenCellColumns;
        uint32_t red_blue = 0, green_only = 0;
        for (int x = left; x < right; ++x) {
          // Masking leaves red in bits 16..23 and blue in 0..7; up to 27 blue values (at most
          // 6885) sum without reaching bit 16.
          red_blue += row[x] & 0x00FF00FFu;
          green_only += row[x] & 0x0000FF00u;
        }
        red[c] += red_blue >> 16;
        blue[c] += red_blue & 0xFFFFu;
        green[c] += green_only >> 8;
      }
    }
    for (int c = 0; c < kScreenCellColumns; ++c) {
      const int left = c * kSectionWidth / kScreenCellColumns;
      const int right = (c + 1) * kSectionWidth / kScreenCellColumns;
      // Never zero while each cell spans at least one row and one column.
      const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      cells[r * kScreenCellColumns + c] =
          0xFF000000u | (red[c] / count) << 16 | (green[c] / count) << 8 | (blue[c] / count);
    }
  }
}

void FillScreenColours(const ScreenCells& cells, int columns, int rows, ScreenColours& colours) {
  columns = std::clamp(columns, 0, kKeyGridColumns);
  rows = std::clamp(rows, 0, kKeyGridRows);
  uint32_t last = 0xFF000000u;  // black until a cell was read
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      // Places outside the cells repeat the last cell read in this column-major pass: with 8 rows,
      // rows 6 and 7 of column i repeat cell (i, 5), and every column from 18 on repeats column
      // 17's last cell.
      if (i < kScreenCellColumns && j < kScreenCellRows) last = cells[j * kScreenCellColumns + i];
      const uint32_t red = last >> 16 & 0xFF;
      const uint32_t green = last >> 8 & 0xFF;
      const uint32_t blue = last & 0xFF;
      colours[i * kKeyGridRows + j] = red | green << 8 | blue << 16;
    }
  }
}

}  // namespace Orvane
