// SimVirtualDevice: a virtual HID device that records every report written to
// it, decoded, so that tests and --simulate can see what a key press produced.
//
// It takes the 64-byte buffers of the virtual device (0x05, report id, data):
// report 1 the keyboard usage bitmap, 2 the mouse buttons, 3 the consumer
// usage, 4 the unused fourth report. Threads: any; every member takes the lock.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Orvane {

struct SimVirtualReport {
  int report_id = 0;
  std::array<uint8_t, 64> raw{};
  std::set<int> keys_down;  // keyboard report: the usages whose bit is set
  uint8_t buttons = 0;      // mouse report: the button bits
  uint16_t consumer = 0;    // consumer report: the usage held
};

// A key, button or consumer usage changing state between two reports.
struct SimTransition {
  enum class Kind { kKey, kButton, kConsumer } kind;
  int code;   // usage, button bit or consumer usage
  bool down;
  bool operator==(const SimTransition&) const = default;
};

class SimVirtualDevice {
 public:
  // The path the device is listed under, as the Windows HID class names it.
  static constexpr const char* kPath =
      "\\\\?\\HID#vhidev&Col02#1&2d595ca7&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}";

  // ---- for the driver link ----
  // False when the buffer is not a report of the device or writes fail.
  bool Write(std::span<const uint8_t> buffer);

  // ---- for tests ----
  void SetPresent(bool present);
  bool IsPresent() const;
  void SetWritesFail(bool fail);

  // The log keeps at most this many; the oldest half goes when it is full.
  static constexpr size_t kReportLogLimit = 512;

  // The reports written since the last ClearReports (the newest
  // kReportLogLimit at most).
  std::vector<SimVirtualReport> Reports() const;
  size_t ReportCount() const;
  void ClearReports();
  // Every state change in report order, from nothing held at the last
  // ClearReports (or from the state the reports the log dropped left).
  std::vector<SimTransition> Transitions() const;
  // The state the last reports left.
  std::set<int> KeysDown() const;
  uint8_t Buttons() const;
  uint16_t Consumer() const;
  bool NothingHeld() const;
  // Waits until at least `count` reports were written, at most `bound`.
  bool WaitForReports(size_t count, std::chrono::milliseconds bound) const;
  // Called with every buffer as it arrives, before it is decoded (under the
  // device's lock: keep it short).
  void SetWriteObserver(std::function<void(std::span<const uint8_t>)> observer);

 private:
  static SimVirtualReport Decode(std::span<const uint8_t> buffer);

  mutable std::mutex mutex_;
  mutable std::condition_variable written_;
  bool present_ = true;
  bool writes_fail_ = false;
  std::vector<SimVirtualReport> reports_;
  SimVirtualReport dropped_state_;  // what the reports the log dropped left held
  std::set<int> keys_;
  uint8_t buttons_ = 0;
  uint16_t consumer_ = 0;
  std::function<void(std::span<const uint8_t>)> observer_;
};

}  // namespace Orvane
