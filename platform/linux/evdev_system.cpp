/*
 * Implements the evdev system on Linux: libudev lists and watches input event nodes, ioctls and
 * reads work on their descriptors, and uinput makes the pass-through devices. ListNodes and
 * ReadChange both turn a udev device into an InputNode through DescribeNode. One udev context is
 * made on first use and shared by listing and watching. The monitor lives from Watch until
 * StopWatching or destruction, and its descriptor is what the filter polls.
 */
#include "platform/linux/evdev_system.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/uinput_device.h"

namespace Orvane {
namespace {

// Sysattrs hold hex text, so "046d" gives 0x046d. A null attribute gives 0, and strtoul stops at
// the first non-hex character, such as a trailing newline.
uint16_t ParseUsbId(const char* text) {
  if (!text) return 0;
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 16));
}

// The node of an event device and its USB device; none for other input devices.
std::optional<InputNode> DescribeNode(udev_device* device) {
  const char* sysname = udev_device_get_sysname(device);
  const char* devnode = udev_device_get_devnode(device);
  // Only nodes named "event…" that have a device node count. Comparing five characters passes
  // "event3" and rejects "mouse0" or "js0".
  if (!sysname || !devnode || std::strncmp(sysname, "event", 5) != 0) return std::nullopt;
  InputNode node{devnode, std::nullopt};
  // The parent is owned by the device; it must not be unreferenced. Virtual
  // devices (ours among them) have no USB parent.
  if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device")) {
    // A missing idVendor or idProduct parses to 0, so such a keyboard matches only a catalogue
    // entry of 0.
    node.usb = UsbId{ParseUsbId(udev_device_get_sysattr_value(usb, "idVendor")),
                     ParseUsbId(udev_device_get_sysattr_value(usb, "idProduct"))};
  }
  return node;
}

class UinputPassThrough final : public PassThroughDevice {
 public:
  explicit UinputPassThrough(std::unique_ptr<UinputDevice> device) : device_(std::move(device)) {}
  void Emit(const EvdevEvent& event) override { device_->Emit(event); }
  int fd() const override { return device_->fd(); }
  // Reads one event that the desktop wrote to the pass-through device. A short read or an error
  // returns false, which ends the draining loop in ReadPassThrough.
  bool ReadOutput(EvdevEvent* event) override {
    input_event raw;
    if (read(device_->fd(), &raw, sizeof raw) != static_cast<ssize_t>(sizeof raw)) return false;
    *event = {raw.type, raw.code, raw.value};
    return true;
  }

 private:
  std::unique_ptr<UinputDevice> device_;
};

class LinuxEvdevSystem final : public EvdevSystem {
 public:
  ~LinuxEvdevSystem() override {
    StopWatching();
    if (udev_) udev_unref(udev_);
  }

  std::vector<InputNode> ListNodes() override {
    std::vector<InputNode> nodes;
    if (!Udev()) return nodes;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate) return nodes;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    udev_enumerate_add_match_sysname(enumerate, "event*");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
      if (!device) continue;
      if (auto node = DescribeNode(device)) nodes.push_back(std::move(*node));
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    return nodes;
  }

  int Watch() override {
    if (!monitor_ && Udev()) {
      // Without udevd only the kernel's own events come (the presence monitor
      // listens the same way).
      const char* source = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
      monitor_ = udev_monitor_new_from_netlink(udev_, source);
      if (monitor_) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr);
        // If receiving cannot be enabled, the monitor is dropped and -1 is returned. poll ignores
        // a negative descriptor, so nothing is watched.
        if (udev_monitor_enable_receiving(monitor_) < 0) StopWatching();
      }
    }
    return monitor_ ? udev_monitor_get_fd(monitor_) : -1;
  }

  void StopWatching() override {
    if (monitor_) udev_monitor_unref(monitor_);
    monitor_ = nullptr;
  }

  std::optional<InputNodeChange> ReadChange() override {
    if (!monitor_) return std::nullopt;
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device) return std::nullopt;
    std::optional<InputNodeChange> change;
    const char* action = udev_device_get_action(device);
    // Only "add" and "remove" give a change. Any other action, and any node that is not an event
    // node, gives none.
    bool added = action && std::strcmp(action, "add") == 0;
    bool removed = action && std::strcmp(action, "remove") == 0;
    if (added || removed) {
      if (auto node = DescribeNode(device)) change = InputNodeChange{added, std::move(*node)};
    }
    udev_device_unref(device);
    return change;
  }

  int Open(const std::string& devnode, bool* writable, int* error) override {
    *writable = true;
    int fd = open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      *writable = false;
      fd = open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) *error = errno;
    return fd;
  }

  void Close(int fd) override { close(fd); }

  std::string Phys(int fd) override {
    char phys[256] = {};
    // Passing one byte less than the buffer keeps the last zero, so the name stays terminated even
    // when truncated.
    if (ioctl(fd, EVIOCGPHYS(sizeof phys - 1), phys) < 0) return {};
    return phys;
  }

  std::vector<uint16_t> KeysDown(int fd) override {
    constexpr size_t kPerLong = sizeof(unsigned long) * 8;
    // One bit per code up to KEY_MAX. With 64-bit longs and KEY_MAX 0x2ff (767) this is 767/64 + 1
    // = 12 longs, covering codes 0..767.
    std::vector<unsigned long> bits(KEY_MAX / kPerLong + 1, 0);
    std::vector<uint16_t> down;
    // A failed ioctl returns an empty list, which callers take as no keys down.
    if (ioctl(fd, EVIOCGKEY(bits.size() * sizeof(unsigned long)), bits.data()) < 0) return down;
    for (size_t code = 0; code <= KEY_MAX; ++code)
      if ((bits[code / kPerLong] >> (code % kPerLong)) & 1UL) down.push_back(static_cast<uint16_t>(code));
    return down;
  }

  bool Grab(int fd, bool grab) override { return ioctl(fd, EVIOCGRAB, grab ? 1 : 0) == 0; }

  int Read(int fd, std::span<EvdevEvent> events) override {
    input_event raw[64];
    // At most 64 events per read. A partial event at the end is dropped by the integer division.
    size_t want = std::min(events.size(), std::size(raw));
    for (;;) {
      ssize_t got = read(fd, raw, want * sizeof(input_event));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && errno == EAGAIN) return 0;
      // End of file (0) or any error other than EINTR and EAGAIN gives -1, and ReadNode then
      // removes the node.
      if (got <= 0) return -1;  // unplugged, or unreadable
      size_t count = static_cast<size_t>(got) / sizeof(input_event);
      for (size_t i = 0; i < count; ++i) events[i] = {raw[i].type, raw[i].code, raw[i].value};
      return static_cast<int>(count);
    }
  }

  void Write(int fd, const EvdevEvent& event) override {
    input_event raw[2] = {};
    raw[0].type = event.type;
    raw[0].code = event.code;
    raw[0].value = event.value;
    // A SYN_REPORT follows the event so the device applies the LED change at once. A failed write
    // is ignored.
    raw[1].type = EV_SYN;
    raw[1].code = SYN_REPORT;
    [[maybe_unused]] ssize_t written = write(fd, raw, sizeof raw);
  }

  std::unique_ptr<PassThroughDevice> MakePassThrough(int fd) override {
    UinputSetup setup = DescribeEvdevNode(fd);
    // Leaves room for the terminating byte within UINPUT_MAX_NAME_SIZE.
    setup.name = (setup.name + " (pass-through)").substr(0, UINPUT_MAX_NAME_SIZE - 1);
    // AddNode compares a node's phys with this prefix, so a pass-through device is never opened or
    // grabbed as a keyboard of its own.
    setup.phys = std::string(kOwnDevicePhysPrefix) + "-passthrough";
    setup.repeat = false;  // the node's own repeats are passed on
    auto device = UinputDevice::Create(setup);
    if (!device) return nullptr;
    return std::make_unique<UinputPassThrough>(std::move(device));
  }

  void Diagnose(const std::string& line) override {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }

 private:
  bool Udev() {
    // A failed udev_new leaves udev_ null, so the next call tries again.
    if (!udev_) udev_ = udev_new();
    return udev_ != nullptr;
  }

  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
};

}  // namespace

std::unique_ptr<EvdevSystem> CreateLinuxEvdevSystem() { return std::make_unique<LinuxEvdevSystem>(); }

}  // namespace Orvane
