// Sleeper: the waits that are part of the keyboard protocol (16 ms before a
// feature report, 1 ms between chunks, 10 or 32 ms before a retry).
//
// The link and the protocol take one so that tests can count the waits instead
// of sleeping; the program and the benchmarks use SystemSleeper.
// Threads: any; implementations keep no state that needs a lock unless they say so.
#pragma once

#include <chrono>
#include <thread>

namespace Orvane {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

class SystemSleeper final : public Sleeper {
 public:
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
  // One shared instance for callers that need no other.
  static SystemSleeper& Instance() {
    static SystemSleeper sleeper;
    return sleeper;
  }
};

}  // namespace Orvane
