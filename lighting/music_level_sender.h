// MusicLevelSender: the loudness level a keyboard animates its own music
// effect with (family B, and the level report of any model).
//
// The samples captured since the last report make its block; the level is
// the magnitude of the block's sample ten places before its end, as a 16-bit
// sample, shifted right by 8 (0..128), times the gain, at most 255. A report
// with no samples since the last one has level 0. A block shorter than ten
// samples takes the tenth-last sample of the sound heard so far.
//
// Pure: no clock, no thread, no allocation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Orvane {

class MusicLevelSender {
 public:
  static constexpr size_t kFromEnd = 10;

  // Interleaved samples (-1..1) as captured.
  void OnSamples(const float* samples, size_t count);
  // The level of the block since the last call, which ends that block.
  uint8_t TakeLevel(double gain);
  // Forgets what was heard (a new run).
  void Reset();

  // A float sample as a 16-bit one: scaled by 32768, rounded, clamped.
  static int16_t ToSample16(float sample);

 private:
  std::array<int16_t, kFromEnd> last_{};  // the last ten samples, oldest at next_
  size_t next_ = 0;
  size_t heard_ = 0;                      // samples heard, up to kFromEnd
  bool fresh_ = false;                    // samples came since the last level
};

}  // namespace Orvane
