// PauseClock: the monotonic time and the waits of the players (shortcut
// sequences, typed text, macro playback), so that tests run them without
// sleeping for real. Implementations are safe from any thread.
#pragma once

#include <chrono>

namespace Orvane {

class PauseClock {
 public:
  using Duration = std::chrono::steady_clock::duration;
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~PauseClock() = default;
  virtual TimePoint Now() = 0;
  // Returns at or after the deadline; at once when it has passed.
  virtual void SleepUntil(TimePoint deadline) = 0;

  void SleepFor(Duration pause) { SleepUntil(Now() + pause); }
};

// The steady clock and real sleeps.
PauseClock& SystemPauseClock();

}  // namespace Orvane
