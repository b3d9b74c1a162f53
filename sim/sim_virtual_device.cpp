/*
 * Simulates a virtual HID device that takes 64-byte reports tagged 0x05 and decodes keyboard,
 * button and consumer reports. It keeps both the current held state and a log of decoded reports.
 * Write updates both under mutex_ and wakes WaitForReports. When the log is trimmed, the last
 * state each dropped report set is folded into dropped_state_, so Transitions can still replay
 * changes from the right baseline.
 */
#include "sim/sim_virtual_device.h"

#include <algorithm>

namespace Orvane {

// Byte 1 is the report id and data starts at byte 2. Id 1 is a 256-usage bitmap from data[1],
// where usage 4 is bit 4 of data[1]; id 2 is the button byte; id 3 is a little-endian 16-bit
// usage. Other ids keep only raw bytes.
SimVirtualReport SimVirtualDevice::Decode(std::span<const uint8_t> buffer) {
  SimVirtualReport report;
  std::copy_n(buffer.begin(), std::min(buffer.size(), report.raw.size()), report.raw.begin());
  report.report_id = report.raw[1];
  const uint8_t* data = report.raw.data() + 2;
  switch (report.report_id) {
    case 1:
      for (int usage = 0; usage < 256; ++usage)
        if (data[1 + usage / 8] & (1u << (usage % 8))) report.keys_down.insert(usage);
      break;
    case 2: report.buttons = data[0]; break;
    case 3: report.consumer = static_cast<uint16_t>(data[0] | (data[1] << 8)); break;
    default: break;
  }
  return report;
}

bool SimVirtualDevice::Write(std::span<const uint8_t> buffer) {
  SimVirtualReport report;
  {
    std::lock_guard lock(mutex_);
    // The observer sees every buffer, including ones rejected below.
    if (observer_) observer_(buffer);
    if (!present_ || writes_fail_ || buffer.size() != 64 || buffer[0] != 0x05) return false;
    // Id 4 passes and is logged but changes no held state.
    if (buffer[1] < 1 || buffer[1] > 4) return false;
    report = Decode(buffer);
    switch (report.report_id) {
      case 1: keys_ = report.keys_down; break;
      case 2: buttons_ = report.buttons; break;
      case 3: consumer_ = report.consumer; break;
      default: break;
    }
    reports_.push_back(std::move(report));
    // A keyboard simulated for hours (--simulate) keeps the newest reports only.
    if (reports_.size() > kReportLogLimit) {
      const auto keep = reports_.begin() + static_cast<long>(reports_.size() / 2);
      // Folding in order means the last dropped report of each kind sets the baseline.
      for (auto dropped = reports_.begin(); dropped != keep; ++dropped) {
        switch (dropped->report_id) {
          case 1: dropped_state_.keys_down = dropped->keys_down; break;
          case 2: dropped_state_.buttons = dropped->buttons; break;
          case 3: dropped_state_.consumer = dropped->consumer; break;
          default: break;
        }
      }
      reports_.erase(reports_.begin(), keep);
    }
  }
  // Notified after the lock is released.
  written_.notify_all();
  return true;
}

void SimVirtualDevice::SetPresent(bool present) {
  std::lock_guard lock(mutex_);
  present_ = present;
}

bool SimVirtualDevice::IsPresent() const {
  std::lock_guard lock(mutex_);
  return present_;
}

void SimVirtualDevice::SetWritesFail(bool fail) {
  std::lock_guard lock(mutex_);
  writes_fail_ = fail;
}

std::vector<SimVirtualReport> SimVirtualDevice::Reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

size_t SimVirtualDevice::ReportCount() const {
  std::lock_guard lock(mutex_);
  return reports_.size();
}

void SimVirtualDevice::ClearReports() {
  std::lock_guard lock(mutex_);
  reports_.clear();
  // Resetting the baseline makes Transitions start from nothing held; keys_, buttons_ and
  // consumer_ keep their values.
  dropped_state_ = SimVirtualReport();
}

std::vector<SimTransition> SimVirtualDevice::Transitions() const {
  std::lock_guard lock(mutex_);
  std::vector<SimTransition> out;
  std::set<int> keys = dropped_state_.keys_down;
  uint8_t buttons = dropped_state_.buttons;
  uint16_t consumer = dropped_state_.consumer;
  for (const SimVirtualReport& report : reports_) {
    switch (report.report_id) {
      case 1: {
        for (int usage : keys)
          if (!report.keys_down.count(usage)) out.push_back({SimTransition::Kind::kKey, usage, false});
        for (int usage : report.keys_down)
          if (!keys.count(usage)) out.push_back({SimTransition::Kind::kKey, usage, true});
        keys = report.keys_down;
        break;
      }
      case 2:
        for (int bit = 0; bit < 8; ++bit) {
          bool was = buttons & (1u << bit), is = report.buttons & (1u << bit);
          if (was != is) out.push_back({SimTransition::Kind::kButton, bit, is});
        }
        buttons = report.buttons;
        break;
      case 3:
        // A change emits a release of the old usage and then a press of the new one, with 0
        // meaning none: 0 to 0xE9 gives one press, and 0xE9 to 0xEA gives a release then a press.
        if (report.consumer != consumer) {
          if (consumer) out.push_back({SimTransition::Kind::kConsumer, consumer, false});
          if (report.consumer) out.push_back({SimTransition::Kind::kConsumer, report.consumer, true});
        }
        consumer = report.consumer;
        break;
      default: break;
    }
  }
  return out;
}

std::set<int> SimVirtualDevice::KeysDown() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

uint8_t SimVirtualDevice::Buttons() const {
  std::lock_guard lock(mutex_);
  return buttons_;
}

uint16_t SimVirtualDevice::Consumer() const {
  std::lock_guard lock(mutex_);
  return consumer_;
}

bool SimVirtualDevice::NothingHeld() const {
  std::lock_guard lock(mutex_);
  return keys_.empty() && buttons_ == 0 && consumer_ == 0;
}

bool SimVirtualDevice::WaitForReports(size_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  // Counts log entries, which trimming and ClearReports reduce.
  return written_.wait_for(lock, bound, [&] { return reports_.size() >= count; });
}

void SimVirtualDevice::SetWriteObserver(std::function<void(std::span<const uint8_t>)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

}  // namespace Orvane
