#include "app/pages/light_preview.h"

#include <algorithm>
#include <cmath>

#include "app/pages/light_effect.h"

namespace Orvane {
namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t Level(double light) {  // light 0..1
  return static_cast<uint8_t>(kPreviewFloor + std::lround(light * (255 - kPreviewFloor)));
}

}  // namespace

std::vector<uint8_t> PreviewFrames(const std::vector<Velum::CRect>& keys, int32_t config_func, bool towards_start) {
  if (keys.empty() || !(config_func & EffectFlag::kSpeed)) return {};
  const bool sweep_x = config_func & EffectFlag::kLeftRight;
  const bool sweep_y = !sweep_x && (config_func & EffectFlag::kUpDown);
  std::vector<uint8_t> frames(keys.size() * kPreviewFrames);
  if (!sweep_x && !sweep_y) {
    for (int f = 0; f < kPreviewFrames; ++f) {
      const uint8_t level = Level(0.5 - 0.5 * std::cos(2 * kPi * f / kPreviewFrames));
      std::fill_n(frames.begin() + static_cast<long>(f * keys.size()), keys.size(), level);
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
  const double span = std::max(1, high - low);
  for (int f = 0; f < kPreviewFrames; ++f) {
    const double phase = static_cast<double>(f) / kPreviewFrames;
    for (size_t i = 0; i < keys.size(); ++i) {
      double position = (along(keys[i]) - low) / span;
      if (towards_start) position = 1.0 - position;
      // A soft band one third of the keyboard wide, travelling once per cycle.
      const double distance = std::fabs(std::remainder(position - phase, 1.0));
      frames[f * keys.size() + i] = Level(std::max(0.0, 1.0 - distance * 3));
    }
  }
  return frames;
}

}  // namespace Orvane
