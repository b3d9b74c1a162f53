/*
 * Supplies the real PauseClock: steady-clock time and thread sleeps until a deadline, shared as
 * one function-local static instance.
 */
#include "keys/pause_clock.h"

#include <thread>

namespace Orvane {
namespace {

class SystemClock final : public PauseClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void SleepUntil(TimePoint deadline) override { std::this_thread::sleep_until(deadline); }
};

}  // namespace

PauseClock& SystemPauseClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace Orvane
