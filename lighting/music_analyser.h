// MusicAnalyser: the spectrum picture of the music lighting (family A).
//
// The sound goes into a ring of 512 samples; each frame the spectrum is
// taken from it, and a 256 x 64 canvas is drawn whose columns rise with the
// loudness of their frequency band, in the foreground pattern, over the
// background pattern.
//
// AddBuffer, for a buffer of F frames: for k = 0 .. ceil(F / 4) - 1 the four
//   floats at 4k .. 4k + 3 (those past the buffer's end count as 0) give
//   (sum / 4) x 2 x amplitude, which goes into the ring twice (the oldest two
//   samples leave).
// Update (one frame of the spectrum):
//   1. level[i] x= decay / 100.
//   2. The ring (oldest first); its first 256 samples times the window table
//      (1 Hann (1 - cos x) / 2, 2 Hamming 0.54 - 0.46 cos x, 3 Blackman
//      0.42 - 0.5 cos x + 0.08 cos 2x, x = 2 pi i / 256; else none); a real
//      FFT of 512 points scaled by 1/512 gives re, im pairs; value 0 becomes
//      value 2; values 0..255 times 0.04 + 0.5 i / 256.
//   3. For the pairs j = 0..63: m = |pair|, v = min(1, 0.5 log10(1.1 m) + 0.9 m);
//      level[4j] = max(level[4j], v, 0), copied to level[4j + 1 .. 4j + 3].
//   4. Averaging of n bins: mode 0 block means (the first n, the last n, then
//      blocks from 0 while their start is below 256 - n); mode 1 a running
//      mean: bins i and 255 - i for i < n over 0 .. i + n and 255 - i - n .. 255,
//      then bins n .. 255 - n over i - n .. i + n, in place, left to right.
//   5. smooth[i] += (level[i] - smooth[i]) x filter.
// Draw:
//   1. The hue wraps (360 or more to 0, below 0 to 360).
//   2. The background canvas in its pattern at the background brightness, the
//      foreground in its pattern at brightness 100 (see music_patterns.h).
//   3. Pixel (x, y) is the foreground's when (64 - y) / 64 < smooth[x], else the
//      background's; row 0 is a level bar from the middle with L = smooth[5] -
//      0.05: x <= 127 foreground when L > (127 - x) / 128, x >= 128 when
//      (x - 128) / 128 < L.
//   4. The two output canvases swap; Output() is the finished one.
//   5. The hue grows by animation step / 100 degrees.
//
// Fixed arrays; nothing is allocated after construction. Threads: one at a
// time (the capture thread runs it).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lighting/music_patterns.h"

struct kiss_fftr_state;

namespace Orvane {

// The analyser's fixed parameters.
struct AnalyserTuning {
  int decay_percent = 80;          // a silent bin keeps this much per frame
  int averaging_mode = 1;          // 0 block means, 1 running mean
  int averaging_size = 8;          // n
  int window = 1;                  // 1 Hann, 2 Hamming, 3 Blackman, other none
  float filter = 1.0f;             // smoothing constant; 1 follows the level at once
  float normal_offset = 0.04f;     // normalisation table: offset + scale x i / 256
  float normal_scale = 0.5f;
  int animation_step = 500;        // hundredths of a degree of hue per frame
};

class MusicAnalyser {
 public:
  static constexpr int kRingSize = 512;
  static constexpr int kBins = 256;
  static constexpr int kBands = 64;  // spectrum pairs used, each drawn 4 bins wide

  explicit MusicAnalyser(const AnalyserTuning& tuning = {});
  ~MusicAnalyser();
  MusicAnalyser(const MusicAnalyser&) = delete;
  MusicAnalyser& operator=(const MusicAnalyser&) = delete;

  // The music layer: foreground pattern, input gain (amplitude), background
  // pattern and its brightness 0..100.
  void SetLayer(int fore_mode, int amplitude, int back_mode, int back_brightness);
  // A buffer of `frames` frames holding `floats` samples in all.
  void AddBuffer(const float* samples, size_t frames, size_t floats);
  void Update();
  void Draw();

  const MusicCanvas& Output() const { return output_[published_]; }
  const std::array<float, kBins>& Level() const { return level_; }
  const std::array<float, kBins>& Smooth() const { return smooth_; }
  float HueOffset() const { return hue_; }
  void SetHueOffset(float degrees) { hue_ = degrees; }
  const std::array<float, kBins>& WindowTable(int window) const;  // 1, 2 or 3
  const std::array<float, kBins>& NormalisationTable() const { return normal_; }

 private:
  void Average();

  AnalyserTuning tuning_;
  kiss_fftr_state* fft_ = nullptr;                 // 512-point real FFT, made once
  std::array<float, kRingSize> ring_{};            // circular; ring_[write_] is the oldest
  size_t write_ = 0;
  std::array<std::array<float, kBins>, 3> windows_{};  // Hann, Hamming, Blackman
  std::array<float, kBins> normal_{};
  std::array<float, kRingSize> work_{};            // the ring in order, then the spectrum values
  std::array<float, 2 * (kRingSize / 2 + 1)> spectrum_{};  // the FFT's complex output
  std::array<float, kBins> level_{};
  std::array<float, kBins> smooth_{};
  float hue_ = 0;                                  // degrees

  int fore_mode_ = 1;
  int amplitude_ = 300;
  int back_mode_ = 0;
  int back_brightness_ = 100;
  bool fore_drawn_ = false;                        // the pattern canvases hold the current patterns
  bool back_drawn_ = false;
  MusicCanvas foreground_{};
  MusicCanvas background_{};
  std::array<MusicCanvas, 2> output_{};            // double buffer
  int published_ = 0;                              // index of the finished output
};

}  // namespace Orvane
