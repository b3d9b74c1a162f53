// SimDriverLink: the simulated drivers behind the driver link: the recording
// virtual device and the filter whose keys a test presses. Used by tests and
// by --simulate. Threads: any.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/driver_link.h"
#include "sim/sim_filter_driver.h"
#include "sim/sim_virtual_device.h"

namespace Orvane {

class SimDriverLink final : public DriverLink {
 public:
  SimVirtualDevice& VirtualDevice() { return device_; }
  SimFilterDriver& Filter() { return filter_; }

  // Lists one more HID interface (another device of the system).
  void AddHidInterface(const std::string& path, const HidInterfaceAttributes& attributes);
  std::vector<UsbId> FilteredKeyboards() const;
  // How often the virtual device was opened.
  size_t VirtualDeviceOpens() const;

  int OpenFilter(DriverAccess access) override { return filter_.Open(access); }
  void CloseFilter(int handle) override { filter_.Close(handle); }
  DriverIoStatus IoControl(int handle, uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           size_t* returned, DriverCancelEvent* cancel) override {
    return filter_.IoControl(handle, code, input, output, returned, cancel);
  }
  void CancelIo(int handle) override { filter_.CancelIo(handle); }
  void SetFilteredKeyboards(const std::vector<UsbId>& keyboards) override;

  std::vector<std::string> ListHidInterfaces() override;
  int OpenHidInterface(const std::string& path, HidInterfaceAttributes* attributes) override;
  bool WriteHidInterface(int handle, std::span<const uint8_t> report) override;
  void CloseHidInterface(int handle) override;

 private:
  SimVirtualDevice device_;
  SimFilterDriver filter_;

  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, HidInterfaceAttributes>> others_;
  std::map<int, std::string> open_;  // HID handle -> path
  int next_handle_ = 1;
  size_t device_opens_ = 0;
  std::vector<UsbId> keyboards_;
};

}  // namespace Orvane
