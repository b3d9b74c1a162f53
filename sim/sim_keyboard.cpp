/*
 * Simulates one keyboard behind a single mutex. The bus plugs and unplugs it with SetPlugged, and
 * device handles pass in the generation they opened under. Write, SendFeature, GetFeature and Read
 * compare that generation with the current one, so a handle from before an unplug stays dead after
 * a replug. Each transfer first counts down a pending pull-out, then checks liveness and the
 * matching fault counter, logs the report and hands accepted ones to the firmware model. Read and
 * WaitForAcceptedReports sleep on one condition variable, which plugging, queued input and logging
 * notify.
 */
#include "sim/sim_keyboard.h"

#include <algorithm>

namespace Orvane {
namespace {

const char16_t kNotConnected[] = u"No such device";
const char16_t kRefused[] = u"Broken pipe";  // what a stalled endpoint reports on Linux

}  // namespace

// Seeds the firmware state with the configured version before any report arrives.
SimKeyboard::SimKeyboard(SimKeyboardConfig config) : m_config(std::move(config)) {
  const uint16_t version = m_config.firmware_version;
  m_firmware.Update([version](SimFirmwareState& state) { state.firmware_version = version; });
}

bool SimKeyboard::IsPlugged() const {
  std::lock_guard lock(m_lock);
  return m_plugged;
}

std::vector<SimReport> SimKeyboard::Reports() const {
  std::lock_guard lock(m_lock);
  return m_reports;
}

std::vector<SimReport> SimKeyboard::AcceptedReports() const {
  std::lock_guard lock(m_lock);
  std::vector<SimReport> accepted;
  std::copy_if(m_reports.begin(), m_reports.end(), std::back_inserter(accepted),
               [](const SimReport& r) { return r.accepted; });
  return accepted;
}

// Resetting m_accepted here makes WaitForAcceptedReports count from this clear; it is not reduced
// when the log is trimmed, so it can exceed Reports().size().
void SimKeyboard::ClearReports() {
  std::lock_guard lock(m_lock);
  m_reports.clear();
  m_accepted = 0;
}

// The predicate is checked before sleeping, so a count already reached returns true at once.
bool SimKeyboard::WaitForAcceptedReports(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_lock);
  return m_changed.wait_for(lock, timeout, [&] { return m_accepted >= count; });
}

// Replaces any pending write fault rather than adding to it.
void SimKeyboard::FailWrites(int count, int after) {
  std::lock_guard lock(m_lock);
  m_fail_writes = {count, after};
}

void SimKeyboard::FailFeatureSends(int count, int after) {
  std::lock_guard lock(m_lock);
  m_fail_feature_sends = {count, after};
}

void SimKeyboard::FailFeatureReads(int count) {
  std::lock_guard lock(m_lock);
  m_fail_feature_reads = count;
}

void SimKeyboard::FailOpens(int count) {
  std::lock_guard lock(m_lock);
  m_fail_opens = count;
}

// Negative counts become 0, which cancels, and a cancelled pull-out drops its callback so a stale
// one never runs; PullOutAt(1, f) makes the very next transfer the one that unplugs.
void SimKeyboard::PullOutAt(int count, std::function<void()> pulled) {
  std::lock_guard lock(m_lock);
  m_pull_out_at = count > 0 ? count : 0;
  m_pulled = m_pull_out_at > 0 ? std::move(pulled) : nullptr;
}

void SimKeyboard::QueueInputReport(int interface_number, std::vector<uint8_t> report) {
  std::lock_guard lock(m_lock);
  m_input[interface_number].push_back(std::move(report));
  // Wakes a Read blocked on this interface.
  m_changed.notify_all();
}

int SimKeyboard::OpenHandles(int interface_number) const {
  std::lock_guard lock(m_lock);
  const auto found = m_open_handles.find(interface_number);
  return found == m_open_handles.end() ? 0 : found->second;
}

int SimKeyboard::TotalOpens(int interface_number) const {
  std::lock_guard lock(m_lock);
  const auto found = m_total_opens.find(interface_number);
  return found == m_total_opens.end() ? 0 : found->second;
}

uint64_t SimKeyboard::Generation() const {
  std::lock_guard lock(m_lock);
  return m_generation;
}

void SimKeyboard::SetPlugged(bool plugged) {
  std::lock_guard lock(m_lock);
  // Only an unplugged-to-plugged edge bumps the generation, so replugging a plugged keyboard keeps
  // its handles; an unplug leaves the generation and fails Alive through m_plugged instead.
  if (plugged && !m_plugged) ++m_generation;
  m_plugged = plugged;
  m_changed.notify_all();
}

// `after` is spent before `count`; FailWrites(2, 1) lets call 1 through, fails calls 2 and 3, then
// passes call 4.
bool SimKeyboard::TakeFault(Fault& fault) {
  if (fault.count == 0) return false;
  if (fault.after > 0) {
    --fault.after;
    return false;
  }
  return TakeFault(fault.count);
}

bool SimKeyboard::TakeFault(int& counter) {
  if (counter == 0) return false;
  // A negative counter is never decremented, which is how -1 refuses every call.
  if (counter > 0) --counter;
  return true;
}

std::function<void()> SimKeyboard::TakePullOut() {
  // With m_pull_out_at at 2, the first transfer leaves 1 and returns null; the second reaches 0
  // and unplugs. The generation is not bumped here, only m_plugged cleared.
  if (m_pull_out_at == 0 || --m_pull_out_at > 0) return nullptr;
  m_plugged = false;
  m_changed.notify_all();
  std::function<void()> pulled = std::move(m_pulled);
  m_pulled = nullptr;
  // A non-empty result always means this transfer pulled the keyboard out, even with no callback
  // set.
  return pulled ? pulled : [] {};
}

// A handle opened at generation 1 fails after unplug and replug, which makes the generation 2.
bool SimKeyboard::Alive(uint64_t generation) const { return m_plugged && generation == m_generation; }

void SimKeyboard::Log(SimReportKind kind, int interface_number, const uint8_t* data, size_t length, bool accepted) {
  SimReport report;
  report.kind = kind;
  report.interface_number = interface_number;
  report.bytes.assign(data, data + length);
  report.accepted = accepted;
  report.received = std::chrono::steady_clock::now();
  if (accepted) {
    // Only accepted reports reach the firmware; its lock is taken inside m_lock.
    m_firmware.Receive(kind, report.bytes);
    ++m_accepted;
  }
  m_reports.push_back(std::move(report));
  // A keyboard simulated for hours (--simulate) keeps the newest reports only.
  if (m_reports.size() > kReportLogLimit) {
    // The log trims on reaching 1025 entries, erasing 512, so 513 remain.
    m_reports.erase(m_reports.begin(), m_reports.begin() + static_cast<long>(m_reports.size() / 2));
  }
  m_changed.notify_all();
}

bool SimKeyboard::Open(int interface_number, std::u16string& error) {
  std::lock_guard lock(m_lock);
  // The plugged check comes first, so opening an unplugged keyboard does not use up an open fault.
  if (!m_plugged) {
    error = kNotConnected;
    return false;
  }
  if (TakeFault(m_fail_opens)) {
    error = u"Permission denied";
    return false;
  }
  ++m_open_handles[interface_number];
  ++m_total_opens[interface_number];
  return true;
}

void SimKeyboard::Close(int interface_number) {
  std::lock_guard lock(m_lock);
  --m_open_handles[interface_number];
}

// Write and SendFeature differ only in report kind and in which fault they consume.
int SimKeyboard::Write(int interface_number, uint64_t generation, const uint8_t* data, size_t length,
                       std::u16string& error) {
  return Take(SimReportKind::Output, m_fail_writes, interface_number, generation, data, length, error);
}

int SimKeyboard::SendFeature(int interface_number, uint64_t generation, const uint8_t* data, size_t length,
                             std::u16string& error) {
  return Take(SimReportKind::Feature, m_fail_feature_sends, interface_number, generation, data, length, error);
}

int SimKeyboard::Take(SimReportKind kind, Fault& fault, int interface_number, uint64_t generation,
                      const uint8_t* data, size_t length, std::u16string& error) {
  std::function<void()> pulled;
  int result = -1;
  {
    std::lock_guard lock(m_lock);
    // The pull-out is counted before Alive, so the transfer that triggers it is itself refused as
    // not connected.
    pulled = TakePullOut();
    const bool alive = Alive(generation);
    // Short-circuit: a dead handle consumes no fault. Refused reports are still logged.
    const bool accepted = alive && !TakeFault(fault);
    Log(kind, interface_number, data, length, accepted);
    if (accepted) {
      result = static_cast<int>(length);
    } else {
      // Alive but refused by a fault reports the stall error; a dead handle reports that the
      // device is gone.
      error = alive ? kRefused : kNotConnected;
    }
  }
  // Runs after m_lock is released, so the callback can re-enter the keyboard or the bus without
  // deadlocking.
  if (pulled) pulled();
  return result;
}

// Feature reads are never logged. length 0 is refused before data[0], the requested report id, is
// read.
int SimKeyboard::GetFeature(uint64_t generation, uint8_t* data, size_t length, std::u16string& error) {
  std::function<void()> pulled;
  int result = -1;
  {
    std::lock_guard lock(m_lock);
    pulled = TakePullOut();
    if (!Alive(generation)) {
      error = kNotConnected;
    } else if (length == 0 || TakeFault(m_fail_feature_reads)) {
      error = kRefused;
    } else {
      const std::array<uint8_t, 8> answer = m_firmware.AnswerFeatureRead(data[0]);
      // At most 8 bytes come back; a 65-byte buffer gets 8 and the call returns 8.
      const size_t count = std::min(length, answer.size());
      std::copy_n(answer.begin(), count, data);
      result = static_cast<int>(count);
    }
  }
  if (pulled) pulled();
  return result;
}

int SimKeyboard::Read(int interface_number, uint64_t generation, uint8_t* data, size_t length, int timeout_ms,
                      std::u16string& error) {
  std::unique_lock lock(m_lock);
  // A negative timeout waits without bound. Wakes on queued input or on losing the handle, since
  // SetPlugged and TakePullOut notify.
  auto ready = [&] { return !Alive(generation) || !m_input[interface_number].empty(); };
  if (timeout_ms < 0) {
    m_changed.wait(lock, ready);
  } else {
    m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  }
  if (!Alive(generation)) {
    error = kNotConnected;
    return -1;
  }
  auto& queue = m_input[interface_number];
  // Timed out with nothing queued returns 0, not an error.
  if (queue.empty()) return 0;
  const std::vector<uint8_t> report = std::move(queue.front());
  queue.pop_front();
  // A report longer than the buffer is truncated, and its remainder is not kept for a later Read.
  const size_t count = std::min(length, report.size());
  std::copy_n(report.begin(), count, data);
  return static_cast<int>(count);
}

}  // namespace Orvane
