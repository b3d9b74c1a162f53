// GDK key values to Windows virtual keys.
#pragma once

#include <cstdint>

#include "ui/host/messages.h"

namespace Velum::Host {

// The virtual key of a GDK key event: Latin letters and digits by their key
// value (so that shortcuts follow the layout), other layouts' letters by the
// key's position, the rest by table; 0 for a key without one. keypadEnter is
// set for the keypad's Enter (an extended VK_RETURN).
UINT VirtualKeyFromGdk(unsigned keyval, uint16_t hardwareKeycode, bool* keypadEnter);

// The set-1 scan code of an X key code (evdev code + 8) as the PC keyboard
// sends it, and whether the key is an extended one (sent after 0xE0; keypad
// keys are not, so the keypad's navigation keys are told from the
// navigation block's). 0 for a key without one.
UINT ScanCodeFromX(uint16_t hardwareKeycode, bool* extended);

}  // namespace Velum::Host
