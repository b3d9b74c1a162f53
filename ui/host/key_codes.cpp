/*
 * Translates Windows virtual-key codes into PC set-1 scan codes with an extended-key flag, folds
 * the left and right modifier keys onto their generic key, and gives the character a key types on
 * a US layout. The three functions share no mutable state: each is a lookup over constant tables
 * and switches, so calls need no order.
 */
#include "ui/host/key_codes.h"

namespace Velum {

UINT ScanCodeForVirtualKey(UINT vk, bool keypadEnter, bool* extended) {
  bool ext = false;
  UINT scan = 0;
  // Indexed by vk - 'A', so entry 0 is 'A' and entry 25 is 'Z'; the codes do not run in
  // alphabetical order, hence a table rather than arithmetic.
  static const BYTE kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                                    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (vk >= 'A' && vk <= 'Z') {
    scan = kLetters[vk - 'A'];
  } else if (vk >= '1' && vk <= '9') {
    // Digits 1 to 9 have consecutive codes: '3' gives 0x02 + 2 = 0x04. '0' comes before '1' among
    // virtual keys but after '9' here, so the switch handles it.
    scan = 0x02 + (vk - '1');
  } else if (vk >= VK_F1 && vk <= VK_F10) {
    // F1 to F10 run consecutively: VK_F5 gives 0x3B + 4 = 0x3F. F11 and F12 break the run and are
    // listed separately.
    scan = 0x3B + (vk - VK_F1);
  } else {
    switch (vk) {
      case '0': scan = 0x0B; break;
      case VK_ESCAPE: scan = 0x01; break;
      case VK_BACK: scan = 0x0E; break;
      case VK_TAB: scan = 0x0F; break;
      // Both Enter keys share this virtual key and scan code; only the caller's keypadEnter
      // separates them, through the extended flag.
      case VK_RETURN: scan = 0x1C; ext = keypadEnter; break;
      case VK_CONTROL: case VK_LCONTROL: scan = 0x1D; break;
      case VK_RCONTROL: scan = 0x1D; ext = true; break;
      case VK_SHIFT: case VK_LSHIFT: scan = 0x2A; break;
      case VK_RSHIFT: scan = 0x36; break;
      case VK_MENU: case VK_LMENU: scan = 0x38; break;
      case VK_RMENU: scan = 0x38; ext = true; break;
      case VK_SPACE: scan = 0x39; break;
      case VK_CAPITAL: scan = 0x3A; break;
      case VK_NUMLOCK: scan = 0x45; ext = true; break;
      case VK_SCROLL: scan = 0x46; break;
      case VK_F11: scan = 0x57; break;
      case VK_F12: scan = 0x58; break;
      case VK_NUMPAD7: scan = 0x47; break;
      case VK_NUMPAD8: scan = 0x48; break;
      case VK_NUMPAD9: scan = 0x49; break;
      case VK_SUBTRACT: scan = 0x4A; break;
      case VK_NUMPAD4: scan = 0x4B; break;
      case VK_NUMPAD5: scan = 0x4C; break;
      case VK_NUMPAD6: scan = 0x4D; break;
      case VK_ADD: scan = 0x4E; break;
      case VK_NUMPAD1: scan = 0x4F; break;
      case VK_NUMPAD2: scan = 0x50; break;
      case VK_NUMPAD3: scan = 0x51; break;
      case VK_NUMPAD0: scan = 0x52; break;
      case VK_DECIMAL: scan = 0x53; break;
      case VK_MULTIPLY: scan = 0x37; break;
      case VK_DIVIDE: scan = 0x35; ext = true; break;
      // Navigation keys reuse the keypad's scan codes and differ only by the extended flag:
      // VK_HOME and VK_NUMPAD7 both give 0x47.
      case VK_INSERT: scan = 0x52; ext = true; break;
      case VK_DELETE: scan = 0x53; ext = true; break;
      case VK_HOME: scan = 0x47; ext = true; break;
      case VK_END: scan = 0x4F; ext = true; break;
      case VK_PRIOR: scan = 0x49; ext = true; break;
      case VK_NEXT: scan = 0x51; ext = true; break;
      case VK_LEFT: scan = 0x4B; ext = true; break;
      case VK_UP: scan = 0x48; ext = true; break;
      case VK_RIGHT: scan = 0x4D; ext = true; break;
      case VK_DOWN: scan = 0x50; ext = true; break;
      case VK_LWIN: scan = 0x5B; ext = true; break;
      case VK_RWIN: scan = 0x5C; ext = true; break;
      case VK_APPS: scan = 0x5D; ext = true; break;
      case VK_SNAPSHOT: scan = 0x37; ext = true; break;
      // Pause shares 0x45 with Num Lock but, unlike it, is not extended.
      case VK_PAUSE: scan = 0x45; break;
      case VK_OEM_1: scan = 0x27; break;
      case VK_OEM_PLUS: scan = 0x0D; break;
      case VK_OEM_COMMA: scan = 0x33; break;
      case VK_OEM_MINUS: scan = 0x0C; break;
      case VK_OEM_PERIOD: scan = 0x34; break;
      case VK_OEM_2: scan = 0x35; break;
      case VK_OEM_3: scan = 0x29; break;
      case VK_OEM_4: scan = 0x1A; break;
      case VK_OEM_5: scan = 0x2B; break;
      case VK_OEM_6: scan = 0x1B; break;
      case VK_OEM_7: scan = 0x28; break;
      case VK_OEM_102: scan = 0x56; break;
      // An unlisted key keeps scan 0 and extended false.
      default: break;
    }
  }
  // extended may be null when the caller only wants the scan code.
  if (extended) *extended = ext;
  return scan;
}

UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// Only the shift argument decides case; Caps Lock is not taken into account.
char32_t UsLayoutCharacter(UINT vk, bool shift) {
  // Upper-case letter virtual keys equal their ASCII capitals, so shift returns vk unchanged and
  // no shift lowers it: 'Q' gives 'q'.
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  // A shifted digit indexes the symbol row by vk - '0': '2' gives '@' and '0' gives ')'.
  if (vk >= '0' && vk <= '9') return shift ? U")!@#$%^&*("[vk - '0'] : vk;
  // Keypad digits ignore shift.
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return U'0' + (vk - VK_NUMPAD0);
  struct Oem { UINT vk; char32_t plain, shifted; };
  static const Oem kOem[] = {
      {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},  {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
      {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},     {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
      {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},    {VK_OEM_102, '\\', '|'},
      {VK_SPACE, ' ', ' '},     {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},    {VK_TAB, '\t', '\t'},
      {VK_ESCAPE, 0x1B, 0x1B},  {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},
      {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
  };
  // Linear search, and the first match wins; VK_OEM_5 and VK_OEM_102 both type a backslash or bar.
  for (const Oem& o : kOem) {
    if (o.vk == vk) return shift ? o.shifted : o.plain;
  }
  // Function keys, arrows and any other unlisted key type nothing.
  return 0;
}

}  // namespace Velum
