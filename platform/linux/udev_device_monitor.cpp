#include "platform/linux/udev_device_monitor.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace Orvane {
namespace {

constexpr char kSubsystem[] = "hidraw";
constexpr char kUdevdControl[] = "/run/udev/control";  // present while udevd runs
constexpr char kClassicBluetoothHid[] = "{00001124-0000-1000-8000-00805F9B34FB}";
constexpr char kBleHid[] = "{00001812-0000-1000-8000-00805F9B34FB}";
constexpr unsigned kBusUsb = 0x0003;
constexpr unsigned kBusBluetooth = 0x0005;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

bool ParseHex(std::string_view text, unsigned& value) {
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  return true;
}

// "0003:1209:0880.0005": bus, vendor, product and the kernel's instance number.
bool ParseHidId(std::string_view segment, unsigned& bus, unsigned& vendor, unsigned& product,
                std::string_view& instance) {
  if (segment.size() != 19 || segment[4] != ':' || segment[9] != ':' || segment[14] != '.') return false;
  instance = segment.substr(15);
  unsigned ignored;
  return ParseHex(segment.substr(0, 4), bus) && ParseHex(segment.substr(5, 4), vendor) &&
         ParseHex(segment.substr(10, 4), product) && ParseHex(instance, ignored);
}

// "1-2:1.2" (port path, configuration, interface) gives interface 2.
int UsbInterfaceNumber(std::string_view segment) {
  const size_t colon = segment.find(':');
  if (colon == std::string_view::npos) return -1;
  const size_t dot = segment.find('.', colon);
  if (dot == std::string_view::npos || dot + 1 >= segment.size()) return -1;
  int number = 0;
  for (char c : segment.substr(dot + 1)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::u16string UpperAscii(const std::string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::u16string HidInterfaceNameFromDevpath(std::string_view devpath) {
  const std::vector<std::string_view> segments = Split(devpath, '/');
  for (size_t i = 0; i < segments.size(); ++i) {
    unsigned bus = 0;
    unsigned vendor = 0;
    unsigned product = 0;
    std::string_view instance;
    if (!ParseHidId(segments[i], bus, vendor, product, instance)) continue;

    std::string node = "0";
    if (!segments.empty() && segments.back().rfind("hidraw", 0) == 0) node = std::string(segments.back());
    std::string name = "\\\\?\\HID#";
    if (bus == kBusUsb) {
      name += "VID_" + Hex(vendor, 4) + "&PID_" + Hex(product, 4);
      const int interface = i > 0 ? UsbInterfaceNumber(segments[i - 1]) : -1;
      if (interface >= 0) name += "&MI_" + Hex(static_cast<unsigned>(interface), 2);
    } else if (bus == kBusBluetooth && devpath.find("/uhid/") != std::string_view::npos) {
      // BlueZ hands Low Energy (HID over GATT) devices to the kernel through uhid.
      name += std::string(kBleHid) + "_DEV_VID&02" + Hex(vendor, 4) + "_PID&" + Hex(product, 4) + "_REV&0000";
    } else if (bus == kBusBluetooth) {
      name += std::string(kClassicBluetoothHid) + "_VID&0002" + Hex(vendor, 4) + "_PID&" + Hex(product, 4);
    } else {
      name += "VID_" + Hex(vendor, 4) + "&PID_" + Hex(product, 4);
    }
    name += "#" + std::string(instance) + "&" + node + "&0&0000#";
    return UpperAscii(name) + kHidInterfaceClass;
  }
  return {};
}

UdevDeviceMonitor::~UdevDeviceMonitor() { Stop(); }

bool UdevDeviceMonitor::Start(Sink sink) {
  if (m_thread.joinable()) return true;
  m_udev = udev_new();
  if (m_udev == nullptr) return false;
  m_source = access(kUdevdControl, F_OK) == 0 ? "udev" : "kernel";
  m_monitor = udev_monitor_new_from_netlink(m_udev, m_source.c_str());
  if (m_monitor == nullptr || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, nullptr) < 0 ||
      udev_monitor_enable_receiving(m_monitor) < 0) {
    Release();
    return false;
  }
  m_wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (m_wake_fd < 0) {
    Release();
    return false;
  }
  m_sink = std::move(sink);
  m_thread = std::thread([this] { Run(); });
  return true;
}

void UdevDeviceMonitor::Stop() {
  if (m_thread.joinable()) {
    const uint64_t one = 1;
    // A full eventfd counter still wakes the thread, so the result does not matter.
    [[maybe_unused]] const ssize_t written = write(m_wake_fd, &one, sizeof one);
    m_thread.join();
  }
  Release();
}

void UdevDeviceMonitor::Release() {
  if (m_wake_fd >= 0) close(m_wake_fd);
  m_wake_fd = -1;
  if (m_monitor != nullptr) udev_monitor_unref(m_monitor);
  m_monitor = nullptr;
  if (m_udev != nullptr) udev_unref(m_udev);
  m_udev = nullptr;
  m_sink = nullptr;
}

void UdevDeviceMonitor::Run() {
  pollfd fds[2] = {{udev_monitor_get_fd(m_monitor), POLLIN, 0}, {m_wake_fd, POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (device == nullptr) continue;
    const char* action = udev_device_get_action(device);
    const char* subsystem = udev_device_get_subsystem(device);
    const char* devpath = udev_device_get_devpath(device);
    if (action != nullptr && subsystem != nullptr && devpath != nullptr && std::strcmp(subsystem, kSubsystem) == 0) {
      DeviceInterfaceChange change;
      if (std::strcmp(action, "add") == 0) change.event = kDbtDeviceArrival;
      if (std::strcmp(action, "remove") == 0) change.event = kDbtDeviceRemoveComplete;
      change.name = HidInterfaceNameFromDevpath(devpath);
      if (change.event != 0 && !change.name.empty()) m_sink(change);
    }
    udev_device_unref(device);
  }
}

std::unique_ptr<DeviceNotifications> CreateDeviceNotifications() { return std::make_unique<UdevDeviceMonitor>(); }

}  // namespace Orvane
