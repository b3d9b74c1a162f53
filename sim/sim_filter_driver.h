// SimFilterDriver: a key filter whose keys a test presses and releases.
//
// It speaks the filter's requests: 0x22A000 loads the table of intercepted
// usages, 0x226008 and 0x22600C start a new table (pending events of the old
// one are dropped), 0x226044 waits for the next intercepted key event. A key
// pressed while its usage is in the table is queued for 0x226044; any other key
// is recorded as passed through to the system. A release goes where its press
// went. Threads: any; every member takes the lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <vector>

#include "platform/driver_link.h"

namespace Orvane {

class SimFilterDriver {
 public:
  struct KeyEvent {
    int usage;
    bool press;
    bool operator==(const KeyEvent&) const = default;
  };

  // ---- for the driver link ----
  int Open(DriverAccess access);
  void Close(int handle);
  DriverIoStatus IoControl(int handle, uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                           size_t* returned, DriverCancelEvent* cancel);
  void CancelIo(int handle);

  // ---- for tests ----
  void SetPresent(bool present);
  // A key of the keyboard goes down or up; true when the filter intercepted it.
  bool Press(int usage);
  bool Release(int usage);

  // The usages of the table's intercept entries, in table order.
  std::vector<int> InterceptedUsages() const;
  size_t TableEntryCount() const;
  // How often each request code arrived.
  size_t RequestCount(uint32_t code) const;
  // Keys that went to the system unchanged.
  std::vector<KeyEvent> PassedThrough() const;
  // Intercepted events not yet taken by a 0x226044 request.
  size_t QueuedEvents() const;
  // True while a 0x226044 request waits.
  bool IsWaiting() const;
  // Waits until a 0x226044 request waits (or, with false, none does), at most `bound`.
  bool WaitUntilWaiting(bool waiting, std::chrono::milliseconds bound) const;
  // Waits until every queued event was taken and the taker waits for the
  // next (so the last one has been handled), at most `bound`.
  bool WaitUntilIdle(std::chrono::milliseconds bound) const;

 private:
  void SetTable(std::span<const uint8_t> input);

  DriverEventQueue queue_;  // intercepted events waiting for 0x226044

  mutable std::mutex mutex_;
  bool present_ = true;
  int next_handle_ = 1;
  std::map<int, DriverAccess> handles_;
  std::vector<int> table_;          // intercepted usages in table order
  std::set<int> intercepted_down_;  // pressed keys that were intercepted
  std::vector<KeyEvent> passed_;
  std::map<uint32_t, size_t> requests_;
};

}  // namespace Orvane
