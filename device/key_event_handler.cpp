/*
 * Keeps the map from key code to assignment and the driver's intercept table in step, and acts on
 * intercepted key events. RebuildInterceptTable stops polling and clears the driver's table before
 * refilling the map. It then sends the new table and the start requests and restarts polling.
 * OnKeyEvent runs on the polling thread, copies the record out under the lock and acts on the copy
 * without holding the lock.
 */
#include "device/key_event_handler.h"

#include <chrono>
#include <vector>

#include "device/filter_monitor.h"
#include "device/vhidev.h"
#include "keys/key_function_catalogue.h"
#include "store/key_assignment_store.h"

namespace Orvane {

KeyEventHandler::KeyEventHandler(VHidev& device, FilterMonitor& filter, KeyEventHost& host, PauseClock& clock)
    : device_(device), filter_(filter), host_(host), clock_(clock) {}

void KeyEventHandler::RebuildInterceptTable() {
  device_.ReleaseAll();
  // Polling stops before the map changes; otherwise the polling thread could be inside OnKeyEvent.
  filter_.StopPolling();
  filter_.ClearInterceptTable();

  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(host_.CurrentProfile(), host_.CurrentFnLayer(), rows);

  InterceptTable table;
  {
    std::lock_guard lock(map_mutex_);
    map_.clear();
    for (const KeyAssignmentRecord& row : rows) {
      // A repeated key code takes two table entries, while the map keeps the later row.
      if (!table.Add(row.key_code)) break;  // the driver takes 256 keys at most
      map_[row.key_code] = row;
    }
  }
  if (table.Count() == 0) return;  // nothing to intercept: polling stays stopped

  filter_.SendInterceptTable(table);
  // StopPolling returns at once when no thread runs, which is the case after the stop above.
  filter_.StopPolling();
  filter_.SendStartRequests();
  filter_.StartPolling();
}

void KeyEventHandler::Shutdown() {
  device_.ReleaseAll();
  filter_.StopPolling();
  filter_.ClearInterceptTable();
}

size_t KeyEventHandler::MappedKeys() const {
  std::lock_guard lock(map_mutex_);
  return map_.size();
}

int KeyEventHandler::OnKeyEvent(int /*page*/, int usage, bool press, intptr_t /*key*/) {
  KeyAssignmentRecord row;
  {
    std::lock_guard lock(map_mutex_);
    auto it = map_.find(usage);
    // Returning 0 lets the filter offer the event to the next monitor.
    if (it == map_.end()) return 0;
    row = it->second;
  }

  switch (static_cast<KeyFunctionType>(row.macro_type)) {
    case KeyFunctionType::kKey: {
      if (!device_.FindVirtualDevice()) break;
      int code = row.macro_value;
      if (IsConsumerCode(code)) device_.SetUsage(kPageConsumer, ConsumerUsageOf(code), press);
      else if (code > 0 && code < kFirstConsumerCode) device_.SetUsage(kPageKeyboard, code, press);
      break;
    }
    case KeyFunctionType::kMacro:
      if (press) host_.QueueMacro(row.macro_value);
      break;
    case KeyFunctionType::kMouse: {
      if (!device_.FindVirtualDevice()) break;
      int bit = MouseButtonBit(row.macro_value);
      if (bit >= 0) device_.SetUsage(kPageButton, bit, press);
      break;
    }
    case KeyFunctionType::kShortcut:
      if (press && device_.FindVirtualDevice()) PlayShortcut(row.macro_value);
      break;
    case KeyFunctionType::kLaunchProgram:
    case KeyFunctionType::kOpenWebPage:
    case KeyFunctionType::kTypeText:
    case KeyFunctionType::kSwitchProfile:
      if (press) host_.RunPayloadAction(row.macro_value);
      break;
    default:
      break;  // disabled, media list, high picker items: the key is swallowed
  }
  // Every mapped key counts as taken, even when the device was gone and nothing was sent.
  return 1;
}

void KeyEventHandler::PlayShortcut(int value) {
  std::span<const ShortcutStep> steps = ShortcutSequence(value);
  for (size_t i = 0; i < steps.size(); ++i) {
    // Three steps give two pauses: the pause comes between steps, never before the first.
    if (i > 0) clock_.SleepFor(std::chrono::milliseconds(kShortcutStepPauseMs));
    device_.SetUsage(kPageKeyboard, steps[i].usage, steps[i].down);
  }
  // Lifts any key that the steps left down.
  device_.ReleaseAll();
}

std::function<void(int usage, bool down)> VirtualDeviceKeyInjector(VHidev& device) {
  return [&device](int usage, bool down) {
    // The device is searched for on every call, so a key is dropped while the device is missing.
    if (device.FindVirtualDevice()) device.SetUsage(kPageKeyboard, usage, down);
  };
}

}  // namespace Orvane
