/*
 * Builds the keyboard view's preview frames. After clamping the brightness level, it returns no
 * frames for a steady keyboard at full light and one uniform byte per key for a dimmer steady one.
 * An effect with speed but no direction gets a cosine breathing cycle. An effect with speed and a
 * direction gets a band swept along the key centres' x or y.
 */
#include "app/pages/light_preview.h"

#include <algorithm>
#include <cmath>

#include "app/pages/light_effect.h"

namespace Orvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Light 0..1 of the animation, scaled by the brightness 0..1.
uint8_t Level(double light, double brightness) {
  // Maps light 0..1 onto kPreviewFloor..255 and then scales by brightness: light 0.5 at brightness
  // 1 gives 48 + 0.5 * 207 = 151.5, rounded to 152.
  return static_cast<uint8_t>(std::lround((kPreviewFloor + light * (255 - kPreviewFloor)) * brightness));
}

}  // namespace

std::vector<uint8_t> PreviewFrames(const std::vector<Velum::CRect>& keys, int32_t config_func, bool towards_start,
                                   double level) {
  level = std::clamp(level, 0.0, 1.0);
  if (keys.empty()) return {};
  if (!(config_func & EffectFlag::kSpeed)) {
    if (level >= 1.0) return {};
    // This path skips kPreviewFloor, so level 0.5 gives lround(127.5) = 128 for every key.
    return std::vector<uint8_t>(keys.size(), static_cast<uint8_t>(std::lround(255 * level)));
  }
  const bool sweep_x = config_func & EffectFlag::kLeftRight;
  const bool sweep_y = !sweep_x && (config_func & EffectFlag::kUpDown);
  std::vector<uint8_t> frames(keys.size() * kPreviewFrames);
  if (!sweep_x && !sweep_y) {
    for (int f = 0; f < kPreviewFrames; ++f) {
      // Frame 0 is dark (cos 1), and frame 24 of 48 is the peak (cos -1).
      const uint8_t light = Level(0.5 - 0.5 * std::cos(2 * kPi * f / kPreviewFrames), level);
      std::fill_n(frames.begin() + static_cast<long>(f * keys.size()), keys.size(), light);
    }
    return frames;
  }
  // Where each key lies along the sweep, 0..1.
  auto along = [&](const Velum::CRect& r) { return sweep_x ? r.CenterPoint().x : r.CenterPoint().y; };
  int low = along(keys.front());
  int high = low;
  for (const Velum::CRect& r : keys) {
    low = std::min(low, along(r));
    high = std::max(high, along(r));
  }
  // The span is at least 1, so keys that all share one centre do not divide by zero.
  const double span = std::max(1, high - low);
  for (int f = 0; f < kPreviewFrames; ++f) {
    const double phase = static_cast<double>(f) / kPreviewFrames;
    for (size_t i = 0; i < keys.size(); ++i) {
      double position = (along(keys[i]) - low) / span;
      if (towards_start) position = 1.0 - position;
      // A soft band one third of the keyboard wide, travelling once per cycle.
      const double distance = std::fabs(std::remainder(position - phase, 1.0));
      frames[f * keys.size() + i] = Level(std::max(0.0, 1.0 - distance * 3), level);
    }
  }
  return frames;
}

}  // namespace Orvane
