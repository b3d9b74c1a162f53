// The pictures the music lighting draws with: every pattern as a golden
// picture, and the colours the patterns are made of.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "lighting/lighting_test_support.h"
#include "lighting/music_patterns.h"
#include "ui/support/golden.h"

namespace OrvaneTest {
namespace {

using Orvane::DrawMusicPattern;
using Orvane::HueColour;
using Orvane::kCanvasWidth;
using Orvane::MusicCanvas;

// Canvas pixels are stored row after row, kCanvasWidth to a row.
uint32_t At(const MusicCanvas& canvas, int x, int y) { return canvas[y * kCanvasWidth + x]; }

// Every pattern is drawn at brightness 100 and hue 40 and compared with its own numbered golden
// picture.
TEST(MusicPatterns, EveryPatternDrawsItsPicture) {
  auto canvas = std::make_unique<MusicCanvas>();
  for (int pattern = 0; pattern < Orvane::kPatternCount; ++pattern) {
    SCOPED_TRACE(pattern);
    DrawMusicPattern(pattern, 100, 40.0f, *canvas);
    cairo_surface_t* picture = CanvasPicture(*canvas);
    char name[32];
    std::snprintf(name, sizeof name, "pattern_%02d.png", pattern);
    VelumTest::ExpectGolden(GoldenFolder(), picture, name);
    cairo_surface_destroy(picture);
  }
}

// Colours are 0x00BBGGRR. Brightness scales channels with a division by 256: full red is 255 x 255
// / 256 = 254 (0xFE), and brightness 50 gives 127, then 126 (0x7E). The one-hue pattern instead
// reaches 255, and at 40 its value is trunc(40 x 2.55) = 102 (0x66). Pattern 21 draws black.
TEST(MusicPatterns, PixelsHaveThePatternsColoursAtTheirBrightness) {
  const struct {
    int pattern, brightness;
    float hue;
    int x, y;
    uint32_t colour;  // 0x00BBGGRR
    const char* what;
  } cases[] = {
      {0, 100, 0, 10, 10, 0x000000, "black"},
      {2, 100, 0, 10, 10, 0x0000FE, "red: 255 x 255 / 256"},
      {1, 50, 0, 200, 40, 0x7E7E7E, "white at half: 255 x 127 / 256"},
      {8, 100, 0, 0, 0, 0xFE003F, "purple"},
      {9, 100, 0, 100, 63, 0x00FE00, "band: green at the bottom"},
      {9, 100, 0, 100, 32, 0x00FEFE, "band: yellow in the middle"},
      {9, 100, 0, 100, 1, 0x0000FE, "band: red at the top"},
      {9, 100, 0, 127, 0, 0x00FE00, "bar row: green in the middle"},
      {9, 100, 0, 128, 0, 0x00FE00, "bar row: green right of the middle"},
      {9, 100, 0, 0, 0, 0x0000FE, "bar row: red at the left end"},
      {9, 100, 0, 255, 0, 0x0000FE, "bar row: red at the right end"},
      {13, 100, 0, 5, 63, 0x0000FE, "six bands: red at the bottom"},
      {14, 100, 0, 5, 63, 0xFE00FE, "six bands: magenta at the bottom"},
      {19, 100, 120, 9, 9, 0x00FF00, "one hue: green"},
      {19, 40, 240, 9, 9, 0x660000, "one hue: blue at value trunc(40 x 2.55)"},
      {17, 100, 0, 0, 32, 0x0000FF, "wheel: left of the centre is hue 0"},
      {17, 100, 0, 255, 32, 0xFFFF00, "wheel: right of the centre is hue 180"},
      {17, 100, 60, 255, 32, 0xFF0000, "wheel: turned by the hue"},
      {16, 100, 0, 136, 5, 0x00FF00, "columns: hue 256 - x"},
      {21, 100, 0, 3, 3, 0x000000, "unknown pattern: black"},
  };
  // One canvas is redrawn for each case.
  auto canvas = std::make_unique<MusicCanvas>();
  for (const auto& c : cases) {
    DrawMusicPattern(c.pattern, c.brightness, c.hue, *canvas);
    EXPECT_EQ(At(*canvas, c.x, c.y), c.colour) << c.what;
  }
}

// Hue is in degrees and wraps both ways: 360 gives the same red as 0, and -60 the same magenta as
// 300. At hue 30 and value 128, red is the value and green about half of it, 0x3F.
TEST(MusicPatterns, HuesTurnFromRedThroughTheColourWheel) {
  const struct {
    int hue, value;
    uint32_t colour;
  } cases[] = {
      {0, 255, 0x0000FF},   {60, 255, 0x00FFFF},  {120, 255, 0x00FF00}, {180, 255, 0xFFFF00},
      {240, 255, 0xFF0000}, {300, 255, 0xFF00FF}, {360, 255, 0x0000FF}, {-60, 255, 0xFF00FF},
      {30, 128, 0x003F80},  {90, 255, 0x00FF80},  {0, 0, 0x000000},
  };
  for (const auto& c : cases) EXPECT_EQ(HueColour(c.hue, c.value), c.colour) << "hue " << c.hue << " value " << c.value;
}

}  // namespace
}  // namespace OrvaneTest
