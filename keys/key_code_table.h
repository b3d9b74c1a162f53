// Conversions between Windows virtual keys, key codes and key labels.
//
// Macro events store virtual keys; the virtual device and the keyboard's key
// map take key codes (USB HID keyboard usages, 175 for Fn, 232..249 for the
// internal consumer functions). Constant tables, safe from any thread.
#pragma once

#include <string>

namespace Orvane {

// The non-US "#" key has no Windows virtual key; recorded macros use this value.
inline constexpr int kVirtualKeyNonUsHash = 666;

// Key code of a virtual key; 0 when the table does not list it.
int VirtualKeyToKeyCode(int virtual_key);

// The label of a key code ("A", "ENTER", "FN"); empty for codes not listed.
std::u16string KeyCodeLabel(int key_code);

}  // namespace Orvane
