/*
 * Serves the driver link's HID side from a list of added interfaces plus the simulated virtual
 * device, and passes filter calls to the simulated filter. One mutex guards the added list, the
 * handle map, the handle counter, the open count and the filtered keyboards. Writes are refused
 * unless the handle was opened on the virtual device's path.
 */
#include "sim/sim_driver_link.h"

#include "device/vhidev.h"

namespace Orvane {

void SimDriverLink::AddHidInterface(const std::string& path, const HidInterfaceAttributes& attributes) {
  std::lock_guard lock(mutex_);
  others_.emplace_back(path, attributes);
}

std::vector<UsbId> SimDriverLink::FilteredKeyboards() const {
  std::lock_guard lock(mutex_);
  return keyboards_;
}

size_t SimDriverLink::VirtualDeviceOpens() const {
  std::lock_guard lock(mutex_);
  return device_opens_;
}

void SimDriverLink::SetFilteredKeyboards(const std::vector<UsbId>& keyboards) {
  std::lock_guard lock(mutex_);
  keyboards_ = keyboards;
}

std::vector<std::string> SimDriverLink::ListHidInterfaces() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& [path, attributes] : others_) paths.push_back(path);
  // The virtual device is listed after the added interfaces, and only while it is present.
  if (device_.IsPresent()) paths.push_back(SimVirtualDevice::kPath);
  return paths;
}

int SimDriverLink::OpenHidInterface(const std::string& path, HidInterfaceAttributes* attributes) {
  std::lock_guard lock(mutex_);
  HidInterfaceAttributes found;
  // The virtual device's path is checked first; an added interface with the same path is found
  // only while the device is absent.
  if (path == SimVirtualDevice::kPath && device_.IsPresent()) {
    found = {kVirtualDeviceVendorId, kVirtualDeviceProductId, kVirtualDeviceUsagePage, kVirtualDeviceUsage};
    ++device_opens_;
  } else {
    bool known = false;
    for (const auto& [other, other_attributes] : others_) {
      if (other == path) {
        found = other_attributes;
        known = true;
        break;
      }
    }
    if (!known) return -1;
  }
  if (attributes) *attributes = found;
  // Handles count up from 1 and the counter never goes back, so a closed handle's number is not
  // handed out again; -1 means the path was not found.
  int handle = next_handle_++;
  open_[handle] = path;
  return handle;
}

bool SimDriverLink::WriteHidInterface(int handle, std::span<const uint8_t> report) {
  {
    std::lock_guard lock(mutex_);
    auto it = open_.find(handle);
    if (it == open_.end() || it->second != SimVirtualDevice::kPath) return false;
  }
  return device_.Write(report);
}

void SimDriverLink::CloseHidInterface(int handle) {
  std::lock_guard lock(mutex_);
  open_.erase(handle);
}

}  // namespace Orvane
