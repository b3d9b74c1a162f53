/*
 * Draws the music patterns onto a 256 x 64 canvas. DrawMusicPattern turns brightness into a 0..255
 * level and picks by pattern number a plain fill, a band picture, per-column colours or a hue
 * wheel. Fixed colours are dimmed by Scale, while hue patterns pass the level to HueColour as the
 * HSV value. Rgb packs red in the low byte, and each wheel's per-pixel angles are computed once in
 * a function-local static.
 */
#include "lighting/music_patterns.h"

#include <cmath>

namespace Orvane {
namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kWhite = 16777215;
constexpr uint32_t kRed = 255;
constexpr uint32_t kOrange = 16639;
constexpr uint32_t kYellow = 65535;
constexpr uint32_t kGreen = 65280;
constexpr uint32_t kCyan = 16776960;
constexpr uint32_t kBlue = 16711680;
constexpr uint32_t kPurple = 16711744;
constexpr uint32_t kMagenta = 16711935;

// Indexed directly by patterns 0..8, so its order must match the pattern numbers.
constexpr std::array<uint32_t, 9> kSingleColours = {kBlack, kWhite, kRed, kOrange, kYellow,
                                                    kGreen, kCyan,  kBlue, kPurple};

struct Band {
  std::array<uint32_t, 6> colours;
  // How many of the colours are used; entries past it stay zero.
  int count;
};
// Patterns 9..14, the first colour at the bottom.
constexpr std::array<Band, 6> kBands = {{
    {{kGreen, kYellow, kRed}, 3},
    {{kGreen, kWhite, kRed}, 3},
    {{kBlue, kCyan, kWhite}, 3},
    {{kRed, kWhite, kBlue}, 3},
    {{kRed, kYellow, kGreen, kCyan, kBlue, kMagenta}, 6},
    {{kMagenta, kBlue, kCyan, kGreen, kYellow, kRed}, 6},
}};

constexpr double kColumnToDegrees = 1.4117647;
constexpr double kThird = 2.0933335;  // 120 degrees, as the pattern writes it

uint32_t Rgb(int red, int green, int blue) {
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16;
}

// trunc(b x 2.55) exactly: 100 gives 255.
int Level(int brightness) {
  if (brightness < 0) brightness = 0;
  // Integer division truncates: 50 gives 12750 / 100 = 127.
  return brightness * 255 / 100;
}

uint32_t Scale(uint32_t colour, int level) {
  // Each channel is multiplied by the level and shifted right by 8, so level 255 leaves a full
  // channel at 255 * 255 >> 8 = 254, never 255.
  const uint32_t r = (colour & 0xFF) * level >> 8;
  const uint32_t g = (colour >> 8 & 0xFF) * level >> 8;
  const uint32_t b = (colour >> 16 & 0xFF) * level >> 8;
  return r | g << 8 | b << 16;
}

// Pattern 15's colour at an angle position; pi is taken as 3.14 as drawn.
uint32_t WaveColour(double position) {
  const double a = (static_cast<double>(static_cast<int>(position) % 360) / 360.0) * 2.0 * 3.14;
  return Rgb(static_cast<int>((std::sin(a) + 1) * 127), static_cast<int>((std::sin(a - kThird) + 1) * 127),
             static_cast<int>((std::sin(a + kThird) + 1) * 127));
}

void Fill(MusicCanvas& canvas, uint32_t colour) { canvas.fill(colour); }

void DrawBand(const Band& band, int level, MusicCanvas& canvas) {
  const int k = band.count;
  std::array<uint32_t, 6> scaled{};
  for (int i = 0; i < k; ++i) scaled[i] = Scale(band.colours[i], level);
  for (int y = 1; y < kCanvasHeight; ++y) {
    // For k = 3, row 1 gives trunc(2.95) = 2, row 32 gives trunc(1.48) = 1 and row 63 gives 0, so
    // the last colour is at the top.
    const int index = static_cast<int>(k - k * y / 63.0);
    const uint32_t colour = scaled[index < k ? index : k - 1];
    for (int x = 0; x < kCanvasWidth; ++x) canvas[y * kCanvasWidth + x] = colour;
  }
  for (int x = 0; x < kCanvasWidth; ++x) {
    // Row 0 mirrors around column 128: x = 0 gives k, clamped to k - 1, falling to 0 at the middle
    // and rising again towards x = 255.
    int index = x <= 127 ? static_cast<int>(k - k * x / 128.0) : static_cast<int>((x - 128) * k / 128.0);
    if (index > k - 1) index = k - 1;
    canvas[x] = scaled[index];
  }
}

// Every pixel's wheel hue around the centre row, computed once.
struct WheelHues {
  // The angle about (128, centre_row) plus 180 lies in 0..360; truncating and taking mod 360 folds
  // 360 into 0.
  explicit WheelHues(int centre_row) {
    for (int y = 0; y < kCanvasHeight; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) {
        const double degrees = std::atan2(y - centre_row, x - 128) * 180.0 / 3.14159265358979323846;
        hue[y * kCanvasWidth + x] = static_cast<int16_t>(static_cast<int>(degrees + 180) % 360);
      }
    }
  }
  std::array<int16_t, kCanvasWidth * kCanvasHeight> hue{};
};

void DrawWheel(int centre_row, int offset, int value, MusicCanvas& canvas) {
  // Built on first use; any centre row other than 32 uses the 64 table.
  static const WheelHues centre32(32);
  static const WheelHues centre64(64);
  const WheelHues& wheel = centre_row == 32 ? centre32 : centre64;
  // One conversion per hue, then a look-up per pixel.
  std::array<uint32_t, 360> colours;
  // hue + offset can pass 360 or be negative; HueColour wraps it.
  for (int hue = 0; hue < 360; ++hue) colours[hue] = HueColour(hue + offset, value);
  for (size_t i = 0; i < canvas.size(); ++i) canvas[i] = colours[wheel.hue[i]];
}

template <class ColumnColour>
void DrawColumns(MusicCanvas& canvas, ColumnColour colour_of) {
  std::array<uint32_t, kCanvasWidth> row;
  for (int x = 0; x < kCanvasWidth; ++x) row[x] = colour_of(x);
  for (int y = 0; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) canvas[y * kCanvasWidth + x] = row[x];
  }
}

}  // namespace

uint32_t HueColour(int hue, int value) {
  // C++ modulo keeps the sign, so -30 stays -30 here and becomes 330 below.
  hue %= 360;
  if (hue < 0) hue += 360;
  const int region = hue / 60;
  // rest is the place within the 60-degree region on a 0..255 scale: hue 90 gives region 1 and
  // rest 30 * 255 / 60 = 127, so value 255 yields falling 128, rising 127 and the colour (128,
  // 255, 0).
  const int rest = (hue % 60) * 255 / 60;
  const int falling = value * (255 - rest) / 255;
  const int rising = value * rest / 255;
  switch (region) {
    case 0: return Rgb(value, rising, 0);
    case 1: return Rgb(falling, value, 0);
    case 2: return Rgb(0, value, rising);
    case 3: return Rgb(0, falling, value);
    case 4: return Rgb(rising, 0, value);
    default: return Rgb(value, 0, falling);
  }
}

bool PatternFollowsHue(int pattern) { return pattern >= 15 && pattern <= 20; }

void DrawMusicPattern(int pattern, int brightness, float hue_offset, MusicCanvas& canvas) {
  const int level = Level(brightness);
  const int offset = static_cast<int>(hue_offset);
  if (pattern >= 0 && pattern <= 8) {
    Fill(canvas, Scale(kSingleColours[pattern], level));
  } else if (pattern >= 9 && pattern <= 14) {
    DrawBand(kBands[pattern - 9], level, canvas);
  } else if (pattern == 15) {
    DrawColumns(canvas, [&](int x) { return Scale(WaveColour(x * kColumnToDegrees - hue_offset), level); });
  } else if (pattern == 16) {
    DrawColumns(canvas, [&](int x) { return HueColour((256 - x + offset) % 360, level); });
  } else if (pattern == 17 || pattern == 18) {
    DrawWheel(pattern == 17 ? 32 : 64, offset, level, canvas);
  } else if (pattern == 19) {
    Fill(canvas, HueColour(offset, level));
  } else if (pattern == 20) {
    Fill(canvas, Scale(WaveColour(kColumnToDegrees - hue_offset), level));
  } else {
    Fill(canvas, kBlack);
  }
}

}  // namespace Orvane
