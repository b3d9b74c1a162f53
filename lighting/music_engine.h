// MusicEngine: what the music lighting does with the captured sound, and
// when.
//
// | part      | when                              | output                         |
// |-----------|-----------------------------------|--------------------------------|
// | analyser  | a frame every 15 ms (family A)    | CanvasDrawn with the new canvas |
// | levels    | a report every interval (33, 66   | LevelReport with the level of  |
// |           | or 99 ms; any family)             | the sound since the last one   |
//
// Captured blocks go to the parts that run. A part that starts runs from
// that moment (the analyser's first frame at once, the first level one
// interval later, of only what was heard since); a part that falls behind
// (the capture thread was held up) skips what it missed rather than
// catching up in a burst. Time comes in with every call. Threads: one at a
// time (the capture thread).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "lighting/music_analyser.h"
#include "lighting/music_level_sender.h"

namespace Orvane {

class MusicEngineOutput {
 public:
  virtual ~MusicEngineOutput() = default;
  virtual void LevelReport(uint8_t level) = 0;
  virtual void CanvasDrawn(const MusicCanvas& canvas) = 0;
};

struct MusicEngineConfig {
  bool analyser = false;                    // spectrum frames
  bool levels = false;                      // level reports
  std::chrono::milliseconds interval{33};   // between level reports
  double gain = 1.0;                        // of the level
  bool operator==(const MusicEngineConfig&) const = default;
};

class MusicEngine {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFramePeriod{15};

  explicit MusicEngine(MusicEngineOutput& output) : output_(output) {}

  void Configure(const MusicEngineConfig& config, Clock::time_point now);
  const MusicEngineConfig& Config() const { return config_; }
  // The music layer (see MusicAnalyser::SetLayer).
  void SetLayer(int fore_mode, int amplitude, int back_mode, int back_brightness) {
    analyser_.SetLayer(fore_mode, amplitude, back_mode, back_brightness);
  }

  void OnAudio(const float* samples, size_t frames, int channels);
  // Runs what is due; returns when the next part is due (max when none runs).
  Clock::time_point OnTick(Clock::time_point now);

  const MusicAnalyser& Analyser() const { return analyser_; }

 private:
  MusicEngineOutput& output_;
  MusicEngineConfig config_;
  MusicAnalyser analyser_;
  MusicLevelSender levels_;
  Clock::time_point next_frame_ = Clock::time_point::max();
  Clock::time_point next_level_ = Clock::time_point::max();
};

}  // namespace Orvane
