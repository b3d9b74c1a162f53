// Which device notifications queue a rescan, and the names the udev monitor builds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/device_presence.h"
#include "platform/device_notifications.h"
#include "platform/linux/udev_device_monitor.h"

namespace Orvane {
namespace {

// Only record type 5 is acted on; 3, like the event code 0x8001, is ignored below.
constexpr unsigned kArrival = kDbtDeviceArrival;
constexpr unsigned kRemoval = kDbtDeviceRemoveComplete;
const std::u16string kCable = u"\\\\?\\HID#VID_1209&PID_0880&MI_02#7&1F2E3D4C&0&0000#{4D1E55B2-F16F-11CF-88CB-001111000030}";
const std::u16string kBle =
    u"\\\\?\\HID#{00001812-0000-1000-8000-00805F9B34FB}_DEV_VID&021209_PID&0880_REV&0000#VID_1209&PID_0880&MI_02";

// Builds mode entries that carry only an interface pattern, with present left at its default.
std::vector<ModelModeEntry> Modes(std::vector<std::u16string> patterns) {
  std::vector<ModelModeEntry> modes;
  for (auto& pattern : patterns) {
    ModelModeEntry mode;
    mode.interface_pattern = std::move(pattern);
    modes.push_back(std::move(mode));
  }
  return modes;
}

TEST(DevicePresence, ArrivalQueuesARescanWhenAPatternMatches) {
  auto modes = Modes({u"VID_1209&PID_0881&MI_02", u"VID_1209&PID_0880&MI_02"});
  // A pattern matches as a substring of the interface name, and a matching arrival returns 2.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, kCable, modes), 2);
  // The name is upper-cased before matching; the patterns are not.
  std::u16string lower = kCable;
  for (char16_t& c : lower) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, lower, modes), 2);
  auto lower_pattern = Modes({u"vid_1209&pid_0880"});
  // The name is upper-cased but the pattern is not, so a lowercase pattern can never match.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, kCable, lower_pattern), 0);
  // Other devices, other events and other record types are ignored.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, u"\\\\?\\HID#VID_046D&PID_C077#1", modes), 0);
  EXPECT_EQ(DevicePresence::OnDeviceChange(0x8001, 5, kCable, modes), 0);
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 3, kCable, modes), 0);
}

TEST(DevicePresence, BluetoothLowEnergyNeverQueuesARescan) {
  auto modes = Modes({u"VID_1209&PID_0880"});
  // The mode is marked connected, so the removal below would clear it if the name counted; present
  // staying 1 shows the name was ignored.
  modes[0].present = 1;
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, kBle, modes), 0);
  EXPECT_EQ(DevicePresence::OnDeviceChange(kRemoval, 5, kBle, modes), 0);
  EXPECT_EQ(modes[0].present, 1u);
}

TEST(DevicePresence, RemovalConsidersOnlyConnectedModesAndClearsTheFlag) {
  auto modes = Modes({u"VID_1209&PID_0880&MI_02", u"VID_1209&PID_0880"});
  // A removal matches only modes marked present; neither is marked here, so it returns 0.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kRemoval, 5, kCable, modes), 0);  // nothing connected

  modes[1].present = 1;
  // The connected mode matches, so the removal returns 3 and clears its flag; the first pattern
  // also fits the name but was not connected and stays 0.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kRemoval, 5, kCable, modes), 3);
  EXPECT_EQ(modes[1].present, 0u);
  EXPECT_EQ(modes[0].present, 0u);
  EXPECT_EQ(DevicePresence::OnDeviceChange(kRemoval, 5, kCable, modes), 0);  // already cleared
}

TEST(DevicePresence, AnEmptyPatternMatchesEveryArrival) {
  auto modes = Modes({u""});
  // An empty pattern is a substring of any name, so any arrival returns 2.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, u"\\\\?\\HID#VID_046D&PID_C077#1", modes), 2);
}

TEST(DevicePresence, EveryMatchingInterfaceOfOneKeyboardQueuesItsOwnRescan) {
  auto modes = Modes({u"VID_1209&PID_0880"});
  int rescans = 0;
  for (const char16_t* interface : {u"MI_00", u"MI_02", u"MI_03"}) {
    const std::u16string name = u"\\\\?\\HID#VID_1209&PID_0880&" + std::u16string(interface) + u"#7&1&0&0000#{X}";
    // Arrivals are not merged: each interface of the same keyboard matches on its own and returns
    // 2.
    if (DevicePresence::OnDeviceChange(kArrival, 5, name, modes) == 2) ++rescans;
  }
  EXPECT_EQ(rescans, 3);
}

TEST(UdevDeviceMonitor, BuildsWindowsFormNamesFromDevicePaths) {
  struct Case {
    const char* devpath;
    std::u16string name;
  };
  const std::u16string hid_class = kHidInterfaceClass;
  // The interface number comes from the USB segment "1-2:1.2" (MI_02) and "1-2:1.0" (MI_00), and
  // the hex ids and hidraw name are upper-cased. The uhid, Bluetooth and I2C paths get other
  // forms, the last with no MI part. A path without hidraw gives an empty name.
  const Case cases[] = {
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.2/0003:1209:0880.0005/hidraw/hidraw4",
       u"\\\\?\\HID#VID_1209&PID_0880&MI_02#0005&HIDRAW4&0&0000#" + hid_class},
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/0003:046d:c52b.000a/hidraw/hidraw0",
       u"\\\\?\\HID#VID_046D&PID_C52B&MI_00#000A&HIDRAW0&0&0000#" + hid_class},
      {"/devices/virtual/misc/uhid/0005:1209:0880.0007/hidraw/hidraw6",
       u"\\\\?\\HID#{00001812-0000-1000-8000-00805F9B34FB}_DEV_VID&021209_PID&0880_REV&0000#0007&HIDRAW6&0&0000#" +
           hid_class},
      {"/devices/pci0000:00/0000:00:14.0/usb1/1-5/1-5:1.0/bluetooth/hci0/hci0:256/0005:054C:09CC.0008/hidraw/hidraw7",
       u"\\\\?\\HID#{00001124-0000-1000-8000-00805F9B34FB}_VID&0002054C_PID&09CC#0008&HIDRAW7&0&0000#" + hid_class},
      {"/devices/platform/AMDI0010:01/i2c-1/i2c-ELAN0001:00/0018:04F3:3140.0001/hidraw/hidraw1",
       u"\\\\?\\HID#VID_04F3&PID_3140#0001&HIDRAW1&0&0000#" + hid_class},
      {"/devices/virtual/net/lo", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devpath);
    EXPECT_EQ(HidInterfaceNameFromDevpath(c.devpath), c.name);
  }
  // What the presence logic makes of a built name.
  auto modes = Modes({u"VID_1209&PID_0880&MI_02"});
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, HidInterfaceNameFromDevpath(cases[0].devpath), modes), 2);
  // A uhid device gets the same name form as the Bluetooth Low Energy name, so the presence logic
  // ignores it even though its ids match.
  EXPECT_EQ(DevicePresence::OnDeviceChange(kArrival, 5, HidInterfaceNameFromDevpath(cases[2].devpath), modes), 0);
}

TEST(UdevDeviceMonitor, StartsAndStopsCleanly) {
  UdevDeviceMonitor monitor;
  const bool started = monitor.Start([](const DeviceInterfaceChange&) {});
  // Start may fail where the machine has no udev or kernel event source; the source is checked
  // only when it started.
  if (started) {
    EXPECT_TRUE(monitor.Source() == "udev" || monitor.Source() == "kernel");
  }
  monitor.Stop();
  monitor.Stop();  // a second stop does nothing
  // Starting again after a stop works as the first time did.
  EXPECT_EQ(monitor.Start([](const DeviceInterfaceChange&) {}), started);
  auto system = CreateDeviceNotifications();
  system->Start([](const DeviceInterfaceChange&) {});
  // Both are stopped by their destructors.
}

}  // namespace
}  // namespace Orvane
