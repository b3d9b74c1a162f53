// DeviceNotifications: the system's HID device-interface arrival and removal.
//
// Each notification carries the interface's name in the Windows form
// ("\\?\HID#VID_1209&PID_0880&MI_02#...#{4D1E55B2-...}"), so catalogue patterns
// match unchanged on every platform. Nothing polls: the implementation sleeps
// until the system has news. The sink runs on the notifier's own thread and
// must only hand the event on (post it to the window thread).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Orvane {

// wParam values of WM_DEVICECHANGE that matter here.
inline constexpr unsigned kDbtDeviceArrival = 0x8000;
inline constexpr unsigned kDbtDeviceRemoveComplete = 0x8004;
// Record type of a device-interface notification.
inline constexpr uint32_t kDbtDevtypDeviceInterface = 5;
// The HID interface class the program registers for.
inline constexpr char16_t kHidInterfaceClass[] = u"{4D1E55B2-F16F-11CF-88CB-001111000030}";

struct DeviceInterfaceChange {
  unsigned event = 0;                              // kDbtDeviceArrival or kDbtDeviceRemoveComplete
  uint32_t device_type = kDbtDevtypDeviceInterface;
  std::u16string name;                             // upper case
};

class DeviceNotifications {
 public:
  using Sink = std::function<void(const DeviceInterfaceChange& change)>;

  virtual ~DeviceNotifications() = default;
  // Starts delivering to `sink`; false (quietly) when the system offers no
  // notifications, in which case nothing is ever delivered.
  virtual bool Start(Sink sink) = 0;
  // Stops delivering; the sink is not called after Stop returns.
  virtual void Stop() = 0;
};

// The system's notifications (a libudev monitor on Linux).
std::unique_ptr<DeviceNotifications> CreateDeviceNotifications();

}  // namespace Orvane
