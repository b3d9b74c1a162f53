// Which pixel each key takes: the key grid's sample positions on the music
// canvas, the screen's colour grid, and the screen's reduction to it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "lighting/key_sampler.h"
#include "lighting/screen_reducer.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;

// Sample positions for a grid of `count` rows or columns. Rows are spread over the canvas height:
// 6 rows sit 10 apart from 7, 8 rows sit 7 apart from 5, and a single row sits at 33. Columns
// start at 0: 6 columns are 42 apart and 8 columns are 31 apart.
TEST(KeySampler, RowsAndColumnsSampleWhereTheGridPutsThem) {
  const struct {
    int count;
    std::vector<int> rows;     // SampleRow(r, count) for r = 0, 1, ...
    std::vector<int> columns;  // SampleColumn(c, count)
  } cases[] = {
      {1, {33}, {0}},
      {6, {7, 17, 27, 37, 47, 57}, {0, 42, 84, 126, 168, 210}},
      {8, {5, 12, 19, 26, 33, 40, 47, 54}, {0, 31, 62, 93, 124, 155, 186, 217}},
  };
  for (const auto& c : cases) {
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(SampleRow(static_cast<int>(r), c.count), c.rows[r]) << c.count;
    for (size_t i = 0; i < c.columns.size(); ++i) {
      EXPECT_EQ(SampleColumn(static_cast<int>(i), c.count), c.columns[i]) << c.count;
    }
  }
  EXPECT_EQ(SampleColumn(22, 23), 242) << "23 columns, 11 apart";
}

TEST(KeySampler, EveryKeyOfTheGridTakesItsPixelAndEmptyCellsAreSkipped) {
  KeyGrid grid = EmptyKeyGrid();
  grid[0][0] = 41;  // Esc
  grid[0][2] = 58;  // F1 after a gap
  grid[5][22] = 88;
  auto canvas = std::make_unique<MusicCanvas>();
  // Each pixel holds its own position, y from bit 16 up and x in the low bits, so a sampled colour
  // tells which pixel a key took.
  for (int y = 0; y < kCanvasHeight; ++y)
    for (int x = 0; x < kCanvasWidth; ++x) (*canvas)[y * kCanvasWidth + x] = static_cast<uint32_t>(y << 16 | x);
  KeyColours keys;
  // For 6 rows by 23 columns, Esc takes row 7, column 0. The key at column 2 takes x = 2 x 11 =
  // 22. The key at row 5, column 22 takes (57, 242).
  SampleCanvas(grid, 6, 23, *canvas, keys);
  // Only the three cells set on the empty grid become keys; the rest of the grid is skipped.
  ASSERT_EQ(keys.count, 3);
  EXPECT_EQ(keys.keys[0].code, 41);
  EXPECT_EQ(keys.keys[0].colour, static_cast<uint32_t>(7 << 16 | 0));
  EXPECT_EQ(keys.keys[1].code, 58);
  EXPECT_EQ(keys.keys[1].colour, static_cast<uint32_t>(7 << 16 | 22));
  EXPECT_EQ(keys.keys[2].code, 88);
  EXPECT_EQ(keys.keys[2].colour, static_cast<uint32_t>(57 << 16 | 242));

  // Screen colours are indexed column by column, 8 rows to a column. The key at column 22, row 5
  // therefore reads index 22 x 8 + 5 = 181, and every other entry is zero.
  ScreenColours screen{};
  screen[22 * 8 + 5] = 0x123456;
  SampleScreen(grid, 6, 23, screen, keys);
  ASSERT_EQ(keys.count, 3);
  EXPECT_EQ(keys.keys[2].colour, 0x123456u) << "cell (c, r) is colours[c x 8 + r]";

  // Zero rows and columns empty the list that held three keys.
  SampleCanvas(grid, 0, 0, *canvas, keys);
  EXPECT_EQ(keys.count, 0) << "a layout without a grid has no keys";
}

// Colours 0 and 1 both count as unlit. Only entries below `count` are looked at, so the lit key at
// index 1 is ignored once count drops to 1.
TEST(KeySampler, OnlyAColourOfTwoOrMoreCountsAsLit) {
  KeyColours keys;
  keys.count = 2;
  keys.keys[0] = {4, 0};
  keys.keys[1] = {5, 1};
  EXPECT_FALSE(keys.AnyLit());
  keys.keys[1].colour = 2;
  EXPECT_TRUE(keys.AnyLit());
  keys.count = 1;
  EXPECT_FALSE(keys.AnyLit()) << "keys past the count do not count";
}

constexpr uint32_t kRedArgb = 0xFFFF0000;
constexpr uint32_t kGreenArgb = 0xFF00FF00;

// Builds a capture section split at column `split_x`: every row is `left` before that column and
// `right` from it on.
std::vector<uint32_t> Section(uint32_t left, uint32_t right, int split_x) {
  std::vector<uint32_t> section(ScreenCapture::kSectionPixels);
  for (int y = 0; y < ScreenCapture::kSectionHeight; ++y)
    for (int x = 0; x < ScreenCapture::kSectionWidth; ++x)
      section[y * ScreenCapture::kSectionWidth + x] = x < split_x ? left : right;
  return section;
}

TEST(ScreenReducer, CellsAreTheMeansOfTheirPartOfTheSection) {
  ScreenCells cells{};
  // The split at 240 of the 480 columns falls on a cell edge, 9 cells of 26.67 columns each, so
  // every cell is a single colour.
  std::vector<uint32_t> halves = Section(kGreenArgb, kRedArgb, 240);
  ReduceSection(halves.data(), cells);
  for (int r = 0; r < kScreenCellRows; ++r) {
    for (int c = 0; c < kScreenCellColumns; ++c) {
      EXPECT_EQ(cells[r * kScreenCellColumns + c], c < 9 ? kGreenArgb : kRedArgb) << c << "," << r;
    }
  }
  // 480 / 18 is 26.67: the cell from 26 to 53 holds 1 of 27 columns green.
  std::vector<uint32_t> edge = Section(kGreenArgb, kRedArgb, 27);
  ReduceSection(edge.data(), cells);
  // With 26 red columns and 1 green, red averages 255 x 26 / 27 = 245 and green 255 / 27 = 9, both
  // truncated. Blue stays 0 and alpha 255.
  EXPECT_EQ(cells[1], 0xFF000000u | (255 * 26 / 27) << 16 | (255 / 27) << 8);
}

// The packed sums against the plain mean of each channel, on noise and on
// white (the largest sums: no channel may carry into the next).
TEST(ScreenReducer, CellsAreThePlainMeansOfEachChannel) {
  std::vector<uint32_t> noise(ScreenCapture::kSectionPixels);
  uint32_t seed = 12345;
  // Opaque noise: the top 24 bits of a linear congruential state become the RGB bits. The seed is
  // fixed, so every run sees the same pixels.
  for (uint32_t& pixel : noise) pixel = 0xFF000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
  std::vector<uint32_t> white(ScreenCapture::kSectionPixels, 0xFFFFFFFFu);
  const std::vector<uint32_t>* sections[] = {&noise, &white};
  for (const std::vector<uint32_t>* section : sections) {
    ScreenCells cells{};
    ReduceSection(section->data(), cells);
    for (int r = 0; r < kScreenCellRows; ++r) {
      for (int c = 0; c < kScreenCellColumns; ++c) {
        // Cell edges come from integer division, so where the size does not divide evenly, cells
        // differ by one pixel; the reducer must use the same edges for the means to match.
        const int top = r * ScreenCapture::kSectionHeight / kScreenCellRows;
        const int bottom = (r + 1) * ScreenCapture::kSectionHeight / kScreenCellRows;
        const int left = c * ScreenCapture::kSectionWidth / kScreenCellColumns;
        const int right = (c + 1) * ScreenCapture::kSectionWidth / kScreenCellColumns;
        uint64_t sums[3] = {};
        for (int y = top; y < bottom; ++y)
          for (int x = left; x < right; ++x)
            for (int channel = 0; channel < 3; ++channel)
              sums[channel] += (*section)[y * ScreenCapture::kSectionWidth + x] >> (8 * channel) & 0xFF;
        const uint64_t count = static_cast<uint64_t>((bottom - top) * (right - left));
        // Each mean is truncated and packed back as opaque ARGB.
        const uint32_t mean = 0xFF000000u | static_cast<uint32_t>(sums[2] / count) << 16 |
                              static_cast<uint32_t>(sums[1] / count) << 8 | static_cast<uint32_t>(sums[0] / count);
        ASSERT_EQ(cells[r * kScreenCellColumns + c], mean) << c << "," << r;
      }
    }
  }
}

TEST(ScreenReducer, TheGridTakesCellsColumnByColumnAndRepeatsTheLastOneOutside) {
  ScreenCells cells{};
  for (int r = 0; r < kScreenCellRows; ++r)
    for (int c = 0; c < kScreenCellColumns; ++c)
      cells[r * kScreenCellColumns + c] = 0xFF000000u | static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(r) << 8 | 0x80;
  ScreenColours colours{};
  // The grid of 21 columns by 8 rows is larger than the 18 by 6 cells, so it crosses both edges.
  FillScreenColours(cells, 21, 8, colours);
  auto bgr = [](int c, int r) { return 0x800000u | static_cast<uint32_t>(r) << 8 | static_cast<uint32_t>(c); };
  EXPECT_EQ(colours[3 * 8 + 2], bgr(3, 2)) << "red to the low byte, blue to bits 16..23";
  EXPECT_EQ(colours[3 * 8 + 6], bgr(3, 5)) << "rows 6 and 7 repeat the column's last cell";
  EXPECT_EQ(colours[3 * 8 + 7], bgr(3, 5));
  for (int c = 18; c < 21; ++c) {
    for (int r = 0; r < 8; ++r) EXPECT_EQ(colours[c * 8 + r], bgr(17, 5)) << "column " << c << " row " << r;
  }
  ScreenColours none{};
  none.fill(7);
  // With no columns, the array keeps its prefilled 7s.
  FillScreenColours(cells, 0, 6, none);
  EXPECT_EQ(none[0], 7u) << "no columns: nothing filled";
}

}  // namespace
}  // namespace OrvaneTest
