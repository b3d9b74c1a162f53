/*
 * Maps Windows virtual keys to key codes through a 256-entry table filled at compile time, and
 * maps key codes back to display labels. VirtualKeyToKeyCode tries the table first and then the
 * consumer-function catalogue. KeyCodeLabel computes letters, digits and F1..F12 and looks
 * everything else up in kLabels.
 */
#include "keys/key_code_table.h"

#include <array>
#include <cstdint>

#include "keys/key_function_catalogue.h"

namespace Orvane {
namespace {

// Virtual keys 0..255 to key codes, built once from the listed ranges.
struct VirtualKeyTable {
  // Value-initialised to zeros, so every virtual key the constructor does not set reads as
  // unlisted.
  std::array<uint8_t, 256> code{};

  constexpr VirtualKeyTable() {
    // Letters and digits follow from ASCII: 'A' is 0x41 = 65, and minus 61 gives 4, so 'Z' gives
    // 29. '1' is 49, and minus 19 gives 30, so '9' gives 38, which leaves '0' at 39.
    for (int vk = 0x41; vk <= 0x5A; ++vk) code[vk] = static_cast<uint8_t>(vk - 61);         // A..Z
    for (int vk = 0x31; vk <= 0x39; ++vk) code[vk] = static_cast<uint8_t>(vk - 19);         // 1..9
    code[0x30] = 39;
    Put({0x0D, 0x1B, 0x08, 0x09, 0x20}, 40);                                                // Enter Esc Back Tab Space
    Put({0xBD, 0xBB, 0xDB, 0xDD, 0xDC}, 45);                                                // - = [ ] '\'
    Put({0xBA, 0xDE, 0xC0, 0xBC, 0xBE, 0xBF}, 51);                                          // ; ' ` , . /
    code[0x14] = 57;                                                                        // Caps Lock
    // F1 lands on 58 and F12 on 69; F13 at 0x7C restarts at 104, so F24 gets 115.
    for (int vk = 0x70; vk <= 0x7B; ++vk) code[vk] = static_cast<uint8_t>(vk - 0x70 + 58);  // F1..F12
    for (int vk = 0x7C; vk <= 0x87; ++vk) code[vk] = static_cast<uint8_t>(vk - 0x7C + 104); // F13..F24
    Put({0x2C, 0x91, 0x13}, 70);                                                            // PrtSc ScrLk Pause
    Put({0x2D, 0x24, 0x21, 0x2E, 0x23, 0x22}, 73);                                          // Ins Home PgUp Del End PgDn
    Put({0x27, 0x25, 0x28, 0x26}, 79);                                                      // Right Left Down Up
    Put({0x90, 0x6F, 0x6A, 0x6D, 0x6B, 0x6C}, 83);                                          // NumLock / * - + Enter
    for (int vk = 0x61; vk <= 0x69; ++vk) code[vk] = static_cast<uint8_t>(vk - 0x61 + 89);  // keypad 1..9
    code[0x60] = 98;
    code[0x6E] = 99;
    code[0xE2] = 100;
    code[0x5D] = 101;
    Put({0xA2, 0xA0, 0xA4, 0x5B, 0xA3, 0xA1, 0xA5, 0x5C}, 224);                             // modifiers
    code[0xFE] = kFnKeyCode;
    // These four virtual keys keep their own value as key code, 136 to 139.
    for (int vk = 0x88; vk <= 0x8B; ++vk) code[vk] = static_cast<uint8_t>(vk);
  }

  template <size_t N>
  constexpr void Put(const int (&keys)[N], int first_code) {
    // Each listed key gets first_code plus its position, so Enter, Esc, Back, Tab and Space, put
    // from 40, become 40 to 44.
    for (size_t i = 0; i < N; ++i) code[keys[i]] = static_cast<uint8_t>(first_code + static_cast<int>(i));
  }
};

constexpr VirtualKeyTable kVirtualKeys;

struct Label {
  uint8_t code;
  const char16_t* text;
};

// Labels other than the letter, digit and function-key ranges handled in code.
constexpr Label kLabels[] = {
    {40, u"ENTER"}, {41, u"ESC"},   {42, u"backspace"}, {43, u"TAB"},   {44, u"SPACE"},  {45, u"-_"},
    {46, u"+="},    {47, u"[{"},    {48, u"]}"},        {49, u"\\"},    {51, u";:"},     {52, u"'"},
    {53, u"~`"},    {54, u"<,"},    {55, u">."},        {56, u"/?"},    {57, u"CAPS"},   {70, u"PRTSC"},
    {71, u"SCRLK"}, {72, u"PASE"},  {73, u"INS"},       {74, u"HOME"},  {75, u"PG UP"},  {76, u"DEL"},
    {77, u"END"},   {78, u"PG DN"}, {79, u"RIGHT"},     {80, u"LEFT"},  {81, u"DOWN"},   {82, u"UP"},
    {83, u"NumLock"}, {84, u"/"},   {85, u"*"},         {86, u"-"},     {87, u"+"},      {88, u"Enter"},
    {99, u"."},     {101, u"MENU"}, {175, u"FN"},       {224, u"CTRL"}, {225, u"SHIFT"}, {226, u"ALT"},
    {227, u"WIN"},  {228, u"RCTRL"}, {229, u"RSHIFT"},  {230, u"RALT"},
};

}  // namespace

int VirtualKeyToKeyCode(int virtual_key) {
  // Checked first because 666 lies outside the table's 0..255 range.
  if (virtual_key == kVirtualKeyNonUsHash) return 50;
  if (virtual_key >= 0 && virtual_key < 256) {
    if (int code = kVirtualKeys.code[static_cast<size_t>(virtual_key)]) return code;
  }
  for (const ConsumerFunction& function : ConsumerFunctions())
    if (function.virtual_key == virtual_key) return function.code;
  return 0;
}

std::u16string KeyCodeLabel(int key_code) {
  // Codes 4..29 are the letters in order, so 4 gives "A".
  if (key_code >= 4 && key_code <= 29) return std::u16string(1, static_cast<char16_t>(u'A' + key_code - 4));
  // The main row's digits and the keypad's share their labels.
  if (key_code >= 30 && key_code <= 38) return std::u16string(1, static_cast<char16_t>(u'1' + key_code - 30));
  if (key_code >= 89 && key_code <= 97) return std::u16string(1, static_cast<char16_t>(u'1' + key_code - 89));
  if (key_code == 39 || key_code == 98) return u"0";
  // Codes 58..69 give n = 1..12, with a '1' prefix from 10 on: 69 gives n = 12 and "F12". Codes
  // outside these ranges, including 104 upward, fall to kLabels and return empty when it has no
  // row.
  if (key_code >= 58 && key_code <= 69) {
    int n = key_code - 57;
    std::u16string text = u"F";
    if (n >= 10) text += u'1';
    text += static_cast<char16_t>(u'0' + n % 10);
    return text;
  }
  for (const Label& label : kLabels)
    if (label.code == key_code) return label.text;
  return {};
}

}  // namespace Orvane
