/*
 * Packs and unpacks the driver's 4-byte key records and runs the program's side of the key filter.
 * OpenFilter opens three handles, and every request goes on the read-write one. StartPolling
 * starts a thread whose PollLoop waits for key events and offers each to the registered monitors
 * in turn. Each thread carries an id taken from last_id_. StopPolling clears thread_id_, wakes the
 * pause and cancels pending requests, so the loop sees that its id no longer matches and ends.
 */
#include "device/filter_monitor.h"

#include <chrono>

namespace Orvane {

// ---- InterceptTable, InterceptedKeyEvent ----

bool InterceptTable::Add(int usage, int page) {
  // A full table refuses the key rather than overwriting one; with 256 entries the last one starts
  // at byte 1020.
  if (count_ >= kEntries) return false;
  uint8_t* entry = bytes_.data() + count_ * kEntrySize;
  // The usage is written little-endian: usage 0x0104 gives bytes 0x04, 0x01. The cast keeps only
  // the low byte of page.
  entry[0] = static_cast<uint8_t>(usage & 0xFF);
  entry[1] = static_cast<uint8_t>((usage >> 8) & 0xFF);
  entry[2] = static_cast<uint8_t>(page);
  entry[3] = kFlagIntercept;
  ++count_;
  return true;
}

InterceptedKeyEvent InterceptedKeyEvent::Decode(std::span<const uint8_t, kSize> bytes) {
  InterceptedKeyEvent event;
  // The inverse of Add's layout: bytes 0x04, 0x01 give usage 0x0104. Only bit 0 of byte 3 is read
  // for press, so the other flag bits are ignored.
  event.usage = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  event.page = bytes[2];
  event.press = (bytes[3] & 0x01) != 0;
  return event;
}

std::array<uint8_t, InterceptedKeyEvent::kSize> InterceptedKeyEvent::Encode() const {
  // Writes press as exactly 1 or 0, so Decode(Encode()) gives back the same event.
  return {static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8), page,
          static_cast<uint8_t>(press ? 1 : 0)};
}

// ---- FilterMonitor ----

FilterMonitor::FilterMonitor(DriverLink& link) : link_(link) {}

FilterMonitor::~FilterMonitor() {
  StopPolling();
  CloseFilter();
}

bool FilterMonitor::AddMonitor(std::unique_ptr<HidUsbFilter::IMonitorProxy> monitor) {
  std::lock_guard lock(monitors_mutex_);
  // Duplicates are judged by SameAs, which ignores the key value, so the same owner and handler
  // registered again with another key is refused.
  for (const auto& existing : monitors_)
    if (existing->SameAs(*monitor)) return false;
  monitors_.push_back(std::move(monitor));
  return true;
}

size_t FilterMonitor::MonitorCount() const {
  std::lock_guard lock(monitors_mutex_);
  return monitors_.size();
}

bool FilterMonitor::OpenFilter() {
  // Closing first also stops polling, so a running poll ends before its handles are replaced.
  CloseFilter();
  handles_[kReadHandle].handle = link_.OpenFilter(DriverAccess::kRead);
  handles_[kWriteHandle].handle = link_.OpenFilter(DriverAccess::kWrite);
  handles_[kReadWriteHandle].handle = link_.OpenFilter(DriverAccess::kReadWrite);
  return IsFilterOpen();
}

void FilterMonitor::CloseFilter() {
  StopPolling();
  for (FilterHandle& handle : handles_) {
    // A value of -1 marks a handle that is not open, so closing twice only closes each handle
    // once.
    if (handle.handle >= 0) link_.CloseFilter(handle.handle);
    handle.handle = -1;
  }
}

bool FilterMonitor::IsFilterOpen() const { return handles_[kReadWriteHandle].handle >= 0; }

DriverIoStatus FilterMonitor::Request(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output) {
  FilterHandle& handle = handles_[kReadWriteHandle];
  size_t returned = 0;
  // The byte count is dropped; passing the handle's cancel event lets StopPolling end a request
  // that is still waiting.
  return link_.IoControl(handle.handle, code, input, output, &returned, &handle.cancel);
}

bool FilterMonitor::SendInterceptTable(const InterceptTable& table) {
  return Request(kRequestSetInterceptTable, table.Bytes(), {}) == DriverIoStatus::kCompleted;
}

bool FilterMonitor::ClearInterceptTable() {
  // Clearing sends only kClearSize zero bytes, not a zeroed table of kSize bytes.
  static constexpr std::array<uint8_t, InterceptTable::kClearSize> kZeros{};
  return Request(kRequestSetInterceptTable, kZeros, {}) == DriverIoStatus::kCompleted;
}

void FilterMonitor::SendStartRequests() {
  Request(kRequestTableSent, {}, {});
  Request(kRequestStartIntercept, {}, {});
}

void FilterMonitor::StartPolling() {
  StopPolling();
  std::lock_guard lock(thread_mutex_);
  // A cancel event set while no request waited must not end the new thread's first poll.
  for (FilterHandle& handle : handles_) handle.cancel.Reset();
  // Ids start at 1 and only grow, so 0 can mean stopped and a thread from an earlier start never
  // matches the new id.
  uint64_t id = ++last_id_;
  thread_id_.store(id);
  thread_ = std::thread([this, id] { PollLoop(id); });
}

void FilterMonitor::StopPolling() {
  std::lock_guard lock(thread_mutex_);
  if (!thread_.joinable()) return;
  thread_id_.store(0);
  {
    // Under the pause mutex, so a thread about to pause sees the cleared id.
    std::lock_guard pause(pause_mutex_);
  }
  pause_wake_.notify_all();
  for (FilterHandle& handle : handles_) {
    handle.cancel.Set();
    if (handle.handle >= 0) link_.CancelIo(handle.handle);
  }
  // A handler that rebuilt the table from the polling thread itself cannot wait
  // for its own end; the thread ends when the handler returns.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  thread_.join();
}

bool FilterMonitor::IsPolling() const { return thread_id_.load() != 0; }

void FilterMonitor::PollLoop(uint64_t id) {
  // The loop runs only while its own id is current; a restart gives a new id, so an old thread
  // ends even though thread_id_ is non-zero.
  while (thread_id_.load() == id) {
    bool has_monitors = MonitorCount() > 0;
    std::array<uint8_t, InterceptedKeyEvent::kSize> bytes{};
    // With no monitors registered, the loop makes no request and only pauses 10 ms before checking
    // again.
    if (has_monitors && Request(kRequestWaitKeyEvent, {}, bytes) == DriverIoStatus::kCompleted) {
      // An event that completes after StopPolling cleared the id is dropped rather than offered.
      if (thread_id_.load() != id) break;
      Offer(InterceptedKeyEvent::Decode(bytes));
      continue;
    }
    PauseAfterFailedPoll(id);
  }
}

void FilterMonitor::Offer(const InterceptedKeyEvent& event) {
  std::lock_guard lock(monitors_mutex_);
  for (const auto& monitor : monitors_)
    if (monitor->OnKeyEvent(event.page, event.usage, event.press) != 0) break;
}

void FilterMonitor::PauseAfterFailedPoll(uint64_t id) {
  std::unique_lock lock(pause_mutex_);
  // The predicate ends the wait early once the id changes. StopPolling clears the id and takes
  // pause_mutex_ before notifying, so the wake-up cannot fall between the check and the wait.
  pause_wake_.wait_for(lock, std::chrono::milliseconds(10), [&] { return thread_id_.load() != id; });
}

}  // namespace Orvane
