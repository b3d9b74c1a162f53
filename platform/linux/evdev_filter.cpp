#include "platform/linux/evdev_filter.h"

#include <fcntl.h>
#include <libudev.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/linux/evdev_filter_core.h"
#include "platform/linux/uinput_device.h"

namespace Orvane {
namespace {

// Devices this driver makes carry this phys prefix; the filter never grabs them.
constexpr const char* kOwnPhysPrefix = "orvane";
constexpr const char* kPassThroughPhys = "orvane-passthrough";

std::string Phys(int fd) {
  char phys[256] = {};
  if (ioctl(fd, EVIOCGPHYS(sizeof phys - 1), phys) < 0) return {};
  return phys;
}

uint16_t ParseUsbId(const char* text) {
  if (!text) return 0;
  return static_cast<uint16_t>(std::strtoul(text, nullptr, 16));
}

}  // namespace

// ---- The I/O thread ----

class EvdevFilter::Io final : private EvdevFilterOutput {
 public:
  Io(EvdevFilter& owner) : owner_(owner), core_(*this) {}
  ~Io() { Shutdown(); }

  void Run();

 private:
  struct Node {
    int fd = -1;
    bool writable = false;
    std::string devnode;
    std::unique_ptr<UinputDevice> pass_through;
  };

  // Takes the pending changes; false when the thread must end.
  bool TakeChanges();
  void ApplyKeyboards(const std::vector<UsbId>& keyboards);
  void ApplyUsages(const std::set<uint16_t>& usages);
  void OpenMonitor();
  void CloseMonitor();
  void Enumerate();
  void Consider(udev_device* device);
  bool Matches(udev_device* device) const;
  void AddNode(const std::string& devnode);
  void RemoveNode(int id);
  void ReadNode(int id);
  void ReadPassThrough(int id);
  void ReadMonitor();
  void CloseAllNodes();
  void Shutdown();

  // EvdevFilterOutput
  bool SetGrab(int id, bool grab) override;
  void PassThrough(int id, const EvdevEvent& event) override;
  void Intercepted(uint16_t usage, bool press) override { owner_.intercepted_(usage, press); }
  std::vector<uint16_t> KeysDown(int id) override;
  void TableDropped() override;

  EvdevFilter& owner_;
  EvdevFilterCore core_;
  std::vector<UsbId> keyboards_;
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  std::map<int, Node> nodes_;
  int next_id_ = 1;
};

void EvdevFilter::Io::Run() {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<int, bool>> owners;  // node id, pass-through; for fds after the first two
    fds.push_back({owner_.wake_fd_, POLLIN, 0});
    fds.push_back({monitor_ ? udev_monitor_get_fd(monitor_) : -1, POLLIN, 0});
    for (const auto& [id, node] : nodes_) {
      fds.push_back({node.fd, POLLIN, 0});
      owners.emplace_back(id, false);
      if (node.pass_through) {
        fds.push_back({node.pass_through->fd(), POLLIN, 0});
        owners.emplace_back(id, true);
      }
    }
    int timeout = -1;
    if (auto deadline = core_.Deadline()) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
    }
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0 && errno != EINTR) break;

    if (fds[0].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] ssize_t drained = read(owner_.wake_fd_, &count, sizeof count);
      if (!TakeChanges()) break;
    }
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) ReadMonitor();
    for (size_t i = 0; i < owners.size(); ++i) {
      short revents = fds[i + 2].revents;
      if (!revents) continue;
      auto [id, pass_through] = owners[i];
      if (!nodes_.count(id)) continue;  // removed earlier in this round
      if (pass_through) ReadPassThrough(id);
      else ReadNode(id);
    }
    core_.OnTime(std::chrono::steady_clock::now());
  }
  Shutdown();
}

bool EvdevFilter::Io::TakeChanges() {
  std::optional<std::vector<UsbId>> keyboards;
  std::optional<std::set<uint16_t>> usages;
  {
    std::lock_guard lock(owner_.mutex_);
    if (owner_.stop_) return false;
    keyboards.swap(owner_.keyboards_);
    usages.swap(owner_.usages_);
  }
  if (keyboards) ApplyKeyboards(*keyboards);
  if (usages) ApplyUsages(*usages);
  return true;
}

void EvdevFilter::Io::ApplyKeyboards(const std::vector<UsbId>& keyboards) {
  keyboards_ = keyboards;
  if (!core_.HasTable()) return;
  // Start over with the nodes of the new catalogue.
  CloseAllNodes();
  Enumerate();
}

void EvdevFilter::Io::ApplyUsages(const std::set<uint16_t>& usages) {
  bool had = core_.HasTable();
  core_.SetInterceptedUsages(usages);
  if (usages.empty()) {
    // Nothing to intercept: no node stays open, nothing is watched.
    CloseAllNodes();
    CloseMonitor();
  } else if (!had) {
    OpenMonitor();
    Enumerate();
  }
}

void EvdevFilter::Io::OpenMonitor() {
  if (!udev_) udev_ = udev_new();
  if (!udev_ || monitor_) return;
  // Without udevd only the kernel's own events come (the presence monitor
  // listens the same way).
  const char* source = access("/run/udev/control", F_OK) == 0 ? "udev" : "kernel";
  monitor_ = udev_monitor_new_from_netlink(udev_, source);
  if (!monitor_) return;
  udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr);
  if (udev_monitor_enable_receiving(monitor_) < 0) CloseMonitor();
}

void EvdevFilter::Io::CloseMonitor() {
  if (monitor_) udev_monitor_unref(monitor_);
  monitor_ = nullptr;
}

void EvdevFilter::Io::Enumerate() {
  if (!udev_) udev_ = udev_new();
  if (!udev_ || keyboards_.empty()) return;
  udev_enumerate* enumerate = udev_enumerate_new(udev_);
  if (!enumerate) return;
  udev_enumerate_add_match_subsystem(enumerate, "input");
  udev_enumerate_add_match_sysname(enumerate, "event*");
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
    if (!device) continue;
    Consider(device);
    udev_device_unref(device);
  }
  udev_enumerate_unref(enumerate);
}

bool EvdevFilter::Io::Matches(udev_device* device) const {
  // The parent is owned by the device; it must not be unreferenced.
  udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
  if (!usb) return false;  // virtual devices (ours among them) have no USB parent
  UsbId id{ParseUsbId(udev_device_get_sysattr_value(usb, "idVendor")),
           ParseUsbId(udev_device_get_sysattr_value(usb, "idProduct"))};
  for (const UsbId& keyboard : keyboards_)
    if (keyboard == id) return true;
  return false;
}

void EvdevFilter::Io::Consider(udev_device* device) {
  const char* sysname = udev_device_get_sysname(device);
  const char* devnode = udev_device_get_devnode(device);
  if (!sysname || !devnode || std::strncmp(sysname, "event", 5) != 0) return;
  if (!Matches(device)) return;
  for (const auto& [id, node] : nodes_)
    if (node.devnode == devnode) return;
  AddNode(devnode);
}

void EvdevFilter::Io::AddNode(const std::string& devnode) {
  bool writable = true;
  int fd = open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    writable = false;
    fd = open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) return;
  if (Phys(fd).rfind(kOwnPhysPrefix, 0) == 0) {
    close(fd);
    return;
  }
  int id = next_id_++;
  Node& node = nodes_[id];
  node.fd = fd;
  node.writable = writable;
  node.devnode = devnode;
  core_.AddSource(id, KeysDown(id), std::chrono::steady_clock::now());
}

void EvdevFilter::Io::RemoveNode(int id) {
  auto it = nodes_.find(id);
  if (it == nodes_.end()) return;
  core_.RemoveSource(id);
  it->second.pass_through.reset();
  close(it->second.fd);
  nodes_.erase(it);
}

void EvdevFilter::Io::CloseAllNodes() {
  while (!nodes_.empty()) RemoveNode(nodes_.begin()->first);
}

void EvdevFilter::Io::ReadNode(int id) {
  input_event events[64];
  for (;;) {
    ssize_t got = read(nodes_[id].fd, events, sizeof events);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    if (got <= 0) {
      // Unplugged, or unreadable: let go of it and of everything it holds.
      RemoveNode(id);
      return;
    }
    auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < static_cast<size_t>(got) / sizeof(input_event); ++i) {
      core_.OnEvent(id, {events[i].type, events[i].code, events[i].value}, now);
      if (!nodes_.count(id)) return;
    }
  }
}

void EvdevFilter::Io::ReadPassThrough(int id) {
  Node& node = nodes_[id];
  if (!node.pass_through) return;
  input_event event;
  // The desktop sets keyboard LEDs on the device it sees; the real node shows them.
  while (read(node.pass_through->fd(), &event, sizeof event) == static_cast<ssize_t>(sizeof event)) {
    if (event.type == EV_LED && node.writable) {
      input_event led[2] = {event, {}};
      led[1].type = EV_SYN;
      led[1].code = SYN_REPORT;
      [[maybe_unused]] ssize_t written = write(node.fd, led, sizeof led);
    }
  }
}

void EvdevFilter::Io::ReadMonitor() {
  udev_device* device = udev_monitor_receive_device(monitor_);
  if (!device) return;
  const char* action = udev_device_get_action(device);
  const char* devnode = udev_device_get_devnode(device);
  if (action && std::strcmp(action, "add") == 0) {
    Consider(device);
  } else if (action && devnode && std::strcmp(action, "remove") == 0) {
    for (const auto& [id, node] : nodes_) {
      if (node.devnode == devnode) {
        RemoveNode(id);
        break;
      }
    }
  }
  udev_device_unref(device);
}

bool EvdevFilter::Io::SetGrab(int id, bool grab) {
  Node& node = nodes_[id];
  if (!grab) {
    ioctl(node.fd, EVIOCGRAB, 0);
    node.pass_through.reset();
    return true;
  }
  // Without a pass-through device a grab would swallow the whole keyboard.
  UinputSetup setup = DescribeEvdevNode(node.fd);
  setup.name = (setup.name + " (pass-through)").substr(0, UINPUT_MAX_NAME_SIZE - 1);
  setup.phys = kPassThroughPhys;
  setup.repeat = false;  // the node's own repeats are passed on
  node.pass_through = UinputDevice::Create(setup);
  if (!node.pass_through) return false;
  if (ioctl(node.fd, EVIOCGRAB, 1) != 0) {
    node.pass_through.reset();
    return false;
  }
  return true;
}

void EvdevFilter::Io::PassThrough(int id, const EvdevEvent& event) {
  Node& node = nodes_[id];
  if (node.pass_through) node.pass_through->Emit(event);
}

std::vector<uint16_t> EvdevFilter::Io::KeysDown(int id) {
  std::vector<unsigned long> bits(KEY_MAX / (sizeof(unsigned long) * 8) + 1, 0);
  std::vector<uint16_t> down;
  if (ioctl(nodes_[id].fd, EVIOCGKEY(bits.size() * sizeof(unsigned long)), bits.data()) < 0) return down;
  for (size_t code = 0; code <= KEY_MAX; ++code)
    if ((bits[code / (sizeof(unsigned long) * 8)] >> (code % (sizeof(unsigned long) * 8))) & 1UL)
      down.push_back(static_cast<uint16_t>(code));
  return down;
}

void EvdevFilter::Io::TableDropped() {
  CloseAllNodes();
  CloseMonitor();
  owner_.table_dropped_();
}

void EvdevFilter::Io::Shutdown() {
  core_.Stop();
  CloseAllNodes();
  CloseMonitor();
  if (udev_) udev_unref(udev_);
  udev_ = nullptr;
}

// ---- EvdevFilter ----

EvdevFilter::EvdevFilter(InterceptedCallback intercepted, DroppedCallback table_dropped)
    : intercepted_(std::move(intercepted)), table_dropped_(std::move(table_dropped)) {}

EvdevFilter::~EvdevFilter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  if (thread_.joinable()) {
    Post();
    thread_.join();
  }
  if (wake_fd_ >= 0) close(wake_fd_);
}

void EvdevFilter::SetKeyboards(const std::vector<UsbId>& keyboards) {
  std::lock_guard lock(mutex_);
  keyboards_ = keyboards;
  if (thread_.joinable()) Post();
}

void EvdevFilter::SetInterceptedUsages(const std::set<uint16_t>& usages) {
  std::lock_guard lock(mutex_);
  usages_ = usages;
  if (!thread_.joinable()) {
    if (usages.empty()) return;  // nothing to undo, no thread needed yet
    wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) return;
    thread_ = std::thread([this] { Io(*this).Run(); });
  }
  Post();
}

void EvdevFilter::Post() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(wake_fd_, &one, sizeof one);
}

}  // namespace Orvane
