// The filter's node handling (which nodes it takes, when it lets go of them,
// what it tells the user) on its real I/O thread, with input nodes made of
// pipes in place of /dev/input and udev.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/evdev_filter.h"
#include "platform/linux/evdev_system.h"

namespace Orvane {
namespace {

constexpr std::chrono::seconds kBound{5};
constexpr UsbId kCatalogued{0x1209, 0x0880};
constexpr UsbId kOtherKeyboard{0x046D, 0xC31C};
constexpr EvdevEvent kSyn{EV_SYN, SYN_REPORT, 0};

// The nodes, as the kernel would treat them: an event typed on a node reaches
// the system directly unless the node is grabbed, and reaches the filter's
// descriptor whenever it is open. All members are guarded by `mutex`.
class FakeInputNodes {
 public:
  struct Node {
    std::optional<UsbId> usb;
    std::string phys = "usb-0000:00:14.0-1/input0";
    int open_error = 0;
    // State.
    int read_fd = -1;                 // the filter's end while it has the node open
    int write_fd = -1;
    bool grabbed = false;
    bool grab_settled = false;        // the filter looked at the keys down after grabbing
    bool unplugged = false;
    int opens = 0;
    int open_tries = 0;
    int pass_throughs_made = 0;
    int pass_throughs_open = 0;
    std::set<uint16_t> down;          // keys held on the node
    std::set<uint16_t> passed_down;   // keys held on its pass-through device
  };

  void Add(const std::string& devnode, std::optional<UsbId> usb, std::string phys = {}) {
    std::lock_guard lock(mutex);
    Node& node = nodes[devnode];
    node.usb = usb;
    if (!phys.empty()) node.phys = std::move(phys);
  }

  // One frame with one key event, typed on the node.
  void Type(const std::string& devnode, uint16_t code, int value) {
    std::lock_guard lock(mutex);
    Node& node = nodes.at(devnode);
    if (value) node.down.insert(code);
    else node.down.erase(code);
    if (!node.grabbed) seen_by_system.push_back({EV_KEY, code, value});
    if (node.write_fd >= 0) {
      EvdevEvent frame[2] = {{EV_KEY, code, value}, kSyn};
      ASSERT_EQ(write(node.write_fd, frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
    }
  }

  // The node goes away under the filter: its descriptor reads end-of-file.
  void Unplug(const std::string& devnode) {
    std::lock_guard lock(mutex);
    Node& node = nodes.at(devnode);
    node.unplugged = true;
    if (node.write_fd >= 0) close(node.write_fd);
    node.write_fd = -1;
  }

  void Replug(const std::string& devnode) {
    std::lock_guard lock(mutex);
    nodes.at(devnode).unplugged = false;
    nodes.at(devnode).down.clear();
  }

  // udev's news of a node added or removed.
  void Announce(bool added, const std::string& devnode) {
    std::lock_guard lock(mutex);
    changes.push_back({added, {devnode, nodes.at(devnode).usb}});
    if (watch_write >= 0) {
      ASSERT_EQ(write(watch_write, "c", 1), 1);
    }
  }

  template <typename Predicate>
  bool WaitFor(Predicate done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kBound, [&] { return done(); });
  }

  Node* ByFd(int fd) {
    for (auto& [devnode, node] : nodes)
      if (node.read_fd == fd) return &node;
    return nullptr;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::string, Node> nodes;
  std::vector<EvdevEvent> seen_by_system;  // key events, directly or through pass-through devices
  std::vector<std::pair<uint16_t, bool>> intercepted;
  std::vector<std::string> diagnostics;
  std::deque<InputNodeChange> changes;
  int watch_read = -1, watch_write = -1;
  int listings = 0;
  bool hold_listing = false;               // the I/O thread waits in ListNodes while set
  bool listing_held = false;
};

class FakePassThrough final : public PassThroughDevice {
 public:
  FakePassThrough(FakeInputNodes& nodes, std::string devnode) : nodes_(nodes), devnode_(std::move(devnode)) {}
  ~FakePassThrough() override {
    std::lock_guard lock(nodes_.mutex);
    --nodes_.nodes.at(devnode_).pass_throughs_open;
    nodes_.changed.notify_all();
  }
  void Emit(const EvdevEvent& event) override {
    std::lock_guard lock(nodes_.mutex);
    if (event.type != EV_KEY) return;
    nodes_.seen_by_system.push_back(event);
    auto& held = nodes_.nodes.at(devnode_).passed_down;
    if (event.value == 0) held.erase(event.code);
    else if (event.value == 1) held.insert(event.code);
    nodes_.changed.notify_all();
  }
  int fd() const override { return -1; }
  bool ReadOutput(EvdevEvent*) override { return false; }

 private:
  FakeInputNodes& nodes_;
  std::string devnode_;
};

class FakeEvdevSystem final : public EvdevSystem {
 public:
  explicit FakeEvdevSystem(FakeInputNodes& nodes) : n_(nodes) {}

  std::vector<InputNode> ListNodes() override {
    std::unique_lock lock(n_.mutex);
    n_.listing_held = n_.hold_listing;
    n_.changed.notify_all();
    n_.changed.wait(lock, [&] { return !n_.hold_listing; });
    n_.listing_held = false;
    ++n_.listings;
    std::vector<InputNode> list;
    for (const auto& [devnode, node] : n_.nodes)
      if (!node.unplugged) list.push_back({devnode, node.usb});
    return list;
  }
  int Watch() override {
    std::lock_guard lock(n_.mutex);
    int ends[2];
    if (n_.watch_read < 0 && pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
      n_.watch_read = ends[0];
      n_.watch_write = ends[1];
    }
    return n_.watch_read;
  }
  void StopWatching() override {
    std::lock_guard lock(n_.mutex);
    if (n_.watch_read >= 0) {
      close(n_.watch_read);
      close(n_.watch_write);
    }
    n_.watch_read = n_.watch_write = -1;
  }
  std::optional<InputNodeChange> ReadChange() override {
    std::lock_guard lock(n_.mutex);
    char byte;
    if (read(n_.watch_read, &byte, 1) != 1 || n_.changes.empty()) return std::nullopt;
    InputNodeChange change = n_.changes.front();
    n_.changes.pop_front();
    return change;
  }
  int Open(const std::string& devnode, bool* writable, int* error) override {
    std::lock_guard lock(n_.mutex);
    n_.changed.notify_all();
    auto it = n_.nodes.find(devnode);
    if (it == n_.nodes.end() || it->second.unplugged) {
      *error = ENOENT;
      return -1;
    }
    Node& node = it->second;
    ++node.open_tries;
    if (node.open_error) {
      *error = node.open_error;
      return -1;
    }
    int ends[2];
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) {
      *error = errno;
      return -1;
    }
    node.read_fd = ends[0];
    node.write_fd = ends[1];
    ++node.opens;
    *writable = true;
    return node.read_fd;
  }
  void Close(int fd) override {
    std::lock_guard lock(n_.mutex);
    if (Node* node = n_.ByFd(fd)) {
      if (node->write_fd >= 0) close(node->write_fd);
      node->read_fd = node->write_fd = -1;
      node->grabbed = false;
    }
    close(fd);
    n_.changed.notify_all();
  }
  std::string Phys(int fd) override {
    std::lock_guard lock(n_.mutex);
    return n_.ByFd(fd)->phys;
  }
  std::vector<uint16_t> KeysDown(int fd) override {
    std::lock_guard lock(n_.mutex);
    Node* node = n_.ByFd(fd);
    if (!node || node->unplugged) return {};
    node->grab_settled = node->grabbed;
    n_.changed.notify_all();
    return {node->down.begin(), node->down.end()};
  }
  bool Grab(int fd, bool grab) override {
    std::lock_guard lock(n_.mutex);
    if (Node* node = n_.ByFd(fd); node && !node->unplugged) {
      node->grabbed = grab;
      node->grab_settled = false;
    }
    n_.changed.notify_all();
    return true;
  }
  int Read(int fd, std::span<EvdevEvent> events) override {
    ssize_t got = read(fd, events.data(), events.size() * sizeof(EvdevEvent));
    if (got < 0 && errno == EAGAIN) return 0;
    if (got <= 0) return -1;
    return static_cast<int>(static_cast<size_t>(got) / sizeof(EvdevEvent));
  }
  void Write(int, const EvdevEvent&) override {}
  std::unique_ptr<PassThroughDevice> MakePassThrough(int fd) override {
    std::lock_guard lock(n_.mutex);
    for (auto& [devnode, node] : n_.nodes) {
      if (node.read_fd != fd) continue;
      ++node.pass_throughs_made;
      ++node.pass_throughs_open;
      return std::make_unique<FakePassThrough>(n_, devnode);
    }
    return nullptr;
  }
  void Diagnose(const std::string& line) override {
    std::lock_guard lock(n_.mutex);
    n_.diagnostics.push_back(line);
    n_.changed.notify_all();
  }

 private:
  using Node = FakeInputNodes::Node;
  FakeInputNodes& n_;
};

constexpr char kKeyboard[] = "/dev/input/event3";

class FilterNodesTest : public ::testing::Test {
 protected:
  FilterNodesTest() {
    nodes.Add(kKeyboard, kCatalogued);
    filter.emplace(
        [this](uint16_t usage, bool press) {
          std::lock_guard lock(nodes.mutex);
          nodes.intercepted.push_back({usage, press});
          nodes.changed.notify_all();
        },
        [] {}, std::make_unique<FakeEvdevSystem>(nodes));
    filter->SetKeyboards({kCatalogued});
  }

  FakeInputNodes::Node& Node(const std::string& devnode) { return nodes.nodes.at(devnode); }  // mutex held
  // A grab is settled once the filter checked that no key went down meanwhile;
  // a key typed before that may be lost, as on a real node.
  bool WaitGrabbed(const std::string& devnode, bool grabbed) {
    return nodes.WaitFor([&] { return Node(devnode).grabbed == grabbed && (!grabbed || Node(devnode).grab_settled); });
  }
  bool WaitSeen(size_t count) {
    return nodes.WaitFor([&] { return nodes.seen_by_system.size() >= count; });
  }
  void Tap(const std::string& devnode, uint16_t code) {
    nodes.Type(devnode, code, 1);
    nodes.Type(devnode, code, 0);
  }
  std::vector<EvdevEvent> Seen() {
    std::lock_guard lock(nodes.mutex);
    return nodes.seen_by_system;
  }

  FakeInputNodes nodes;
  std::optional<EvdevFilter> filter;  // made after the nodes, ended before them
};

TEST_F(FilterNodesTest, OnlyTheCataloguedKeyboardsNodesAreTaken) {
  nodes.Add("/dev/input/event4", kOtherKeyboard);
  nodes.Add("/dev/input/event5", std::nullopt, "orvane/vhidev");              // virtual: no USB parent
  nodes.Add("/dev/input/event6", kCatalogued, "orvane-passthrough");          // says it is ours
  filter->SetInterceptedUsages({0x04});
  ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
  ASSERT_TRUE(nodes.WaitFor([&] { return Node("/dev/input/event6").opens == 1 &&
                                         Node("/dev/input/event6").read_fd < 0; }));
  std::lock_guard lock(nodes.mutex);
  EXPECT_EQ(Node("/dev/input/event4").opens, 0);
  EXPECT_EQ(Node("/dev/input/event5").opens, 0);
  EXPECT_EQ(Node("/dev/input/event6").pass_throughs_made, 0);
  EXPECT_FALSE(Node("/dev/input/event6").grabbed);
  EXPECT_EQ(Node(kKeyboard).pass_throughs_made, 1);
}

TEST_F(FilterNodesTest, ARebuildNeitherRemovesTheKeyboardNorLosesKeys) {
  filter->SetInterceptedUsages({0x04});
  ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
  Tap(kKeyboard, KEY_B);
  ASSERT_TRUE(WaitSeen(2));
  filter->SetInterceptedUsages({});  // the rebuild's clear
  ASSERT_TRUE(WaitGrabbed(kKeyboard, false));
  Tap(kKeyboard, KEY_C);
  filter->SetInterceptedUsages({0x05});  // the new table
  ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
  Tap(kKeyboard, KEY_A);
  Tap(kKeyboard, KEY_B);  // intercepted now
  ASSERT_TRUE(nodes.WaitFor([&] { return nodes.intercepted.size() == 2; }));
  EXPECT_EQ(Seen(), (std::vector<EvdevEvent>{{EV_KEY, KEY_B, 1}, {EV_KEY, KEY_B, 0}, {EV_KEY, KEY_C, 1},
                                             {EV_KEY, KEY_C, 0}, {EV_KEY, KEY_A, 1}, {EV_KEY, KEY_A, 0}}));
  {
    std::lock_guard lock(nodes.mutex);
    EXPECT_EQ(Node(kKeyboard).opens, 1);
    EXPECT_EQ(Node(kKeyboard).pass_throughs_made, 1);
    EXPECT_EQ(Node(kKeyboard).pass_throughs_open, 1);
  }
  // At the end the pass-through device goes, and the node is let go.
  filter.reset();
  std::lock_guard lock(nodes.mutex);
  EXPECT_EQ(Node(kKeyboard).pass_throughs_open, 0);
  EXPECT_FALSE(Node(kKeyboard).grabbed);
  EXPECT_LT(Node(kKeyboard).read_fd, 0);
}

TEST_F(FilterNodesTest, KeysTypedJustBeforeAClearAreNotLost) {
  filter->SetInterceptedUsages({0x04});
  ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
  // Hold the I/O thread while a key comes and the table is cleared, so that
  // it finds both at once.
  {
    std::lock_guard lock(nodes.mutex);
    nodes.hold_listing = true;
  }
  filter->SetInterceptedUsages({0x04, 0x05});
  ASSERT_TRUE(nodes.WaitFor([&] { return nodes.listing_held; }));
  nodes.Type(kKeyboard, KEY_X, 1);
  filter->SetInterceptedUsages({});
  {
    std::lock_guard lock(nodes.mutex);
    nodes.hold_listing = false;
    nodes.changed.notify_all();
  }
  ASSERT_TRUE(WaitGrabbed(kKeyboard, false));
  nodes.Type(kKeyboard, KEY_X, 0);
  // The press went through the pass-through device, released there at the ungrab.
  ASSERT_TRUE(WaitSeen(3));
  EXPECT_EQ(Seen(), (std::vector<EvdevEvent>{{EV_KEY, KEY_X, 1}, {EV_KEY, KEY_X, 0}, {EV_KEY, KEY_X, 0}}));
}

// However the node goes, what came from it is released and its devices close;
// when it comes back it is taken again.
TEST_F(FilterNodesTest, ANodeThatGoesAwayIsLetGo) {
  for (bool by_udev : {false, true}) {
    SCOPED_TRACE(by_udev ? "udev removal" : "read error");
    filter->SetInterceptedUsages({0x04});
    ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
    nodes.Type(kKeyboard, KEY_B, 1);  // passed through
    nodes.Type(kKeyboard, KEY_A, 1);  // intercepted
    ASSERT_TRUE(nodes.WaitFor([&] { return !Node(kKeyboard).passed_down.empty() && !nodes.intercepted.empty(); }));
    if (by_udev) nodes.Announce(false, kKeyboard);
    else nodes.Unplug(kKeyboard);
    ASSERT_TRUE(nodes.WaitFor([&] { return Node(kKeyboard).read_fd < 0; }));
    {
      std::lock_guard lock(nodes.mutex);
      EXPECT_TRUE(Node(kKeyboard).passed_down.empty());
      EXPECT_EQ(Node(kKeyboard).pass_throughs_open, 0);
      EXPECT_EQ(nodes.intercepted.back(), std::make_pair(uint16_t{0x04}, false));
      nodes.intercepted.clear();
    }
    nodes.Replug(kKeyboard);
    nodes.Announce(true, kKeyboard);
    ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
    filter->SetInterceptedUsages({});
    ASSERT_TRUE(WaitGrabbed(kKeyboard, false));
  }
}

TEST_F(FilterNodesTest, ANodeWithoutPermissionIsReportedOncePerNode) {
  constexpr char kLocked[] = "/dev/input/event7";
  constexpr char kOtherLocked[] = "/dev/input/event8";
  nodes.Add(kLocked, kCatalogued);
  nodes.Add(kOtherLocked, kCatalogued);
  {
    std::lock_guard lock(nodes.mutex);
    Node(kLocked).open_error = EACCES;
    Node(kOtherLocked).open_error = EACCES;
  }
  for (int table = 1; table <= 2; ++table) {
    filter->SetInterceptedUsages({0x04});
    ASSERT_TRUE(WaitGrabbed(kKeyboard, true));
    filter->SetInterceptedUsages({});
    ASSERT_TRUE(WaitGrabbed(kKeyboard, false));
  }
  nodes.Announce(true, kLocked);  // udev tells of it again
  ASSERT_TRUE(nodes.WaitFor([&] { return Node(kLocked).open_tries == 3; }));
  std::lock_guard lock(nodes.mutex);
  ASSERT_EQ(nodes.diagnostics.size(), 2u);
  EXPECT_NE(nodes.diagnostics[0].find(kLocked), std::string::npos) << nodes.diagnostics[0];
  EXPECT_NE(nodes.diagnostics[0].find("permission denied"), std::string::npos) << nodes.diagnostics[0];
  EXPECT_NE(nodes.diagnostics[1].find(kOtherLocked), std::string::npos) << nodes.diagnostics[1];
}

}  // namespace
}  // namespace Orvane
