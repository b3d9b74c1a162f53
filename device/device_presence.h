// DevicePresence: whether a device-interface notification concerns one of the
// catalogued keyboards, and so which rescan to queue.
//
// Matching is a plain case-sensitive substring test of each mode's interface
// pattern against the upper-case interface name, which is why the catalogue
// writes its patterns in upper case. Bluetooth Low Energy HID interfaces never
// cause a rescan. Window thread (it runs in the main window's message handling).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/device_catalogue.h"

namespace Orvane {

class DevicePresence {
 public:
  static constexpr int kNoCommand = 0;
  static constexpr int kRescanAfterArrival = 2;  // worker command
  static constexpr int kRescanAfterRemoval = 3;  // worker command
  static constexpr char16_t kBleHidService[] = u"00001812-0000-1000-8000-00805F9B34FB";

  // WM_DEVICECHANGE with wParam `event` and a record of `device_type` naming
  // `name`. Arrival: the first mode, in catalogue order, whose pattern occurs
  // in the name queues a rescan. Removal: the same among the modes marked
  // present, whose flag is then cleared. The worker command to queue, or 0.
  static int OnDeviceChange(unsigned event, uint32_t device_type, std::u16string_view name,
                            std::vector<ModelModeEntry>& modes);
};

}  // namespace Orvane
