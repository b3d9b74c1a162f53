#include "lighting/screen_reducer.h"

#include <algorithm>

namespace Orvane {
namespace {

constexpr int kSectionWidth = ScreenCapture::kSectionWidth;
constexpr int kSectionHeight = ScreenCapture::kSectionHeight;

}  // namespace

void ReduceSection(const uint32_t* section, ScreenCells& cells) {
  for (int r = 0; r < kScreenCellRows; ++r) {
    const int top = r * kSectionHeight / kScreenCellRows;
    const int bottom = (r + 1) * kSectionHeight / kScreenCellRows;
    for (int c = 0; c < kScreenCellColumns; ++c) {
      const int left = c * kSectionWidth / kScreenCellColumns;
      const int right = (c + 1) * kSectionWidth / kScreenCellColumns;
      uint32_t red = 0, green = 0, blue = 0;
      for (int y = top; y < bottom; ++y) {
        const uint32_t* row = section + y * kSectionWidth;
        for (int x = left; x < right; ++x) {
          const uint32_t pixel = row[x];
          red += pixel >> 16 & 0xFF;
          green += pixel >> 8 & 0xFF;
          blue += pixel & 0xFF;
        }
      }
      const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      cells[r * kScreenCellColumns + c] =
          0xFF000000u | (red / count) << 16 | (green / count) << 8 | (blue / count);
    }
  }
}

void FillScreenColours(const ScreenCells& cells, int columns, int rows, ScreenColours& colours) {
  columns = std::clamp(columns, 0, kKeyGridColumns);
  rows = std::clamp(rows, 0, kKeyGridRows);
  uint32_t last = 0xFF000000u;  // black until a cell was read
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < rows; ++j) {
      if (i < kScreenCellColumns && j < kScreenCellRows) last = cells[j * kScreenCellColumns + i];
      const uint32_t red = last >> 16 & 0xFF;
      const uint32_t green = last >> 8 & 0xFF;
      const uint32_t blue = last & 0xFF;
      colours[i * kKeyGridRows + j] = red | green << 8 | blue << 16;
    }
  }
}

}  // namespace Orvane
