#include "platform/linux/evdev_filter.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <string>

#include "platform/linux/evdev_filter_core.h"

namespace Orvane {

// ---- The I/O thread ----

class EvdevFilter::Io final : private EvdevFilterOutput {
 public:
  explicit Io(EvdevFilter& owner) : owner_(owner), system_(*owner.system_), core_(*this) {}
  ~Io() override { Shutdown(); }

  void Run();

 private:
  struct Node {
    int fd = -1;
    bool writable = false;
    std::string devnode;
    UsbId usb;
    std::unique_ptr<PassThroughDevice> pass_through;
  };

  // Takes the pending changes; false when the thread must end.
  bool TakeChanges();
  void ApplyKeyboards(const std::vector<UsbId>& keyboards);
  void ApplyUsages(const std::set<uint16_t>& usages);
  void Enumerate();
  bool Catalogued(const UsbId& id) const;
  void Consider(const InputNode& input);
  void AddNode(const InputNode& input);
  void RemoveNode(int id);
  void ReadNode(int id);
  void ReadPassThrough(int id);
  void ReadChange();
  void CloseAllNodes();
  void StopWatching();
  void Shutdown();

  // EvdevFilterOutput
  bool OpenPassThrough(int id) override;
  void ClosePassThrough(int id) override { nodes_[id].pass_through.reset(); }
  bool SetGrab(int id, bool grab) override { return system_.Grab(nodes_[id].fd, grab); }
  void PassThrough(int id, const EvdevEvent& event) override;
  void Intercepted(uint16_t usage, bool press) override { owner_.intercepted_(usage, press); }
  std::vector<uint16_t> KeysDown(int id) override { return system_.KeysDown(nodes_[id].fd); }
  void TableDropped() override;

  EvdevFilter& owner_;
  EvdevSystem& system_;
  EvdevFilterCore core_;
  std::vector<UsbId> keyboards_;
  bool active_ = false;                 // nodes are open and watched: from a table until the chord or the end
  int watch_fd_ = -1;
  std::map<int, Node> nodes_;
  std::set<std::string> unreadable_;    // nodes already reported as not permitted
  int next_id_ = 1;
};

void EvdevFilter::Io::Run() {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<int, bool>> owners;  // node id, pass-through; for fds after the first two
    fds.push_back({owner_.wake_fd_, POLLIN, 0});
    fds.push_back({watch_fd_, POLLIN, 0});
    for (const auto& [id, node] : nodes_) {
      fds.push_back({node.fd, POLLIN, 0});
      owners.emplace_back(id, false);
      if (node.pass_through && node.pass_through->fd() >= 0) {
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
    if (fds[1].fd >= 0 && fds[1].fd == watch_fd_ && (fds[1].revents & POLLIN)) ReadChange();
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
  if (!active_) return;
  // Nodes of keyboards that left the catalogue go; those of new ones come.
  std::vector<int> gone;
  for (const auto& [id, node] : nodes_)
    if (!Catalogued(node.usb)) gone.push_back(id);
  for (int id : gone) RemoveNode(id);
  Enumerate();
}

void EvdevFilter::Io::ApplyUsages(const std::set<uint16_t>& usages) {
  // What the nodes hold was typed under the old table (and grab): an event
  // typed while grabbed and read after the ungrab would be lost, and one typed
  // while free and read after a grab would leave the system waiting for a release.
  std::vector<int> ids;
  for (const auto& [id, node] : nodes_) ids.push_back(id);
  for (int id : ids)
    if (nodes_.count(id)) ReadNode(id);
  core_.SetInterceptedUsages(usages, std::chrono::steady_clock::now());
  // An empty table only ungrabs: the nodes, their pass-through devices and the
  // watch stay for the next table.
  if (usages.empty()) return;
  if (watch_fd_ < 0) watch_fd_ = system_.Watch();
  active_ = true;
  // Picks up nodes that could not be opened before.
  Enumerate();
}

void EvdevFilter::Io::Enumerate() {
  if (keyboards_.empty()) return;
  for (const InputNode& input : system_.ListNodes()) Consider(input);
}

bool EvdevFilter::Io::Catalogued(const UsbId& id) const {
  return std::find(keyboards_.begin(), keyboards_.end(), id) != keyboards_.end();
}

void EvdevFilter::Io::Consider(const InputNode& input) {
  // Devices without a USB parent (ours among them) are never taken.
  if (!input.usb || !Catalogued(*input.usb)) return;
  for (const auto& [id, node] : nodes_)
    if (node.devnode == input.devnode) return;
  AddNode(input);
}

void EvdevFilter::Io::AddNode(const InputNode& input) {
  bool writable = false;
  int error = 0;
  int fd = system_.Open(input.devnode, &writable, &error);
  if (fd < 0) {
    // Without access the keyboard's assignments would silently do nothing.
    if ((error == EACCES || error == EPERM) && unreadable_.insert(input.devnode).second) {
      system_.Diagnose("Orvane: cannot read the input of keyboard " + input.devnode +
                       " (permission denied), so its key assignments do nothing; the driver rule may need "
                       "installing: driver/vhidev-setup install config.xml, as root, in the program folder.");
    }
    return;
  }
  if (system_.Phys(fd).rfind(kOwnDevicePhysPrefix, 0) == 0) {
    system_.Close(fd);
    return;
  }
  int id = next_id_++;
  Node& node = nodes_[id];
  node.fd = fd;
  node.writable = writable;
  node.devnode = input.devnode;
  node.usb = *input.usb;
  core_.AddSource(id, KeysDown(id), std::chrono::steady_clock::now());
}

void EvdevFilter::Io::RemoveNode(int id) {
  auto it = nodes_.find(id);
  if (it == nodes_.end()) return;
  core_.RemoveSource(id);  // closes the pass-through device too
  it->second.pass_through.reset();
  system_.Close(it->second.fd);
  nodes_.erase(it);
}

void EvdevFilter::Io::CloseAllNodes() {
  while (!nodes_.empty()) RemoveNode(nodes_.begin()->first);
}

void EvdevFilter::Io::StopWatching() {
  if (watch_fd_ >= 0) system_.StopWatching();
  watch_fd_ = -1;
}

void EvdevFilter::Io::ReadNode(int id) {
  EvdevEvent events[64];
  for (;;) {
    int got = system_.Read(nodes_[id].fd, events);
    if (got == 0) return;
    if (got < 0) {
      // Unplugged, or unreadable: let go of it and of everything it holds.
      RemoveNode(id);
      return;
    }
    auto now = std::chrono::steady_clock::now();
    for (int i = 0; i < got; ++i) {
      core_.OnEvent(id, events[i], now);
      if (!nodes_.count(id)) return;
    }
  }
}

void EvdevFilter::Io::ReadPassThrough(int id) {
  Node& node = nodes_[id];
  if (!node.pass_through) return;
  EvdevEvent event;
  // The desktop sets keyboard LEDs on the device it sees; the real node shows them.
  while (node.pass_through->ReadOutput(&event)) {
    if (event.type == EV_LED && node.writable) system_.Write(node.fd, event);
  }
}

void EvdevFilter::Io::ReadChange() {
  std::optional<InputNodeChange> change = system_.ReadChange();
  if (!change) return;
  if (change->added) {
    Consider(change->node);
    return;
  }
  for (const auto& [id, node] : nodes_) {
    if (node.devnode == change->node.devnode) {
      RemoveNode(id);
      return;
    }
  }
}

bool EvdevFilter::Io::OpenPassThrough(int id) {
  Node& node = nodes_[id];
  node.pass_through = system_.MakePassThrough(node.fd);
  return node.pass_through != nullptr;
}

void EvdevFilter::Io::PassThrough(int id, const EvdevEvent& event) {
  Node& node = nodes_[id];
  if (node.pass_through) node.pass_through->Emit(event);
}

void EvdevFilter::Io::TableDropped() {
  active_ = false;
  CloseAllNodes();
  StopWatching();
  owner_.table_dropped_();
}

void EvdevFilter::Io::Shutdown() {
  core_.Stop();
  active_ = false;
  CloseAllNodes();
  StopWatching();
}

// ---- EvdevFilter ----

EvdevFilter::EvdevFilter(InterceptedCallback intercepted, DroppedCallback table_dropped,
                         std::unique_ptr<EvdevSystem> system)
    : intercepted_(std::move(intercepted)),
      table_dropped_(std::move(table_dropped)),
      system_(system ? std::move(system) : CreateLinuxEvdevSystem()) {}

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
