/*
 * Builds the spectrum picture in stages. AddBuffer feeds the 512-sample ring; Update turns the
 * ring into per-column levels (FFT, band magnitudes, decay, averaging, smoothing); Draw paints
 * those levels over two pattern canvases into a double-buffered output. Update must precede Draw
 * for a frame to show new sound. The pattern canvases are redrawn only when their settings change
 * or the pattern follows the hue.
 */
#include "lighting/music_analyser.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace Orvane {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWindowed = MusicAnalyser::kBins;  // the ring's first 256 samples are windowed

}  // namespace

MusicAnalyser::MusicAnalyser(const AnalyserTuning& tuning) : tuning_(tuning) {
  static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float));
  // The 512-point real FFT state is allocated once here and freed in the destructor; Update reuses
  // it every frame.
  fft_ = kiss_fftr_alloc(kRingSize, 0, nullptr, nullptr);
  for (int i = 0; i < kBins; ++i) {
    const double x = i * 2 * kPi / 256;
    windows_[0][i] = static_cast<float>((1 - std::cos(x)) / 2);
    windows_[1][i] = static_cast<float>(0.54 - 0.46 * std::cos(x));
    windows_[2][i] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x));
    // With the default tuning this runs from 0.04 at i = 0 up to about 0.538 at i = 255.
    normal_[i] = tuning_.normal_offset + tuning_.normal_scale * static_cast<float>(i) / 256.0f;
  }
}

MusicAnalyser::~MusicAnalyser() { kiss_fftr_free(fft_); }

const std::array<float, MusicAnalyser::kBins>& MusicAnalyser::WindowTable(int window) const {
  // Any window number is clamped to 1..3, so a value of 0 returns the Hann table and 7 returns
  // Blackman.
  return windows_[std::clamp(window, 1, 3) - 1];
}

void MusicAnalyser::SetLayer(int fore_mode, int amplitude, int back_mode, int back_brightness) {
  // Amplitude changes only the input gain, so only the pattern and brightness settings force a
  // redraw of the pattern canvases.
  if (fore_mode != fore_mode_) fore_drawn_ = false;
  if (back_mode != back_mode_ || back_brightness != back_brightness_) back_drawn_ = false;
  fore_mode_ = fore_mode;
  amplitude_ = amplitude;
  back_mode_ = back_mode;
  back_brightness_ = back_brightness;
}

void MusicAnalyser::AddBuffer(const float* samples, size_t frames, size_t floats) {
  if (samples == nullptr) return;
  // With the default amplitude of 300 the gain is 600.
  const float gain = 2.0f * static_cast<float>(amplitude_);
  // Example: 8 frames give 2 groups and 4 new ring samples. Indices past `floats` are skipped, but
  // the sum is still divided by 4.
  const size_t groups = (frames + 3) / 4;
  for (size_t k = 0; k < groups; ++k) {
    float sum = 0;
    for (size_t i = 4 * k; i < 4 * k + 4 && i < floats; ++i) sum += samples[i];
    const float value = sum / 4 * gain;
    ring_[write_] = value;
    ring_[(write_ + 1) % kRingSize] = value;
    // write_ moves two places, so it always points at the oldest sample, the next one to be
    // overwritten.
    write_ = (write_ + 2) % kRingSize;
  }
}

void MusicAnalyser::Update() {
  const float decay = static_cast<float>(tuning_.decay_percent) / 100.0f;
  for (float& bin : level_) bin *= decay;

  // The ring is copied oldest first so the windowed first 256 samples are the oldest half.
  for (int i = 0; i < kRingSize; ++i) work_[i] = ring_[(write_ + i) % kRingSize];
  if (tuning_.window >= 1 && tuning_.window <= 3) {
    const auto& table = windows_[tuning_.window - 1];
    for (int i = 0; i < kWindowed; ++i) work_[i] *= table[i];
  }
  // The static_assert in the constructor guarantees that spectrum_ can be read as kiss_fft_cpx
  // pairs. Only the first 512 floats (bins 0..255) are copied back below.
  kiss_fftr(fft_, work_.data(), reinterpret_cast<kiss_fft_cpx*>(spectrum_.data()));
  // The values as re, im pairs of the first 256 bins, scaled by 1/512.
  float* values = work_.data();
  for (int i = 0; i < kRingSize; ++i) values[i] = spectrum_[i] / kRingSize;
  // The DC real part is replaced by the real part of bin 1.
  values[0] = values[2];
  // The table is applied per float, not per pair, so pair j's re and im get factors 2j and 2j + 1.
  for (int i = 0; i < kBins; ++i) values[i] *= normal_[i];

  for (int j = 0; j < kBands; ++j) {
    const float re = values[2 * j];
    const float im = values[2 * j + 1];
    const float m = std::sqrt(re * re + im * im);
    // Example: m = 1 gives 0.0207 + 0.9 = 0.92; m = 0.1 gives about -0.39, which leaves the bin
    // unchanged.
    const float v = std::min(1.0f, 0.5f * std::log10(1.1f * m) + 0.9f * m);  // -inf for silence
    float& bin = level_[4 * j];
    bin = std::max(bin, v);
    // The negated test also catches NaN, which would fail any comparison.
    if (!(bin >= 0)) bin = 0;
    level_[4 * j + 1] = level_[4 * j + 2] = level_[4 * j + 3] = bin;
  }

  Average();
  // With filter 1, smooth simply equals level.
  for (int i = 0; i < kBins; ++i) smooth_[i] += (level_[i] - smooth_[i]) * tuning_.filter;
}

void MusicAnalyser::Average() {
  const int n = tuning_.averaging_size;
  // Sizes with 2n of 256 or more are ignored, so the edge ranges below stay inside the array.
  if (n <= 0 || 2 * n >= kBins) return;
  auto mean = [this](int first, int last) {  // of bins first..last
    float sum = 0;
    for (int i = first; i <= last; ++i) sum += level_[i];
    return sum / static_cast<float>(last - first + 1);
  };
  if (tuning_.averaging_mode == 0) {
    auto set_block = [this, &mean, n](int first) {
      const float value = mean(first, first + n - 1);
      for (int i = first; i < first + n; ++i) level_[i] = value;
    };
    set_block(0);
    set_block(kBins - n);
    // Example with n = 10: the tail block 246..255 is set first, then the loop's last block
    // 240..249 re-averages 246..249.
    for (int start = 0; start < kBins - n; start += n) set_block(start);
  } else if (tuning_.averaging_mode == 1) {
    for (int i = 0; i < n; ++i) {
      level_[i] = mean(0, i + n);
      level_[kBins - 1 - i] = mean(kBins - 1 - i - n, kBins - 1);
    }
    // Because the update is in place, each mean reads bins to its left that are already averaged.
    for (int i = n; i <= kBins - 1 - n; ++i) level_[i] = mean(i - n, i + n);
  }
}

void MusicAnalyser::Draw() {
  if (hue_ >= 360) hue_ = 0;
  if (hue_ < 0) hue_ = 360;

  if (!back_drawn_ || PatternFollowsHue(back_mode_)) {
    DrawMusicPattern(back_mode_, back_brightness_, hue_, background_);
    back_drawn_ = true;
  }
  if (!fore_drawn_ || PatternFollowsHue(fore_mode_)) {
    DrawMusicPattern(fore_mode_, 100, hue_, foreground_);
    fore_drawn_ = true;
  }

  // Drawing goes into the unpublished canvas, so Output() keeps returning the previous complete
  // frame until the swap below.
  MusicCanvas& out = output_[1 - published_];
  for (int y = 1; y < kCanvasHeight; ++y) {
    // Example: y = 1 needs a level above 63/64, while y = 63 needs only 1/64, so louder columns
    // light more rows from the bottom up.
    const float threshold = static_cast<float>(64 - y) / 64.0f;
    const int row = y * kCanvasWidth;
    for (int x = 0; x < kCanvasWidth; ++x) {
      out[row + x] = threshold < smooth_[x] ? foreground_[row + x] : background_[row + x];
    }
  }
  const float bar = smooth_[5] - 0.05f;
  for (int x = 0; x < kCanvasWidth; ++x) {
    // Example: x = 127 and x = 128 light once the bar exceeds 0, while x = 0 and x = 255 light
    // only above 127/128.
    const bool lit = x <= 127 ? bar > static_cast<float>(127 - x) / 128.0f : static_cast<float>(x - 128) / 128.0f < bar;
    out[x] = lit ? foreground_[x] : background_[x];
  }
  published_ = 1 - published_;

  // The default step of 500 adds 5 degrees per frame; the wrap happens at the start of the next
  // Draw.
  hue_ += static_cast<float>(tuning_.animation_step) / 100.0f;
}

}  // namespace Orvane
