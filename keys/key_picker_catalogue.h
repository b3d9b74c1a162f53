// The built-in items of the key function picker: the eighteen consumer
// functions of the icon row and the 104 keys of a full-size keyboard, in the
// order the picker lists them (row by row, left to right), with their cells in
// picker coordinates (903 × 236 pixels in all). Constant data.
#pragma once

#include <span>

namespace Orvane {

struct PickerItem {
  const char16_t* label;  // text drawn on a key cell; empty for the icon row
  int code;               // key code 4..231, or internal function code 232..249
  const char16_t* icon;   // icon file for the icon row; null for key cells
  int left, top, right, bottom;
};

inline constexpr int kPickerItemCount = 122;
inline constexpr int kPickerWidth = 903;
inline constexpr int kPickerHeight = 236;

std::span<const PickerItem> PickerCatalogue();

}  // namespace Orvane
