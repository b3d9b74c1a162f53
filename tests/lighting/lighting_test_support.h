// What the lighting tests share: sound as the capture delivers it, and the
// music canvas as a picture for golden comparisons.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lighting/music_patterns.h"

namespace OrvaneTest {

// A tone as the capture delivers it, block after block: interleaved stereo
// floats, the same on both channels; the phase runs on across calls.
class ToneSource {
 public:
  ToneSource(double frequency, double amplitude, int rate = 48000) : frequency_(frequency), amplitude_(amplitude), rate_(rate) {}
  std::vector<float> Block(int frames);

 private:
  double frequency_;
  double amplitude_;
  int rate_;
  int64_t frame_ = 0;
};

// The canvas as an ARGB picture (opaque); the caller destroys it.
cairo_surface_t* CanvasPicture(const Orvane::MusicCanvas& canvas);
// The folder of this suite's golden pictures.
std::string GoldenFolder();

}  // namespace OrvaneTest
