// What an effect row means to the light page: its attribute bits, the
// direction values of the two protocol families, the area colours packed into
// the row, and the reading of a colour number the user typed.
//
// Pure functions, no window and no store: the page and its tests share them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "store/store_records.h"

namespace Orvane {

// config_func: which controls an effect has.
namespace EffectFlag {
inline constexpr int32_t kBrightness = 0x0001;      // slider 75
inline constexpr int32_t kSpeed = 0x0002;           // slider 77
inline constexpr int32_t kLeftRight = 0x0004;       // buttons 79, 80
inline constexpr int32_t kUpDown = 0x0008;          // buttons 81, 82
inline constexpr int32_t kColourSliders = 0x0010;   // sliders 120..122 with edits 123..125
inline constexpr int32_t kColourButton = 0x0020;    // colour button 112 and the colourful box 113
inline constexpr int32_t kPalette1 = 0x0040;        // buttons 84..91
inline constexpr int32_t kPalette2 = 0x0080;        // buttons 93..100
inline constexpr int32_t kPalette3 = 0x1000;        // buttons 102..109
inline constexpr int32_t kPerKey = 0x0100;          // per-key painting
inline constexpr int32_t kMusic = 0x0200;           // music lighting
inline constexpr int32_t kScreen = 0x0400;          // screen lighting
inline constexpr int32_t kAreas = 0x0800;           // six area colours
// Effects that offer a free colour: the wheel and the ready colours show for them.
inline constexpr int32_t kFreeColour = kColourSliders | kColourButton | kPerKey;
}  // namespace EffectFlag

// Colours (0x00BBGGRR) by name.
namespace NamedColour {
inline constexpr uint32_t kBlack = 0;
inline constexpr uint32_t kRed = 255;
inline constexpr uint32_t kGreen = 65280;
inline constexpr uint32_t kBlue = 16711680;
inline constexpr uint32_t kYellow = 65535;
inline constexpr uint32_t kMagenta = 16711935;
inline constexpr uint32_t kCyan = 16776960;
inline constexpr uint32_t kWhite = 16777215;
// The palettes' colours by colour index; palettes 1 and 3 show the colourful
// setting in place of index 0.
inline constexpr std::array<uint32_t, 8> kPaletteColours = {kBlack,  kRed,     kGreen, kBlue,
                                                           kYellow, kMagenta, kCyan,  kWhite};
}  // namespace NamedColour

// The list leaves out, over a wireless connection (mode 1 or 2), an effect
// whose attribute is exactly the music flag: the receiver carries no music.
bool ListedOver(int32_t config_func, int connection_mode);

// The language text an effect row's name stands for: the name is the text's
// number. 0 when the name is no such number (then it is shown as it stands).
int EffectNameText(std::u16string_view name);

// Choosing the effect sends it, unless music or screen lighting drives the
// keyboard instead (a per-key effect is always sent).
bool SendsEffect(int32_t config_func);

// Direction values. Family A stores 0 for left and 1 for right, family B 1
// and 2; both store 2 for up and 1 for down.
struct DirectionValues {
  int32_t left = 0;
  int32_t right = 1;
};
DirectionValues LeftRightValues(bool family_a);
inline constexpr int32_t kDirectionUp = 2;
inline constexpr int32_t kDirectionDown = 1;

// ---- Area colours ----
// Six areas, each an index 0..6 into its seven colours, kept as nibbles of
// the effect row. Areas 1 and 6 share the high nibble of `speed` (the
// keyboard reads one value for both); the low nibble of `speed` keeps the
// effect's speed.
inline constexpr int kAreaCount = 6;
inline constexpr int kAreaColours = 7;
int AreaIndex(const LightRecord& row, int area);               // area 1..6; 0..15 as stored
void SetAreaIndex(LightRecord& row, int area, int index);       // other nibbles kept
// The colours of an area's buttons (area 1..6).
const std::array<uint32_t, kAreaColours>& AreaColours(int area);

// ---- Typed colour numbers ----
// A colour component typed into an edit: decimal digits, anything else reads
// 0; clamped to 0..255. Leading and trailing spaces are ignored.
int ColourComponent(std::u16string_view text);

// Red, green and blue of a 0x00BBGGRR colour, and back.
inline int RedOf(uint32_t colour) { return static_cast<int>(colour & 0xFF); }
inline int GreenOf(uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
inline int BlueOf(uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
inline uint32_t ColourOf(int red, int green, int blue) {
  return static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
         static_cast<uint32_t>(blue & 0xFF) << 16;
}

}  // namespace Orvane
