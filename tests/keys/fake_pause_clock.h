// A PauseClock whose time moves only when someone sleeps: a sleep jumps to its
// deadline at once. The sleeps are recorded for tests that check the pauses.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "keys/pause_clock.h"

namespace OrvaneTest {

class FakePauseClock final : public Orvane::PauseClock {
 public:
  TimePoint Now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void SleepUntil(TimePoint deadline) override {
    std::lock_guard lock(mutex_);
    sleeps_.push_back(deadline > now_ ? deadline - now_ : Duration::zero());
    if (deadline > now_) now_ = deadline;
  }
  // Moves time on without a sleep, as a late wake-up would.
  void Advance(Duration by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  std::vector<Duration> Sleeps() {
    std::lock_guard lock(mutex_);
    return sleeps_;
  }
  Duration Elapsed() {
    std::lock_guard lock(mutex_);
    return now_ - TimePoint{};
  }

 private:
  std::mutex mutex_;
  TimePoint now_{};
  std::vector<Duration> sleeps_;
};

}  // namespace OrvaneTest
