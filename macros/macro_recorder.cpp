/*
 * Turns keyboard-hook messages into macro events while recording, and names raw keys for the key
 * box; state_ decides which of the two paths answers. Start and Stop clear the held keys and the
 * previous event time. OnHookedKey maps keypad scan codes, drops repeats, computes the delay and
 * writes it to the sink before appending the event.
 */
#include "macros/macro_recorder.h"

namespace Orvane {
namespace {

// Hook flags that decide how a keypad key was reported.
constexpr int kFlagsPlainDown = 0;
constexpr int kFlagsPlainUp = 0x80;
constexpr int kFlagsExtendedDown = 0x01;
constexpr int kFlagsExtendedUp = 0x81;

constexpr int kScanKeypadEnter = 28;
constexpr int kVirtualKeypadEnter = 108;

struct KeypadKey {
  int scan_code;
  int virtual_key;
};

// With Num Lock off the keypad reports navigation keys; its scan codes still
// tell which key it was (the navigation block's own keys are extended).
constexpr KeypadKey kKeypad[] = {
    {71, 103}, {72, 104}, {73, 105}, {75, 100}, {76, 101}, {77, 102},
    {79, 97},  {80, 98},  {81, 99},  {82, 96},  {83, 110},
};

bool IsDown(unsigned message) { return message == MacroRecorder::kKeyDown || message == MacroRecorder::kSysKeyDown; }
bool IsUp(unsigned message) { return message == MacroRecorder::kKeyUp || message == MacroRecorder::kSysKeyUp; }

}  // namespace

void MacroRecorder::Start(MacroDelayMode mode, int fixed_delay_ms) {
  state_ = State::kRecording;
  mode_ = mode;
  fixed_delay_ = fixed_delay_ms;
  last_event_.reset();
  held_.clear();
}

void MacroRecorder::Stop() {
  state_ = State::kIdle;
  last_event_.reset();
  held_.clear();
}

int MacroRecorder::RecordedKey(const HookedKey& key) {
  // Only exact flag values match, so a keypad key reported with Alt held (0x20) or injected (0x10)
  // keeps its hooked virtual key. Scan 71 with flags 0 gives 103.
  if (key.flags == kFlagsPlainDown || key.flags == kFlagsPlainUp) {
    for (const KeypadKey& keypad : kKeypad) {
      if (keypad.scan_code == key.scan_code) return keypad.virtual_key;
    }
  } else if ((key.flags == kFlagsExtendedDown || key.flags == kFlagsExtendedUp) &&
             key.scan_code == kScanKeypadEnter) {
    return kVirtualKeypadEnter;
  }
  return key.virtual_key;
}

bool MacroRecorder::OnHookedKey(const HookedKey& key, int64_t now_ms, MacroRecordSink& sink) {
  if (state_ != State::kRecording) return false;
  const bool down = IsDown(key.message);
  // Other messages are still answered as taken, but nothing is recorded.
  if (!down && !IsUp(key.message)) return true;

  KeyEventName named = NameKeyEvent(RecordedKey(key), KeyEventSource::kHook);
  if (down) {
    // A repeat does not update last_event_, so the next event's measured delay spans all the
    // repeats.
    if (!held_.insert(named.recorded_key).second) return true;  // key repeat
  } else {
    held_.erase(named.recorded_key);
  }
  // A delay of 0 skips SetLastDelay, so in mode 2 no row's delay is ever set.
  int delay = DelayFor(now_ms);
  if (delay != 0) sink.SetLastDelay(delay);
  sink.AppendEvent(named.name, down ? kMacroEventKeyDown : kMacroEventKeyUp, named.recorded_key);
  return true;
}

int MacroRecorder::DelayFor(int64_t now_ms) {
  int64_t elapsed = 0;
  if (last_event_) {
    elapsed = now_ms - *last_event_;
    // Previous event at 1000 and now 40000: 39000 exceeds 31000, so the elapsed time becomes
    // 31000.
    if (elapsed > kMaxDelayMs || elapsed < 0) elapsed = kMaxDelayMs;
  }
  last_event_ = now_ms;
  switch (mode_) {
    case MacroDelayMode::kNone: return 0;
    // The fixed delay is returned even for a recording's first event; it then goes to whatever row
    // the list already ends with.
    case MacroDelayMode::kFixed: return fixed_delay_;
    case MacroDelayMode::kMeasured: break;
  }
  return static_cast<int>(elapsed);
}

void MacroRecorder::StartKeyBox() {
  // The key box opens only from idle, so it never interrupts a recording.
  if (state_ == State::kIdle) state_ = State::kKeyBox;
}

void MacroRecorder::StopKeyBox() {
  if (state_ == State::kKeyBox) state_ = State::kIdle;
}

std::optional<KeyEventName> MacroRecorder::OnRawKey(unsigned message, int virtual_key) const {
  if (state_ != State::kKeyBox || (!IsDown(message) && !IsUp(message))) return std::nullopt;
  return NameKeyEvent(virtual_key, KeyEventSource::kRawInput);
}

}  // namespace Orvane
