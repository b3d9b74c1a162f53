/*
 * Turns the simulated bus's plug and unplug callbacks into device-interface change events, passed
 * to the sink set by Start with the name upper-cased.
 */
#include "app/simulated_device_notifications.h"

#include "sim/sim_hid_bus.h"

namespace Orvane {

SimulatedDeviceNotifications::~SimulatedDeviceNotifications() { Stop(); }

bool SimulatedDeviceNotifications::Start(Sink sink) {
  {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
  }
  bus_.SetListener([this](bool arrival, const std::u16string& name) {
    std::lock_guard lock(mutex_);
    if (!sink_) return;
    DeviceInterfaceChange change;
    change.event = arrival ? kDbtDeviceArrival : kDbtDeviceRemoveComplete;
    change.name = name;
    // Only ASCII a to z change; other characters pass as they are.
    for (char16_t& c : change.name) {
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    }
    sink_(change);
  });
  return true;
}

void SimulatedDeviceNotifications::Stop() {
  // The listener goes first so no new callback starts; taking the lock then waits for one already
  // running.
  bus_.SetListener(nullptr);
  std::lock_guard lock(mutex_);
  sink_ = nullptr;
}

}  // namespace Orvane
