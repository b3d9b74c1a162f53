/*
 * Computes each simulated key's colour for one moment. The Off, PerKey, Stream and Music sources
 * take colours straight from the firmware state. The Effect source picks a base colour (a fixed
 * colour, or -1 for the rainbow) and a motion from the effect row, computes a 0..1 level for each
 * key from its position, the clock and the key presses, then scales the colour by brightness times
 * that level. Nothing is kept between calls, so the same inputs always draw the same picture.
 */
#include "app/sim_key_lights.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/pages/light_effect.h"
#include "device/keyboard_reports.h"

namespace Orvane {
namespace {

// How each of the keyboard's effect numbers moves here.
//
// | mode | effect        | drawn as                                               |
// |------|---------------|--------------------------------------------------------|
// | 1    | wave          | a band of the colour (or the rainbow) moving sideways  |
// | 2    | breathing     | the colour swelling and fading together                |
// | 3    | spectrum      | every key through the rainbow together                 |
// | 5    | ripple        | a ring spreading from each pressed key                 |
// | 6, 9 | starlight ... | keys twinkling one by one                              |
// | 7    | rain          | drops running down the columns                         |
// | 8    | flow          | the wave, diagonally                                   |
// | 10   | reactive      | a pressed key lit, fading out                          |
// | else | static        | the colour, still                                      |
enum class Motion { kStill, kWave, kBreathing, kSpectrum, kRipple, kTwinkle, kRain, kFlow, kReactive };

Motion MotionOf(int mode) {
  switch (mode) {
    case 1: return Motion::kWave;
    case 2: return Motion::kBreathing;
    case 3: return Motion::kSpectrum;
    case 5: return Motion::kRipple;
    case 6:
    case 9: return Motion::kTwinkle;
    case 7: return Motion::kRain;
    case 8: return Motion::kFlow;
    case 10: return Motion::kReactive;
    default: return Motion::kStill;
  }
}

constexpr int32_t kAnyColour =
    EffectFlag::kPalette1 | EffectFlag::kPalette2 | EffectFlag::kPalette3 | EffectFlag::kColourButton |
    EffectFlag::kColourSliders;

uint32_t Scale(uint32_t colour, double factor) {
  factor = std::clamp(factor, 0.0, 1.0);
  // Each byte is scaled and rounded, and the top byte is dropped: 0x80 at factor 0.5 becomes 0x40.
  auto part = [&](int shift) { return static_cast<uint32_t>(std::lround(((colour >> shift) & 0xFF) * factor)) << shift; };
  return part(0) | part(8) | part(16);
}

// Wraps negative values too: -0.25 gives 0.75, so leftward phases stay in range.
double Fraction(double value) { return value - std::floor(value); }

// A stable pseudo-random 0..1 for a key code (no state, so pictures repeat).
double KeyHash(uint32_t code, uint32_t salt) {
  uint32_t h = code * 2654435761u ^ salt * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits over 65536 give a value in [0, 1).
  return (h & 0xFFFF) / 65536.0;
}

// The colour a palette index stands for; nullopt-like: -1 for the colourful setting.
int64_t PaletteColour(int index, int32_t attribute) {
  // Index 0 is the colourful setting unless the effect uses palette 2. An out-of-range index gives
  // white.
  if (index == 0 && (attribute & EffectFlag::kPalette2) == 0) return -1;
  if (index < 0 || index >= static_cast<int>(NamedColour::kPaletteColours.size())) return NamedColour::kWhite;
  return NamedColour::kPaletteColours[static_cast<size_t>(index)];
}

}  // namespace

// The first effect with this number; 0 when none matches, so no colour flags are set.
int32_t EffectAttribute(const LayoutModel& layout, int mode) {
  for (const LightEffectEntry& effect : layout.effects) {
    if (effect.mode == mode) return effect.attribute;
  }
  return 0;
}

// The hue wraps, and each sixth is one sector. For example, hue 0.25 gives h 1.5, sector 1, x 0.5,
// and so r 128, g 255, b 0.
uint32_t RainbowColour(double hue) {
  const double h = Fraction(hue) * 6.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    case 4: r = x; b = 1; break;
    default: r = 1; b = x; break;
  }
  return ColourOf(static_cast<int>(std::lround(r * 255)), static_cast<int>(std::lround(g * 255)),
                  static_cast<int>(std::lround(b * 255)));
}

std::vector<uint32_t> SimKeyColours(const SimFirmwareState& state, const LayoutModel& layout,
                                    const std::vector<SimKeyPlace>& keys, const SimLightInputs& inputs) {
  std::vector<uint32_t> colours(keys.size(), 0);
  const SimLighting& light = state.lighting;
  switch (inputs.source) {
    case SimLightSource::kOff:
      return colours;
    case SimLightSource::kPerKey:
      for (size_t i = 0; i < keys.size(); ++i) colours[i] = state.CustomColour(keys[i].led).value_or(0);
      return colours;
    case SimLightSource::kStream:
      for (size_t i = 0; i < keys.size(); ++i) colours[i] = state.FrameColour(keys[i].led);
      return colours;
    case SimLightSource::kMusic: {
      // Capped at 128, so level is 0..1 and keys with x above it stay dark; music level 64 lights
      // keys with x up to 0.5.
      const double level = std::min(state.music_level, 128) / 128.0;
      const int64_t colour = PaletteColour(state.music_colour_index, 0);
      for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].x > level) continue;
        colours[i] = colour < 0 ? RainbowColour(keys[i].x) : static_cast<uint32_t>(colour);
      }
      return colours;
    }
    case SimLightSource::kEffect:
      break;
  }

  const int32_t attribute = EffectAttribute(layout, light.mode);
  // max(1, ...) avoids division by zero when a layout has no brightness limit.
  const double brightness = std::clamp(light.brightness / static_cast<double>(std::max(1, layout.brightness_max)), 0.0, 1.0);
  // Speed 1 is slow, the layout's maximum fast: a cycle of 6 s down to 1 s.
  const double period_ms = 6000.0 / std::clamp(light.speed, 1, std::max(1, layout.speed_max));
  const double phase = inputs.now_ms / period_ms;

  // The effect's own colour; -1 for the rainbow.
  int64_t base = -1;
  // This effect shows its stored colour even when the colourful flag is set.
  if (light.mode == kColourInDirectionMode) {
    base = light.colour;
  } else if (light.colourful) {
    base = -1;
  } else if ((attribute & kAnyColour) != 0) {
    base = PaletteColour(light.colour_index, attribute);
  }
  const Motion motion = MotionOf(light.mode);
  // Only direction 2 reverses the wave's sign; every other value moves the other way.
  const bool rightwards = light.direction == 2;

  for (size_t i = 0; i < keys.size(); ++i) {
    const SimKeyPlace& key = keys[i];
    double hue_at = key.x;   // where the key sits in the rainbow
    double level = 1.0;      // how lit the key is now
    switch (motion) {
      case Motion::kStill:
        break;
      case Motion::kWave:
      case Motion::kFlow: {
        const double along = motion == Motion::kFlow ? (key.x + key.y) / 2 : key.x;
        hue_at = along + (rightwards ? -phase : phase);
        // A coloured wave swings between 20% and full brightness; a rainbow wave stays fully lit
        // and moves its hues instead.
        if (base >= 0) level = 0.2 + 0.8 * (0.5 + 0.5 * std::sin(2 * std::numbers::pi * hue_at));
        break;
      }
      case Motion::kBreathing:
        // Dark at the start of each cycle and fully lit halfway through it.
        level = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase);
        break;
      case Motion::kSpectrum:
        hue_at = phase;
        break;
      case Motion::kTwinkle: {
        const double wave = std::sin(2 * std::numbers::pi * (phase + KeyHash(key.code, 1)));
        // The sixth power narrows each peak to a short flash, and the per-key hash offsets the
        // keys' flashes in time.
        level = std::pow(std::max(0.0, wave), 6);
        break;
      }
      case Motion::kRain: {
        // Keys whose x rounds to the same fortieth share one hash, so the keys in a column fall
        // together; a key is lit within 0.25 of the drop.
        const double drop = Fraction(phase + KeyHash(static_cast<uint32_t>(std::lround(key.x * 40)), 2));
        level = std::max(0.0, 1.0 - std::fabs(key.y - drop) * 4);
        break;
      }
      case Motion::kReactive:
      case Motion::kRipple: {
        level = 0;
        for (const auto& [code, at] : inputs.pressed_at) {
          // Age is measured in cycles, so presses in the future or older than one cycle are
          // ignored.
          const double age = (inputs.now_ms - at) / period_ms;
          if (age < 0 || age > 1) continue;
          if (motion == Motion::kReactive) {
            // Only the key's own presses count, and the freshest one gives the most light.
            if (code == key.code) level = std::max(level, 1.0 - age);
            continue;
          }
          const auto origin = std::find_if(keys.begin(), keys.end(), [&](const SimKeyPlace& k) { return k.code == code; });
          if (origin == keys.end()) continue;
          // Vertical distance counts a third, which widens the ring along rows.
          const double distance = std::hypot(key.x - origin->x, (key.y - origin->y) / 3);
          // The ring's radius grows by 0.6 per cycle, lighting keys within 0.1 of it and fading as
          // it ages; the strongest press wins.
          level = std::max(level, std::max(0.0, 1.0 - std::fabs(distance - age * 0.6) * 10) * (1.0 - age));
        }
        break;
      }
    }
    const uint32_t colour = base < 0 ? RainbowColour(hue_at) : static_cast<uint32_t>(base);
    colours[i] = Scale(colour, brightness * level);
  }
  return colours;
}

}  // namespace Orvane
