// SleepMonitor: the computer going to sleep and waking up again.
//
// A keyboard that loses power while the computer sleeps forgets the lighting
// the program sent; the program listens here to send it again. Nothing polls:
// the implementation waits for the system's announcement. The sink runs on
// the monitor's own thread and must only hand the news on.
#pragma once

#include <functional>
#include <memory>

namespace Orvane {

class SleepMonitor {
 public:
  // sleeping: true just before the computer sleeps, false once it woke.
  using Sink = std::function<void(bool sleeping)>;

  virtual ~SleepMonitor() = default;
  // Starts listening; false when it cannot (then nothing is ever delivered).
  // Failing to reach the system later is told on standard error once.
  virtual bool Start(Sink sink) = 0;
  // Stops listening; the sink is not called after Stop returns.
  virtual void Stop() = 0;
};

// The system's announcements (logind's PrepareForSleep on the system bus).
std::unique_ptr<SleepMonitor> CreateSleepMonitor();

}  // namespace Orvane
