// LinuxDriverLink: the in-process driver that stands in for the key filter and
// the virtual HID device. It speaks the filter's requests (intercept table,
// start, wait for a key event) and takes the virtual device's reports, so the
// program's side runs unchanged:
//
// - virtual device: a uinput keyboard, mouse and consumer device (vendor
//   0xDEED, product 0xFEED), listed as the HID interface "\\?\HID#vhidev..."
//   whenever /dev/uinput lets it be made; reports become evdev events.
// - filter: an EvdevFilter on the catalogued keyboards' event nodes; its
//   intercepted key events wait in a queue for request 0x226044.
//
// Threads: any; the virtual device is behind its own lock, the filter hands
// changes to its I/O thread and the event queue has its own lock.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/driver_link.h"
#include "platform/linux/evdev_event.h"
#include "platform/linux/evdev_filter.h"
#include "platform/linux/uinput_report_translator.h"

namespace Orvane {

class LinuxDriverLink final : public DriverLink {
 public:
  // Makes the virtual device's event sink; null while it cannot be made.
  using DeviceFactory = std::function<std::unique_ptr<EvdevSink>()>;
  using FilterFactory =
      std::function<std::unique_ptr<InterceptFilter>(EvdevFilter::InterceptedCallback, EvdevFilter::DroppedCallback)>;

  static constexpr const char* kVirtualDevicePath =
      "\\\\?\\HID#vhidev&Col02#1&2d595ca7&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}";

  // The real driver: uinput and the evdev filter.
  LinuxDriverLink();
  LinuxDriverLink(DeviceFactory device_factory, FilterFactory filter_factory);
  // Lets go of every node, releases what the virtual device holds, destroys it.
  ~LinuxDriverLink() override;
  LinuxDriverLink(const LinuxDriverLink&) = delete;
  LinuxDriverLink& operator=(const LinuxDriverLink&) = delete;

  int OpenFilter(DriverAccess access) override;
  void CloseFilter(int handle) override;
  DriverIoStatus IoControl(int handle, uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           size_t* returned, DriverCancelEvent* cancel) override;
  void CancelIo(int handle) override;
  void SetFilteredKeyboards(const std::vector<UsbId>& keyboards) override;

  std::vector<std::string> ListHidInterfaces() override;
  int OpenHidInterface(const std::string& path, HidInterfaceAttributes* attributes) override;
  bool WriteHidInterface(int handle, std::span<const uint8_t> report) override;
  void CloseHidInterface(int handle) override;

  // For tests: the table as the driver holds it, the pending events, and
  // whether the virtual device holds anything down.
  std::set<uint16_t> InterceptedUsages() const;
  const DriverEventQueue& Events() const { return events_; }
  bool VirtualDeviceNothingHeld() const;

 private:
  static std::set<uint16_t> ParseTable(std::span<const uint8_t> input);
  bool EnsureVirtualDevice();  // device_mutex_ held
  void OnIntercepted(uint16_t usage, bool press);
  void OnTableDropped();

  DriverEventQueue events_;

  mutable std::mutex device_mutex_;  // the virtual device, its translator and its handles
  DeviceFactory device_factory_;
  std::unique_ptr<EvdevSink> device_;
  std::unique_ptr<UinputReportTranslator> translator_;
  std::set<int> device_handles_;

  mutable std::mutex filter_mutex_;  // the filter handles and the table
  std::map<int, DriverAccess> filter_handles_;
  std::set<uint16_t> usages_;
  int next_handle_ = 1;

  std::unique_ptr<InterceptFilter> filter_;  // last member: destroyed first
};

}  // namespace Orvane
