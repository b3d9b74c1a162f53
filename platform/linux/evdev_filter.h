// EvdevFilter: the in-process key filter's input side. It finds the event
// nodes of the catalogued keyboards (by their parent USB device), grabs them
// while the intercept table has entries, re-emits what it lets through on one
// pass-through uinput device per node and hands intercepted key events on.
// The decisions are EvdevFilterCore's; this class owns the descriptors (through
// an EvdevSystem) and the thread that blocks on them.
//
// | table                     | nodes                                                 |
// |---------------------------|-------------------------------------------------------|
// | none yet                  | no thread, nothing open                               |
// | gets entries              | catalogued nodes opened, watched, grabbed when free   |
// | empties                   | ungrabbed, but kept open with their pass-through      |
// |                           | devices: a rebuild (cleared, then sent anew) must not |
// |                           | look to the desktop like keyboards unplugged          |
// | emergency chord, the end  | all closed, the pass-through devices destroyed        |
// Before a table change the nodes' pending events are read, so that each is
// handled under the grab it was typed under. A node that cannot be read
// (unplugged) is closed. A catalogued node the user may not open is reported
// once on standard error.
//
// Threads: the public members may be called from any thread; they hand their
// change to the filter's I/O thread, which is the only one to touch the core,
// the system, the nodes and the devices.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/driver_link.h"
#include "platform/linux/evdev_system.h"

namespace Orvane {

// The filter as the driver link drives it; tests replace it.
class InterceptFilter {
 public:
  virtual ~InterceptFilter() = default;
  virtual void SetKeyboards(const std::vector<UsbId>& keyboards) = 0;
  virtual void SetInterceptedUsages(const std::set<uint16_t>& usages) = 0;
};

class EvdevFilter final : public InterceptFilter {
 public:
  using InterceptedCallback = std::function<void(uint16_t usage, bool press)>;
  using DroppedCallback = std::function<void()>;

  // The callbacks run on the filter's I/O thread. Without a system, the real one.
  EvdevFilter(InterceptedCallback intercepted, DroppedCallback table_dropped,
              std::unique_ptr<EvdevSystem> system = nullptr);
  // Ungrabs everything, releases what the pass-through devices hold and ends the thread.
  ~EvdevFilter() override;
  EvdevFilter(const EvdevFilter&) = delete;
  EvdevFilter& operator=(const EvdevFilter&) = delete;

  void SetKeyboards(const std::vector<UsbId>& keyboards) override;
  void SetInterceptedUsages(const std::set<uint16_t>& usages) override;

 private:
  class Io;  // the I/O thread's state: udev, nodes, devices and the core

  void Post();

  InterceptedCallback intercepted_;
  DroppedCallback table_dropped_;
  std::unique_ptr<EvdevSystem> system_;           // the I/O thread's once it runs

  std::mutex mutex_;                              // guards the pending changes and the thread's start
  std::optional<std::vector<UsbId>> keyboards_;   // a change for the thread, taken by it
  std::optional<std::set<uint16_t>> usages_;      // a change for the thread, taken by it
  bool stop_ = false;
  int wake_fd_ = -1;                              // eventfd that wakes the thread
  std::thread thread_;
};

}  // namespace Orvane
