// SimKeyLights: the colour of every key of the simulated keyboard at a moment,
// worked out from what its firmware decoded.
//
// The firmware's own animations are unknown, so the moving effects are drawn
// simply and plausibly from the decoded mode, colour, brightness, speed and
// direction:
//
// | source   | picture                                                          |
// |----------|------------------------------------------------------------------|
// | kOff     | every key black (the keyboard was told nothing yet)              |
// | kEffect  | the effect's animation (table in the .cpp), scaled by brightness |
// | kPerKey  | the custom colour set; keys without a colour stay black          |
// | kStream  | the last complete stream frame at each key's LED                 |
// | kMusic   | a level bar from the left, in the music colour                   |
//
// Pure: no window, no clock (time is passed in), no simulator lock.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "files/layout_model.h"
#include "sim/sim_firmware.h"

namespace Orvane {

enum class SimLightSource { kOff, kEffect, kPerKey, kStream, kMusic };

// One key as the picture places it.
struct SimKeyPlace {
  uint32_t code = 0;  // key code (the HID usage)
  int led = -1;       // LED index from the layout, -1 when it has none
  double x = 0;       // centre across the keyboard, 0 (left) .. 1 (right)
  double y = 0;       // centre down the keyboard, 0 (top) .. 1 (bottom)
};

// What the window knows besides the firmware state.
struct SimLightInputs {
  SimLightSource source = SimLightSource::kOff;
  int64_t now_ms = 0;                      // any monotonic clock
  std::map<uint32_t, int64_t> pressed_at;  // key code -> when it was last pressed (reactive effects)
};

// The config_func of the effect `mode` in the layout, 0 when it lists none.
int32_t EffectAttribute(const LayoutModel& layout, int mode);

// The colour (0x00BBGGRR) of each key, in the order of `keys`.
std::vector<uint32_t> SimKeyColours(const SimFirmwareState& state, const LayoutModel& layout,
                                    const std::vector<SimKeyPlace>& keys, const SimLightInputs& inputs);

// A colour of the rainbow, hue 0..1 (wraps), full saturation.
uint32_t RainbowColour(double hue);

}  // namespace Orvane
