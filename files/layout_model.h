// LayoutModel: what a keyboard's layout file says, as plain records.
//
// Filled by LayoutLoader, read by the pages (lighting limits and effects, the
// key grid) and by the keyboard protocol (the two key index maps). Owned by the
// window thread together with its DeviceCatalogue; other threads take copies.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orvane {

// One `info` of the layout's `light` element.
struct LightEffectEntry {
  std::u16string name;    // decimal id of the effect's name text
  int32_t mode = 0;       // the keyboard's effect number
  int32_t attribute = 0;  // which controls the effect has (config_func)
};

// Key code to key index, ordered by code.
using KeyIndexMap = std::map<int32_t, int32_t>;

inline constexpr int kKeyGridRows = 8;
inline constexpr int kKeyGridColumns = 32;
inline constexpr uint8_t kNoKey = 0xFF;  // an empty grid cell
using KeyGrid = std::array<std::array<uint8_t, kKeyGridColumns>, kKeyGridRows>;

inline KeyGrid EmptyKeyGrid() {
  KeyGrid grid;
  for (auto& row : grid) row.fill(kNoKey);
  return grid;
}

// Bits of the change mask: which pages and keyboard views a model has.
inline constexpr uint32_t kChangeCustomKey = 0x01;  // custom key page and its view (tab 1)
inline constexpr uint32_t kChangeMacro = 0x02;      // macro page (tab 2)
inline constexpr uint32_t kChangeLight = 0x04;      // light page and its view (tab 3)
inline constexpr uint32_t kChangeConfig = 0x40;     // the config page's keyboard view
inline constexpr uint32_t kInitialChangeMask = 0x7F;

struct LayoutModel {
  uint32_t change_mask = kInitialChangeMask;  // set by `menu`; read by worker command 5
  int32_t sleep_time = 0;                     // read from `function`; nothing consults it

  std::u16string firmware_version;  // shown nowhere; with the file it makes the button visible
  std::u16string firmware_file;
  std::u16string firmware_url;      // update address of the firmware; emptied at every load

  bool rgb_keyboard = false;        // the first music layer starts in foreground mode 17
  int32_t default_mode = 0;
  int32_t default_brightness = 0;
  int32_t default_speed = 0;
  int32_t brightness_max = 4;       // upper limit of the brightness slider
  int32_t speed_max = 4;            // upper limit of the speed slider
  std::vector<LightEffectEntry> effects;

  KeyGrid key_grid = EmptyKeyGrid();  // [row][column] key codes, kNoKey where none
  int32_t row_count = 0;              // rows and columns of the grid in use
  int32_t col_count = 0;
  KeyIndexMap key_index_map;          // assignment map (key map download)
  KeyIndexMap light_index_map;        // LED index of each key (per-key colour reports)
};

}  // namespace Orvane
