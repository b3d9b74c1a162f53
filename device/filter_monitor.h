// FilterMonitor: the program's side of the key filter ("\\.\vhidflt"): the
// table of keys to intercept, the polling thread that waits for intercepted
// key events, and the monitors the events are offered to.
//
// Requests (device I/O control codes), all on the read-write handle:
//
// | code     | input                         | output  | meaning                              |
// |----------|-------------------------------|---------|--------------------------------------|
// | 0x22A000 | table, 1024 bytes; 256 zeros clears | none | the keys to intercept              |
// | 0x226008 | none                          | none    | sent after a new table               |
// | 0x22600C | none                          | none    | sent right after 0x226008            |
// | 0x226044 | none                          | 4 bytes | waits for the next intercepted event |
//
// Threads: the window thread starts and stops polling and sends tables; the
// polling thread offers events to the monitors under the monitor mutex. A
// monitor's handler runs on the polling thread and must not wait for the
// window thread, which may be waiting in StopPolling for the thread to end.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/driver_link.h"

namespace Orvane {

inline constexpr uint32_t kRequestSetInterceptTable = 0x22A000;
inline constexpr uint32_t kRequestTableSent = 0x226008;
inline constexpr uint32_t kRequestStartIntercept = 0x22600C;
inline constexpr uint32_t kRequestWaitKeyEvent = 0x226044;

// The table of keys to intercept: 256 entries of 4 bytes.
//
// | offset | width      | value                              |
// |--------|------------|------------------------------------|
// | 0      | 16-bit LE  | key usage (the assignment's key code) |
// | 2      | 8-bit      | usage page, 7                      |
// | 3      | 8-bit      | flags: 0x02 = intercept            |
class InterceptTable {
 public:
  static constexpr size_t kEntries = 256;
  static constexpr size_t kEntrySize = 4;
  static constexpr size_t kSize = kEntries * kEntrySize;
  static constexpr size_t kClearSize = 256;  // the zero bytes that clear the driver's table
  static constexpr uint8_t kFlagIntercept = 0x02;

  // Fills the next entry; false when all 256 are used.
  bool Add(int usage, int page = 7);
  size_t Count() const { return count_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  std::array<uint8_t, kSize> bytes_{};
  size_t count_ = 0;
};

// An intercepted key event: 16-bit LE usage, usage page, then a byte whose bit
// 0 is 1 for a press.
struct InterceptedKeyEvent {
  static constexpr size_t kSize = 4;
  uint16_t usage = 0;
  uint8_t page = 0;
  bool press = false;

  static InterceptedKeyEvent Decode(std::span<const uint8_t, kSize> bytes);
  std::array<uint8_t, kSize> Encode() const;
};

namespace HidUsbFilter {

// A registered receiver of intercepted key events.
class IMonitorProxy {
 public:
  virtual ~IMonitorProxy() = default;
  // Non-zero when the event was taken; it is then offered to no other monitor.
  virtual int OnKeyEvent(int page, int usage, bool press) = 0;
  // True when both stand for the same owner and handler.
  virtual bool SameAs(const IMonitorProxy& other) const = 0;
};

// Calls a member function of the owner with the key value it was registered with.
template <class T>
class MonitorProxy final : public IMonitorProxy {
 public:
  using Handler = int (T::*)(int page, int usage, bool press, intptr_t key);

  MonitorProxy(T* owner, Handler handler, intptr_t key) : owner_(owner), handler_(handler), key_(key) {}

  int OnKeyEvent(int page, int usage, bool press) override { return (owner_->*handler_)(page, usage, press, key_); }
  bool SameAs(const IMonitorProxy& other) const override {
    auto* same = dynamic_cast<const MonitorProxy*>(&other);
    return same && same->owner_ == owner_ && same->handler_ == handler_;
  }

 private:
  T* owner_;
  Handler handler_;
  intptr_t key_;
};

}  // namespace HidUsbFilter

class FilterMonitor {
 public:
  explicit FilterMonitor(DriverLink& link);
  // Stops polling and closes the handles.
  ~FilterMonitor();
  FilterMonitor(const FilterMonitor&) = delete;
  FilterMonitor& operator=(const FilterMonitor&) = delete;

  // Registers a monitor unless one with the same owner and handler is
  // registered; true when it was added.
  template <class T>
  bool AddMonitor(T* owner, typename HidUsbFilter::MonitorProxy<T>::Handler handler, intptr_t key) {
    return AddMonitor(std::make_unique<HidUsbFilter::MonitorProxy<T>>(owner, handler, key));
  }
  bool AddMonitor(std::unique_ptr<HidUsbFilter::IMonitorProxy> monitor);
  size_t MonitorCount() const;

  // Opens the read-only, write-only and read-write handles; true when the
  // read-write handle, which carries every request, is open.
  bool OpenFilter();
  void CloseFilter();
  bool IsFilterOpen() const;

  // Request 0x22A000 with the whole table; true when it completed.
  bool SendInterceptTable(const InterceptTable& table);
  // Request 0x22A000 with 256 zero bytes.
  bool ClearInterceptTable();
  // Requests 0x226008 and then 0x22600C.
  void SendStartRequests();

  // Starts the polling thread (stopping a running one first).
  void StartPolling();
  // When the thread runs: forgets its id, sets every cancel event, cancels
  // pending requests and waits for the thread to end.
  void StopPolling();
  bool IsPolling() const;

 private:
  enum HandleIndex { kReadHandle, kWriteHandle, kReadWriteHandle, kHandleCount };

  struct FilterHandle {
    int handle = -1;
    DriverCancelEvent cancel;  // auto-reset; ends a pending request on this handle
  };

  DriverIoStatus Request(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output);
  void PollLoop(uint64_t id);
  // Offers one event to the monitors in turn until one takes it.
  void Offer(const InterceptedKeyEvent& event);
  // The 10 ms pause after a poll that did not complete; ends early on StopPolling.
  void PauseAfterFailedPoll(uint64_t id);

  DriverLink& link_;
  std::array<FilterHandle, kHandleCount> handles_;  // opened and closed on the window thread

  mutable std::mutex monitors_mutex_;                                // the monitor list's mutex
  std::vector<std::unique_ptr<HidUsbFilter::IMonitorProxy>> monitors_;  // guarded by monitors_mutex_

  std::mutex thread_mutex_;           // around starting and stopping the thread
  std::thread thread_;                // guarded by thread_mutex_
  std::atomic<uint64_t> thread_id_{0};  // the running thread's id; 0 when stopped
  uint64_t last_id_ = 0;              // guarded by thread_mutex_

  std::mutex pause_mutex_;
  std::condition_variable pause_wake_;  // ends the 10 ms pause when polling stops
};

}  // namespace Orvane
