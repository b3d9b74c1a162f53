// SimKeyboard: one simulated keyboard on the simulated HID bus.
//
// Its interfaces share one firmware model. It records every report written to
// it (accepted or refused), can refuse writes, feature reports and feature reads
// on request, and knows whether it is plugged in: a handle opened before an
// unplug stays dead after the keyboard comes back, as a real handle does.
// Thread-safe: the program's worker sends while tests inspect and wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid_backend.h"
#include "sim/sim_firmware.h"

namespace Orvane {

struct SimInterfaceConfig {
  int interface_number = 0;
  uint16_t usage_page = 0;
  uint16_t usage = 0;
  std::string path;                   // empty: the bus gives it a unique one
  size_t output_report_length = 65;   // report id included
};

struct SimKeyboardConfig {
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
  uint16_t release_number = 0x0100;
  std::u16string manufacturer_string;
  std::u16string product_string;
  std::u16string serial_number;
  HidBusType bus_type = HidBusType::Usb;
  uint16_t firmware_version = 0;      // answered to the firmware version query
  std::vector<SimInterfaceConfig> interfaces;
};

// One report as it reached (or failed to reach) the keyboard.
struct SimReport {
  SimReportKind kind = SimReportKind::Output;
  int interface_number = 0;
  std::vector<uint8_t> bytes;  // as written, padding included
  bool accepted = false;       // false: the write failed (fault or unplugged)
  std::chrono::steady_clock::time_point received;
};

class SimKeyboard {
 public:
  explicit SimKeyboard(SimKeyboardConfig config);
  SimKeyboard(const SimKeyboard&) = delete;
  SimKeyboard& operator=(const SimKeyboard&) = delete;

  const SimKeyboardConfig& Config() const { return m_config; }
  SimFirmware& Firmware() { return m_firmware; }
  SimFirmwareState State() const { return m_firmware.State(); }

  bool IsPlugged() const;

  // The report log keeps at most this many; the oldest half goes when it is full.
  static constexpr size_t kReportLogLimit = 1024;

  // The reports written so far (the newest kReportLogLimit at most), refused
  // ones included, in arrival order.
  std::vector<SimReport> Reports() const;
  // Only those the keyboard took.
  std::vector<SimReport> AcceptedReports() const;
  void ClearReports();
  // Waits until `count` reports have been accepted since the last ClearReports;
  // false when the time ran out first.
  bool WaitForAcceptedReports(size_t count, std::chrono::milliseconds timeout) const;

  // Fault injection. A count of -1 refuses every call until set to 0 again;
  // `after` lets that many calls through first.
  void FailWrites(int count, int after = 0);        // output reports
  void FailFeatureSends(int count, int after = 0);  // feature reports
  void FailFeatureReads(int count);  // feature reads return nothing (-1)
  void FailOpens(int count);
  // Pulls the keyboard out as the `count`-th transfer from now (a report sent,
  // a feature read) reaches it: that one fails as every later one does, and
  // `pulled` runs on the sending thread outside the keyboard's lock, so that
  // a removal can be announced from the middle of a command. 0 cancels.
  void PullOutAt(int count, std::function<void()> pulled);

  // An input report for ReadTimeout on that interface.
  void QueueInputReport(int interface_number, std::vector<uint8_t> report);

  // Open handles on an interface now, and opens since construction.
  int OpenHandles(int interface_number) const;
  int TotalOpens(int interface_number) const;

  // ---- For the bus and its device handles ----
  uint64_t Generation() const;  // changes at every plug
  void SetPlugged(bool plugged);
  bool Open(int interface_number, std::u16string& error);
  void Close(int interface_number);
  int Write(int interface_number, uint64_t generation, const uint8_t* data, size_t length, std::u16string& error);
  int SendFeature(int interface_number, uint64_t generation, const uint8_t* data, size_t length,
                  std::u16string& error);
  int GetFeature(uint64_t generation, uint8_t* data, size_t length, std::u16string& error);
  int Read(int interface_number, uint64_t generation, uint8_t* data, size_t length, int timeout_ms,
           std::u16string& error);

 private:
  struct Fault {
    int count = 0;  // calls to refuse; -1 all
    int after = 0;  // calls to let through first
  };
  // Consumes one call of a fault; true when this call must fail.
  static bool TakeFault(Fault& fault);
  static bool TakeFault(int& counter);
  // Counts one transfer; the pull-out's callback when it unplugs now. m_lock held.
  std::function<void()> TakePullOut();
  bool Alive(uint64_t generation) const;  // m_lock held
  void Log(SimReportKind kind, int interface_number, const uint8_t* data, size_t length, bool accepted);  // m_lock held
  // A report written or sent: logged, handed to the firmware unless `fault`
  // refuses it, and the keyboard pulled out after it when that was asked for.
  int Take(SimReportKind kind, Fault& fault, int interface_number, uint64_t generation, const uint8_t* data,
           size_t length, std::u16string& error);

  const SimKeyboardConfig m_config;
  SimFirmware m_firmware;  // its lock is a leaf, taken inside m_lock

  mutable std::mutex m_lock;  // guards everything below
  mutable std::condition_variable m_changed;
  bool m_plugged = false;
  uint64_t m_generation = 0;
  std::vector<SimReport> m_reports;
  size_t m_accepted = 0;
  Fault m_fail_writes;
  Fault m_fail_feature_sends;
  int m_fail_feature_reads = 0;
  int m_fail_opens = 0;
  int m_pull_out_at = 0;  // transfers left until the pull-out; 0: none
  std::function<void()> m_pulled;
  std::map<int, std::deque<std::vector<uint8_t>>> m_input;  // by interface number
  std::map<int, int> m_open_handles;
  std::map<int, int> m_total_opens;
};

}  // namespace Orvane
