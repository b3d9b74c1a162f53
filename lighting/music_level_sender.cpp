/*
 * Keeps the last kFromEnd samples, as 16-bit values, in a ring that OnSamples fills and flags as
 * fresh. TakeLevel unrolls the ring oldest first for MusicLevel and clears the flag, so each batch
 * of samples yields one level, and 0 until ten samples were heard. Reset starts over.
 */
#include "lighting/music_level_sender.h"

#include <algorithm>
#include <cmath>

#include "device/keyboard_reports.h"

namespace Orvane {

int16_t MusicLevelSender::ToSample16(float sample) {
  const float scaled = std::nearbyint(sample * 32768.0f);
  if (!(scaled > -32768.0f)) return -32768;  // also NaN
  // 1.0 scales to 32768, one past the int16 range, so it lands here as 32767.
  if (scaled > 32767.0f) return 32767;
  return static_cast<int16_t>(scaled);
}

void MusicLevelSender::OnSamples(const float* samples, size_t count) {
  if (samples == nullptr || count == 0) return;
  // Only the last ten matter.
  const size_t first = count > kFromEnd ? count - kFromEnd : 0;
  for (size_t i = first; i < count; ++i) {
    last_[next_] = ToSample16(samples[i]);
    next_ = (next_ + 1) % kFromEnd;
  }
  heard_ = std::min(kFromEnd, heard_ + (count - first));
  fresh_ = true;
}

uint8_t MusicLevelSender::TakeLevel(double gain) {
  if (!fresh_ || heard_ < kFromEnd) {
    fresh_ = false;
    return 0;
  }
  fresh_ = false;
  // last_[next_] is the tenth-last sample.
  std::array<int16_t, kFromEnd> block;
  for (size_t i = 0; i < kFromEnd; ++i) block[i] = last_[(next_ + i) % kFromEnd];
  return MusicLevel(block.data(), block.size(), gain);
}

void MusicLevelSender::Reset() {
  last_.fill(0);
  next_ = 0;
  heard_ = 0;
  fresh_ = false;
}

}  // namespace Orvane
