// ScreenLight: the sampler thread of the lighting that follows the screen.
//
// Started, the thread looks once whether the session has a display it can
// read, says so, lets go of it and waits. While enabled it samples the
// screen every 16 ms (the rate the keyboard's stream takes frames): the
// capture's section reduced to 18 x 6 cells, the cells spread over the key
// grid (screen_reducer.h), handed to the output. Disabled, it lets go of the
// display and waits without waking. Without a display it samples nothing
// and tries again only when it is enabled again.
//
// Threads: Start, Stop, SetEnabled and SetGrid from any thread (Stop waits
// for the sampler); the output is called on the sampler thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "lighting/screen_reducer.h"

namespace Orvane {

class ScreenCapture;

class ScreenLightOutput {
 public:
  virtual ~ScreenLightOutput() = default;
  // A new sample: the colours of the key grid set by SetGrid.
  virtual void ScreenSampled(const ScreenColours& colours) = 0;
  // Whether the screen can be read: once after Start, then on every change.
  virtual void ScreenAccess(bool available) = 0;
};

class ScreenLight {
 public:
  static constexpr std::chrono::milliseconds kPeriod{16};

  ScreenLight(ScreenCapture& capture, ScreenLightOutput& output);
  ~ScreenLight();
  ScreenLight(const ScreenLight&) = delete;
  ScreenLight& operator=(const ScreenLight&) = delete;

  void Start();
  void Stop();
  void SetEnabled(bool enabled);
  bool Enabled() const;
  // The key grid's columns and rows (at most 32 x 8).
  void SetGrid(int columns, int rows);

 private:
  void Run();
  // Samples until disabled or stopped; false when the display could not be opened.
  bool SampleWhileEnabled(std::unique_lock<std::mutex>& lock);
  void Tell(bool available);

  ScreenCapture& capture_;
  ScreenLightOutput& output_;
  mutable std::mutex mutex_;          // guards enabled_, quit_
  std::condition_variable changed_;
  bool enabled_ = false;
  bool quit_ = false;
  std::atomic<int> columns_{0};
  std::atomic<int> rows_{0};
  int told_ = -1;                     // sampler thread: the access last told, -1 none
  ScreenCells cells_{};               // sampler thread
  ScreenColours colours_{};           // sampler thread
  std::thread thread_;
};

}  // namespace Orvane
