// UdevDeviceMonitor: HID interface arrival and removal from a libudev monitor.
//
// Listens on the "udev" netlink group when udevd runs (device nodes are ready
// by then) and on the "kernel" group otherwise; hidraw devices stand for the
// HID interfaces that the Windows notifications name. One thread blocks in
// poll() on the monitor and a wake-up descriptor, so an idle program is never
// woken. Threads: Start and Stop from one thread; the sink runs on the monitor's.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

#include "platform/device_notifications.h"

struct udev;
struct udev_monitor;

namespace Orvane {

// The Windows-form interface name of a hidraw device from its sysfs device
// path ("/devices/.../1-2:1.2/0003:1209:0880.0005/hidraw/hidraw4"), upper case:
//   USB         \\?\HID#VID_1209&PID_0880&MI_02#0005&HIDRAW4&0&0000#{class}
//   Bluetooth   \\?\HID#{00001124-...}_VID&00021209_PID&0880#...   (classic)
//               \\?\HID#{00001812-...}_DEV_VID&021209_PID&0880_REV&0000#...  (Low Energy, via uhid)
//   others      \\?\HID#VID_1209&PID_0880#...
// Empty when the path names no HID device.
std::u16string HidInterfaceNameFromDevpath(std::string_view devpath);

class UdevDeviceMonitor final : public DeviceNotifications {
 public:
  UdevDeviceMonitor() = default;
  ~UdevDeviceMonitor() override;
  UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
  UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

  bool Start(Sink sink) override;
  void Stop() override;
  // Which netlink group Start chose ("udev" or "kernel"); empty before.
  const std::string& Source() const { return m_source; }

 private:
  void Run();
  void Release();

  Sink m_sink;
  struct udev* m_udev = nullptr;
  struct udev_monitor* m_monitor = nullptr;
  int m_wake_fd = -1;  // eventfd written by Stop
  std::thread m_thread;
  std::string m_source;
};

}  // namespace Orvane
