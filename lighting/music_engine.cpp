/*
 * Schedules the analyser frames and the level reports from times passed in by the caller.
 * Configure arms or disarms each part's due time, OnAudio feeds captured samples to the parts that
 * run, and OnTick runs what is due and returns the next due time. A disabled part's due time is
 * the maximum time point.
 */
#include "lighting/music_engine.h"

#include <algorithm>

namespace Orvane {
namespace {

// The next time of a periodic part after one ran at `now`.
MusicEngine::Clock::time_point Next(MusicEngine::Clock::time_point due, MusicEngine::Clock::duration period,
                                    MusicEngine::Clock::time_point now) {
  due += period;
  // Example with period 15: due 100 and now 105 gives 115, keeping the phase; now 130 gives 145,
  // dropping the missed tick.
  return due > now ? due : now + period;
}

}  // namespace

void MusicEngine::Configure(const MusicEngineConfig& config, Clock::time_point now) {
  // Only a switch from off to on resets the frame time, so reconfiguring a running analyser keeps
  // its schedule.
  if (config.analyser && !config_.analyser) next_frame_ = now;
  if (!config.analyser) next_frame_ = Clock::time_point::max();
  if (config.levels && !config_.levels) {
    levels_.Reset();
    next_level_ = now + config.interval;
  } else if (config.levels && config.interval != config_.interval) {
    // Taking the earlier time lets a shorter interval take effect without waiting out the longer
    // one.
    next_level_ = std::min(next_level_, now + config.interval);
  }
  if (!config.levels) next_level_ = Clock::time_point::max();
  // config_ is assigned last because the checks above compare against the previous settings.
  config_ = config;
}

void MusicEngine::OnAudio(const float* samples, size_t frames, int channels) {
  if (samples == nullptr || channels <= 0) return;
  // count is the total number of interleaved floats across all channels.
  const size_t count = frames * static_cast<size_t>(channels);
  if (config_.analyser) analyser_.AddBuffer(samples, frames, count);
  if (config_.levels) levels_.OnSamples(samples, count);
}

MusicEngine::Clock::time_point MusicEngine::OnTick(Clock::time_point now) {
  if (config_.analyser && now >= next_frame_) {
    analyser_.Update();
    analyser_.Draw();
    output_.CanvasDrawn(analyser_.Output());
    next_frame_ = Next(next_frame_, kFramePeriod, now);
  }
  if (config_.levels && now >= next_level_) {
    output_.LevelReport(levels_.TakeLevel(config_.gain));
    next_level_ = Next(next_level_, config_.interval, now);
  }
  // When neither part runs, both times are max, so the result is max.
  return std::min(next_frame_, next_level_);
}

}  // namespace Orvane
