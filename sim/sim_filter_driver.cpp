/*
 * Simulates the key filter. Handles from Open carry IoControl requests that load the intercept
 * table, clear queued events or wait on the event queue, while the test side presses and releases
 * keys. Presses whose usage is in the table are encoded and pushed onto that queue; all other keys
 * go to the pass-through record. The mutex guards the table, handles, counts and records, but
 * waits run outside it.
 */
#include "sim/sim_filter_driver.h"

#include <algorithm>

#include "device/filter_monitor.h"

namespace Orvane {

int SimFilterDriver::Open(DriverAccess access) {
  std::lock_guard lock(mutex_);
  // While the filter is marked absent, opens fail with -1; handles opened earlier keep working,
  // since IoControl checks only the handle map.
  if (!present_) return -1;
  int handle = next_handle_++;
  handles_[handle] = access;
  return handle;
}

void SimFilterDriver::Close(int handle) {
  {
    std::lock_guard lock(mutex_);
    handles_.erase(handle);
  }
  queue_.Cancel(handle);
}

void SimFilterDriver::CancelIo(int handle) { queue_.Cancel(handle); }

DriverIoStatus SimFilterDriver::IoControl(int handle, uint32_t code, std::span<const uint8_t> input,
                                          std::span<uint8_t> output, size_t* returned, DriverCancelEvent* cancel) {
  // Zeroed first, so every failing or non-waiting path reports zero bytes returned.
  if (returned) *returned = 0;
  {
    std::lock_guard lock(mutex_);
    // Requests on unknown handles fail before they are counted.
    if (!handles_.count(handle)) return DriverIoStatus::kFailed;
    ++requests_[code];
    switch (code) {
      case kRequestSetInterceptTable:
        SetTable(input);
        return DriverIoStatus::kCompleted;
      case kRequestTableSent:
        queue_.Clear();  // events of the previous table
        return DriverIoStatus::kCompleted;
      case kRequestStartIntercept:
        return DriverIoStatus::kCompleted;
      case kRequestWaitKeyEvent:
        break;
      default:
        return DriverIoStatus::kFailed;
    }
  }
  // The wait runs after the lock is released, so Press and Release can push events while a request
  // blocks here.
  return queue_.Wait(handle, output, returned, cancel);
}

void SimFilterDriver::SetTable(std::span<const uint8_t> input) {
  // A new table replaces the old one whole.
  table_.clear();
  // Entries have a fixed size and a trailing partial entry is ignored. Bytes 0 and 1 hold the
  // usage little-endian; an entry is kept only when byte 2 is 7 and byte 3 has the intercept flag,
  // e.g. bytes 04 00 07 plus the flag give usage 4.
  for (size_t at = 0; at + InterceptTable::kEntrySize <= input.size(); at += InterceptTable::kEntrySize) {
    const uint8_t* entry = input.data() + at;
    if (entry[2] == 7 && (entry[3] & InterceptTable::kFlagIntercept)) table_.push_back(entry[0] | (entry[1] << 8));
  }
}

void SimFilterDriver::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  present_ = present;
}

bool SimFilterDriver::Press(int usage) {
  std::lock_guard lock(mutex_);
  bool intercepted = std::find(table_.begin(), table_.end(), usage) != table_.end();
  if (intercepted) {
    // Remembering intercepted presses lets Release send the matching release to the queue even
    // after the table changed.
    intercepted_down_.insert(usage);
    queue_.Push(InterceptedKeyEvent{static_cast<uint16_t>(usage), 7, true}.Encode());
  } else {
    passed_.push_back({usage, true});
  }
  return intercepted;
}

bool SimFilterDriver::Release(int usage) {
  std::lock_guard lock(mutex_);
  // A release is intercepted only when its press was; releasing a key that was never pressed is
  // recorded as passed through.
  bool intercepted = intercepted_down_.erase(usage) > 0;
  if (intercepted) queue_.Push(InterceptedKeyEvent{static_cast<uint16_t>(usage), 7, false}.Encode());
  else passed_.push_back({usage, false});
  return intercepted;
}

std::vector<int> SimFilterDriver::InterceptedUsages() const {
  std::lock_guard lock(mutex_);
  return table_;
}

size_t SimFilterDriver::TableEntryCount() const {
  std::lock_guard lock(mutex_);
  return table_.size();
}

size_t SimFilterDriver::RequestCount(uint32_t code) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(code);
  return it == requests_.end() ? 0 : it->second;
}

std::vector<SimFilterDriver::KeyEvent> SimFilterDriver::PassedThrough() const {
  std::lock_guard lock(mutex_);
  return passed_;
}

// Queue queries go straight to the queue, without this object's lock.
size_t SimFilterDriver::QueuedEvents() const { return queue_.Size(); }
bool SimFilterDriver::IsWaiting() const { return queue_.IsWaiting(); }

bool SimFilterDriver::WaitUntilWaiting(bool waiting, std::chrono::milliseconds bound) const {
  return queue_.WaitUntilWaiting(waiting, bound);
}

bool SimFilterDriver::WaitUntilIdle(std::chrono::milliseconds bound) const {
  return queue_.WaitUntilIdle(bound);
}

}  // namespace Orvane
