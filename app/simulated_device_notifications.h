// SimulatedDeviceNotifications: the simulator's plugs and unplugs as device
// notifications, for --simulate and the whole-program tests.
// Threads: the sink runs on the thread that plugs or unplugs.
#pragma once

#include <mutex>

#include "platform/device_notifications.h"

namespace Orvane {

class SimHidBus;

class SimulatedDeviceNotifications final : public DeviceNotifications {
 public:
  explicit SimulatedDeviceNotifications(SimHidBus& bus) : bus_(bus) {}
  ~SimulatedDeviceNotifications() override;

  bool Start(Sink sink) override;
  void Stop() override;

 private:
  SimHidBus& bus_;
  std::mutex mutex_;  // guards sink_; held while it runs, so Stop waits for a call in progress
  Sink sink_;
};

}  // namespace Orvane
