// MacroPlayer: plays a stored macro through the virtual HID device.
//
// The device is found again and everything released; then the macro's events
// are read afresh for each of its play_times passes. An event's virtual key
// becomes a key code: codes 232..249 are sent as their consumer usage, all
// others through the keyboard usage bitmap, pressed for an event of type 2
// and released for any other. After each event the player waits the event's
// delay, at least 5 ms; after each pass everything is released again.
//
// Waits follow absolute deadlines on the monotonic clock, so a long macro keeps
// its timing however late a single wake-up is; an event never follows the one
// before it by less than 5 ms.
// Threads: the main window's worker; the device has its own lock.
#pragma once

#include <chrono>

#include "keys/pause_clock.h"

namespace Orvane {

class VHidev;

class MacroPlayer {
 public:
  static constexpr std::chrono::milliseconds kMinimumDelay{5};

  explicit MacroPlayer(VHidev& device, PauseClock& clock = SystemPauseClock()) : device_(device), clock_(clock) {}

  // Plays the macro; false when nothing was played (no device, no such macro).
  bool Play(int macro_id);

 private:
  VHidev& device_;
  PauseClock& clock_;
};

}  // namespace Orvane
