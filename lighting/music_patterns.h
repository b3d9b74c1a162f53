// The pictures of the music lighting: the 256 x 64 canvas and the patterns
// its columns and background are drawn with.
//
// | pattern | picture                                                           |
// |---------|-------------------------------------------------------------------|
// | 0..8    | one colour: black, white, red, orange, yellow, green, cyan, blue, |
// |         | purple                                                            |
// | 9..14   | band pictures (below): 9 green yellow red, 10 green white red,    |
// |         | 11 blue cyan white, 12 red white blue, 13 red yellow green cyan   |
// |         | blue magenta, 14 magenta blue cyan green yellow red               |
// | 15      | per column x: a = ((trunc(1.4117647 x - hue) mod 360) / 360) 2 pi |
// |         | with pi as 3.14; red (sin a + 1) 127, green (sin(a - 2.0933335)   |
// |         | + 1) 127, blue (sin(a + 2.0933335) + 1) 127                       |
// | 16      | per column x: hue (256 - x + hue offset) mod 360                  |
// | 17, 18  | colour wheel around (128, 32) or (128, 64): hue of the pixel's    |
// |         | angle (atan2 in degrees + 180, truncated, mod 360) + hue offset   |
// | 19      | one colour: the hue offset                                        |
// | 20      | one colour: pattern 15's colour for x = 1                         |
// | other   | black                                                             |
//
// A band picture of k colours: rows 1..63 take colour trunc(k - k y / 63), so
// that the first colour is at the bottom; row 0 is a bar from the middle,
// trunc(k - k x / 128) (at most k - 1) for x <= 127 and trunc((x - 128) k / 128)
// for x >= 128. Brightness b (0..100) scales every channel by trunc(2.55 b) / 256;
// the hue patterns (16 to 19) take trunc(2.55 b) as their HSV value instead.
// Colours are 0x00BBGGRR. Pure functions, no allocation.
#pragma once

#include <array>
#include <cstdint>

namespace Orvane {

inline constexpr int kCanvasWidth = 256;
inline constexpr int kCanvasHeight = 64;
// Pixels row by row from the top: [y * kCanvasWidth + x], 0x00BBGGRR.
using MusicCanvas = std::array<uint32_t, kCanvasWidth * kCanvasHeight>;

inline constexpr int kPatternCount = 21;  // patterns 0..20

// The colour of a hue (degrees, any integer) at full saturation and the HSV
// value 0..255, by integer arithmetic; hue 0 is red.
uint32_t HueColour(int hue, int value);

// Fills the canvas with the pattern at the brightness (0..100); `hue_offset`
// is the animation's hue in degrees.
void DrawMusicPattern(int pattern, int brightness, float hue_offset, MusicCanvas& canvas);

// Whether the pattern changes with the hue offset (it must be drawn again
// each frame).
bool PatternFollowsHue(int pattern);

}  // namespace Orvane
