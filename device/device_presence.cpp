/*
 * Decides which rescan command a device-interface notification should queue. The interface name is
 * upper-cased and then searched for each catalogue mode's pattern. On removal, the matched mode's
 * present flag is also cleared.
 */
#include "device/device_presence.h"

#include "platform/device_notifications.h"

namespace Orvane {
namespace {

// Only ASCII a to z are raised to upper case; every other code unit is kept as it is.
std::u16string UpperCase(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return upper;
}

}  // namespace

int DevicePresence::OnDeviceChange(unsigned event, uint32_t device_type, std::u16string_view name,
                                   std::vector<ModelModeEntry>& modes) {
  // Other record types, and events other than arrival and complete removal, queue nothing.
  if (device_type != kDbtDevtypDeviceInterface) return kNoCommand;
  if (event != kDbtDeviceArrival && event != kDbtDeviceRemoveComplete) return kNoCommand;
  const std::u16string upper = UpperCase(name);
  const bool arrival = event == kDbtDeviceArrival;
  for (ModelModeEntry& mode : modes) {
    // A removal is matched only against modes marked present, so a second removal of the same
    // interface finds no mode and queues nothing.
    if (!arrival && mode.present == 0) continue;
    // This test sits inside the loop, so it only runs once some mode is considered; with no such
    // mode the result is kNoCommand all the same.
    if (upper.find(kBleHidService) != std::u16string::npos) return kNoCommand;
    // An empty pattern occurs in every name.
    if (upper.find(mode.interface_pattern) == std::u16string::npos) continue;
    if (arrival) return kRescanAfterArrival;
    mode.present = 0;
    return kRescanAfterRemoval;
  }
  return kNoCommand;
}

}  // namespace Orvane
