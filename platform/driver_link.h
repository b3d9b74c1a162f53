// DriverLink: the program's line to the key filter and the virtual HID device.
//
// The filter ("\\.\vhidflt") takes device I/O control requests: the table of
// keys to intercept, and a request that waits for the next intercepted key
// event. The virtual device is a HID interface among the system's; reports
// written to it come out as key presses, mouse buttons and media keys. The
// requests, table and event layouts and the report formats are fixed by the
// program's side (device/vhidev.h, device/filter_monitor.h); a driver only has
// to speak them. Implementations: the in-process Linux driver (evdev grab and
// uinput, CreateLinuxDriverLink) and the simulated drivers of sim/.
// Threads: every operation may be called from any thread.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Orvane {

// An auto-reset event that ends a pending request: Set() wakes the request
// waiting on it, or, when none waits, the next request that would have to wait.
class DriverCancelEvent {
 public:
  void Set();
  // Clears the event without waking anyone.
  void Reset();

  // For drivers: true when the event was set, which resets it.
  bool Consume();
  // For drivers: `waker` is called (without the event's lock) by every Set()
  // while a request waits on this event; an empty function detaches it.
  void SetWaker(std::function<void()> waker);

 private:
  std::mutex mutex_;
  bool signalled_ = false;        // guarded by mutex_
  std::function<void()> waker_;   // guarded by mutex_
};

enum class DriverAccess { kRead, kWrite, kReadWrite };

enum class DriverIoStatus {
  kCompleted,  // at once or after waiting
  kFailed,     // refused, or the handle is not open
  kCancelled,  // ended by the cancel event or by CancelIo
};

// What a HID interface says about itself (attributes and top-level capabilities).
struct HidInterfaceAttributes {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t usage_page = 0;
  uint16_t usage = 0;
};

// A USB identity of a catalogued keyboard.
struct UsbId {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  bool operator==(const UsbId&) const = default;
};

class DriverLink {
 public:
  virtual ~DriverLink() = default;

  // ---- The filter ----
  // A handle (> 0) to the filter, or -1 when it is not there.
  virtual int OpenFilter(DriverAccess access) = 0;
  virtual void CloseFilter(int handle) = 0;
  // Runs one request. A request that cannot complete at once waits without a
  // time limit until it completes, `cancel` is set or CancelIo ends it.
  // `returned` receives the number of output bytes written.
  virtual DriverIoStatus IoControl(int handle, uint32_t code, std::span<const uint8_t> input,
                                   std::span<uint8_t> output, size_t* returned, DriverCancelEvent* cancel) = 0;
  // Ends every request pending on the handle, as cancelled.
  virtual void CancelIo(int handle) = 0;
  // The keyboards whose keys the filter sits on. On Windows the driver package
  // says so; an in-process filter is told by the program's catalogue.
  virtual void SetFilteredKeyboards(const std::vector<UsbId>& keyboards) = 0;

  // ---- HID interfaces ----
  // Paths of the present interfaces of the HID class, in the Windows form
  // ("\\?\HID#...").
  virtual std::vector<std::string> ListHidInterfaces() = 0;
  // A handle (> 0) opened for reading and writing, with the interface's
  // attributes, or -1.
  virtual int OpenHidInterface(const std::string& path, HidInterfaceAttributes* attributes) = 0;
  // A synchronous write of one report; false when it was not taken.
  virtual bool WriteHidInterface(int handle, std::span<const uint8_t> report) = 0;
  virtual void CloseHidInterface(int handle) = 0;
};

// The waiting side of a filter, shared by the filter drivers: intercepted key
// events (4 bytes each) queued by the driver and taken by the requests that
// wait for them, with the cancelling of those requests.
// Threads: any; every member takes the queue's lock.
class DriverEventQueue {
 public:
  using Event = std::array<uint8_t, 4>;
  // Events beyond this many wait nowhere: the oldest is dropped.
  static constexpr size_t kCapacity = 1024;

  void Push(const Event& event);
  void Clear();
  // Takes the next event into `output` (at least 4 bytes), waiting without a
  // time limit until one comes, `cancel` is set, Cancel(handle) or Close() is called.
  DriverIoStatus Wait(int handle, std::span<uint8_t> output, size_t* returned, DriverCancelEvent* cancel);
  // Ends the waits of one handle as cancelled.
  void Cancel(int handle);
  // Ends every wait as failed; later waits fail at once.
  void Close();

  size_t Size() const;
  bool IsWaiting() const;
  // Waits until a request waits (`waiting` true) or none does, at most `bound`.
  bool WaitUntilWaiting(bool waiting, std::chrono::milliseconds bound) const;
  // Waits until no event is queued and a request waits again, that is, until
  // the taker of the last event came back for the next; at most `bound`.
  bool WaitUntilIdle(std::chrono::milliseconds bound) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Event> events_;
  std::map<int, uint64_t> cancels_;  // handle -> number of Cancel calls
  int waiting_ = 0;
  bool closed_ = false;
};

// The process's driver link: the one set by SetProcessDriverLink, otherwise
// the in-process Linux driver, created on first use. Never destroyed before exit.
DriverLink& ProcessDriverLink();
// Installs the link the process uses (the simulated drivers for --simulate);
// call before the first ProcessDriverLink().
void SetProcessDriverLink(std::unique_ptr<DriverLink> link);

// The in-process Linux driver: evdev grab of the catalogued keyboards and a
// uinput virtual keyboard, mouse and consumer device.
std::unique_ptr<DriverLink> CreateLinuxDriverLink();

}  // namespace Orvane
