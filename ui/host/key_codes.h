// Virtual keys and the PC keyboard: set-1 scan codes (as key messages carry
// them in lParam) and the characters of a US layout.
#pragma once

#include "ui/host/messages.h"

namespace Velum {

// The scan code of a virtual key and whether it is an extended key (the
// right-hand Ctrl and Alt, the navigation block, keypad Enter and divide).
// keypadEnter: VK_RETURN of the keypad. 0 for a key without one.
UINT ScanCodeForVirtualKey(UINT vk, bool keypadEnter, bool* extended);
// The key both sides of a modifier stand for (VK_SHIFT for VK_LSHIFT and
// VK_RSHIFT, likewise Ctrl and Alt); any other key is itself.
UINT GenericKey(UINT vk);
// The character a key types on a US layout, 0 for none.
char32_t UsLayoutCharacter(UINT vk, bool shift);

}  // namespace Velum
