// Tables between HID usages and Linux input event codes, for the in-process
// driver: keyboard page (0x07) usages, consumer page (0x0C) usages and the
// virtual mouse's button bits. The keyboard tables mirror each other.
#pragma once

#include <cstdint>
#include <span>

namespace Orvane {

// evdev key code of a keyboard-page usage; 0 when it has none.
uint16_t KeyboardUsageToEvdev(int usage);
// Keyboard-page usage of an evdev key code; 0 when none. Codes that two usages
// share (the backslash key and the non-US "#" key) give the first.
uint16_t EvdevToKeyboardUsage(int code);
// evdev key code of a consumer-page usage; 0 when it has none.
uint16_t ConsumerUsageToEvdev(int usage);
// evdev button of a bit of the mouse report's button byte (0..7).
uint16_t MouseBitToEvdev(int bit);

// Every evdev code the tables produce, for the virtual device's capabilities.
std::span<const uint16_t> KeyboardEvdevCodes();
std::span<const uint16_t> ConsumerEvdevCodes();
std::span<const uint16_t> MouseEvdevButtons();

}  // namespace Orvane
