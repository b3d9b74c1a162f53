// The key function catalogue's tables: virtual keys, labels, names, the
// consumer functions, mouse values, shortcut sequences and the picker items.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "keys/key_code_table.h"
#include "keys/key_event_name.h"
#include "keys/key_function_catalogue.h"
#include "keys/key_picker_catalogue.h"

namespace Orvane {
namespace {

// Each pair is a virtual key and the key code it must convert to, taken from every range the table
// lists; the streamed "vk" value names the failing virtual key, so a mismatch points straight at
// its row.
TEST(VirtualKeyToKeyCode, ConvertsEveryListedRange) {
  struct Case {
    int vk, code;
  };
  // Ranges are sampled at both ends where possible, e.g. 0x41 gives 4 and 0x5A gives 29, so a
  // range that is shifted or cut short by one fails here.
  const Case cases[] = {
      {0x41, 4},    {0x5A, 29},   {0x31, 30},  {0x39, 38},  {0x30, 39},  {0x0D, 40},  {0x1B, 41},  {0x08, 42},
      {0x09, 43},   {0x20, 44},   {0xBD, 45},  {0xDC, 49},  {666, 50},   {0xBA, 51},  {0xBF, 56},  {0x14, 57},
      {0x70, 58},   {0x7B, 69},   {0x7C, 104}, {0x87, 115}, {0x2C, 70},  {0x13, 72},  {0x2D, 73},  {0x22, 78},
      {0x27, 79},   {0x26, 82},   {0x90, 83},  {0x6C, 88},  {0x61, 89},  {0x69, 97},  {0x60, 98},  {0x6E, 99},
      {0xE2, 100},  {0x5D, 101},  {0xA2, 224}, {0xA0, 225}, {0xA4, 226}, {0x5B, 227}, {0xA3, 228}, {0xA1, 229},
      {0xA5, 230},  {0x5C, 231},  {0xFE, 175}, {0x88, 136}, {0x8B, 139}, {0xB5, 232}, {0xAE, 233}, {0xB6, 249},
      {0xA6, 243},  {0xAB, 248},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyToKeyCode(c.vk), c.code) << "vk " << c.vk;
}

TEST(VirtualKeyToKeyCode, UnlistedKeysGiveZero) {
  // Anything unlisted gives 0: gaps between ranges, negative values, values far past the table,
  // and 665 and 667 on either side of the listed 666.
  for (int vk : {0, 0x01, 0x07, 0x0A, 0x15, 0x3A, 0x40, 0x5E, 0x8C, 0xB8, 0xFF, 665, 667, -1, 100000})
    EXPECT_EQ(VirtualKeyToKeyCode(vk), 0) << "vk " << vk;
}

// Keypad digits get codes of their own, 88 plus the digit, yet show the same label as the top-row
// digit; for 5, vk 0x65 gives 93, and its label equals that of VirtualKeyToKeyCode(0x35).
TEST(VirtualKeyToKeyCode, KeypadDigitsAreTheirOwnCodesButShareLabels) {
  for (int digit = 1; digit <= 9; ++digit) {
    int keypad = VirtualKeyToKeyCode(0x60 + digit);
    EXPECT_EQ(keypad, 88 + digit);
    EXPECT_EQ(KeyCodeLabel(keypad), KeyCodeLabel(VirtualKeyToKeyCode(0x30 + digit)));
  }
  // Keypad 0 does not follow the 88-plus-digit rule: vk 0x60 gives 98, and both it and the top-row
  // 0 (code 39) are labelled "0".
  EXPECT_EQ(VirtualKeyToKeyCode(0x60), 98);
  EXPECT_EQ(KeyCodeLabel(98), u"0");
  EXPECT_EQ(KeyCodeLabel(39), u"0");
}

// Labels are compared as exact strings, case included, so "backspace", "Enter" for code 88 and
// "NumLock" keep their mixed case while most labels are upper case.
TEST(KeyCodeLabel, NamesTheListedCodes) {
  const std::map<int, std::u16string> cases = {
      {4, u"A"},       {29, u"Z"},     {30, u"1"},     {40, u"ENTER"}, {41, u"ESC"},    {42, u"backspace"},
      {44, u"SPACE"},  {45, u"-_"},    {49, u"\\"},    {52, u"'"},     {53, u"~`"},     {57, u"CAPS"},
      {58, u"F1"},     {66, u"F9"},    {67, u"F10"},   {69, u"F12"},   {72, u"PASE"},   {75, u"PG UP"},
      {83, u"NumLock"}, {88, u"Enter"}, {99, u"."},    {101, u"MENU"}, {175, u"FN"},    {224, u"CTRL"},
      {229, u"RSHIFT"}, {230, u"RALT"},
  };
  for (const auto& [code, label] : cases) EXPECT_EQ(KeyCodeLabel(code), label) << "code " << code;
  // Not listed: the non-US keys, F13 and up, the right GUI key, the consumer codes.
  for (int code : {0, 50, 100, 104, 231, 232, 249, 255}) EXPECT_EQ(KeyCodeLabel(code), u"") << "code " << code;
}

// Each virtual key gives a display name and the key that gets recorded; the generic keys 16, 17
// and 18 are recorded as 160, 162 and 164, while every other case here records the key itself.
TEST(KeyEventName, ReplacementsAndRecordedKeys) {
  struct Case {
    int vk;
    const char16_t* name;
    int recorded;
  };
  const Case cases[] = {
      {16, u"Shift", 160},   {17, u"Ctrl", 162},       {18, u"Alt", 164},        {19, u"Pause", 19},
      {44, u"Print Screen", 44}, {91, u"Windows", 91}, {92, u"RWindows", 92},    {93, u"Application", 93},
      {144, u"Num Lock", 144}, {161, u"RShift", 161},  {165, u"RAlt", 165},      {166, u"Web-Backward", 166},
      {172, u"Web-Home", 172}, {173, u"Vol Mute", 173}, {179, u"Play/Pause", 179}, {183, u"Calculator", 183},
  };
  for (const Case& c : cases) {
    KeyEventName name = NameKeyEvent(c.vk);
    EXPECT_EQ(name.name, c.name) << "vk " << c.vk;
    EXPECT_EQ(name.recorded_key, c.recorded) << "vk " << c.vk;
  }
  // Other keys keep the system's name and their own virtual key.
  EXPECT_EQ(NameKeyEvent(0x41).name, u"A");
  EXPECT_EQ(NameKeyEvent(0x21).name, u"Page Up");  // the extended key, not the keypad's 9
  EXPECT_EQ(NameKeyEvent(0x70).recorded_key, 0x70);
}

// With the raw-input source, keys 166 to 183 take whatever SystemKeyName returns instead of the
// replacement names, and none of those names may be empty; key 166 shows both spellings side by
// side.
TEST(KeyEventName, RawInputKeepsSystemNamesOfMediaKeys) {
  for (int vk = 166; vk <= 183; ++vk) {
    KeyEventName name = NameKeyEvent(vk, KeyEventSource::kRawInput);
    EXPECT_EQ(name.name, SystemKeyName(vk)) << "vk " << vk;
    EXPECT_FALSE(name.name.empty()) << "vk " << vk;
  }
  EXPECT_EQ(NameKeyEvent(166, KeyEventSource::kRawInput).name, u"Browser Back");
  EXPECT_EQ(NameKeyEvent(166).name, u"Web-Backward");
  // The modifiers are still recorded as their left-hand keys.
  EXPECT_EQ(NameKeyEvent(17, KeyEventSource::kRawInput).recorded_key, 162);
  // Replacements outside the 166 to 183 range, such as Application for 93, still apply to raw
  // input.
  EXPECT_EQ(NameKeyEvent(93, KeyEventSource::kRawInput).name, u"Application");
}

// Each of the 18 consumer functions must be found again by its own code, have a virtual key that
// converts back to that same code, and carry a usage that no other function shares.
TEST(ConsumerFunctions, CodesUsagesAndVirtualKeysAgree) {
  ASSERT_EQ(ConsumerFunctions().size(), 18u);
  std::set<uint16_t> usages;
  for (const ConsumerFunction& function : ConsumerFunctions()) {
    EXPECT_EQ(FindConsumerFunction(function.code), &function);
    EXPECT_EQ(VirtualKeyToKeyCode(function.virtual_key), function.code);
    usages.insert(function.usage);
  }
  EXPECT_EQ(usages.size(), 18u);
  // ConsumerUsageOf gives 0 for codes that are not consumer functions, here 231 and 250, just
  // outside the codes checked above.
  EXPECT_EQ(ConsumerUsageOf(232), 0x183);
  EXPECT_EQ(ConsumerUsageOf(238), 0x0CD);
  EXPECT_EQ(ConsumerUsageOf(249), 0x194);
  EXPECT_EQ(ConsumerUsageOf(231), 0);
  EXPECT_EQ(ConsumerUsageOf(250), 0);
}

TEST(MouseAndMediaValues, MapToBitsAndLabels) {
  // Mouse values 1, 2, 3, 7 and 8 map to bits 0, 2, 1, 4 and 3, so values 2 and 3 swap places;
  // every other value gives -1.
  EXPECT_EQ(MouseButtonBit(1), 0);
  EXPECT_EQ(MouseButtonBit(2), 2);
  EXPECT_EQ(MouseButtonBit(3), 1);
  EXPECT_EQ(MouseButtonBit(7), 4);
  EXPECT_EQ(MouseButtonBit(8), 3);
  for (int value : {0, 4, 5, 6, 9}) EXPECT_EQ(MouseButtonBit(value), -1);
  // Media values 1 to 7 give text ids 230 to 236, and 8 gives none; function value 1 gives 202, 10
  // gives 212, 11 gives 0 and 12 gives 205.
  EXPECT_EQ(MediaValueLabelText(1), 230);
  EXPECT_EQ(MediaValueLabelText(7), 236);
  EXPECT_EQ(MediaValueLabelText(8), 0);
  EXPECT_EQ(FunctionTitleText(1), 202);
  EXPECT_EQ(FunctionTitleText(10), 212);
  EXPECT_EQ(FunctionTitleText(11), 0);
  EXPECT_EQ(FunctionTitleText(12), 205);
}

// Every shortcut presses what it releases, in reverse order, so nothing stays held.
TEST(ShortcutSequence, EveryFunctionReleasesWhatItPresses) {
  // Functions 13 and 14 press three keys and the rest press two, giving 6 and 4 steps; step i is a
  // press and step size-1-i releases the same usage, so with 4 steps, step 0 pairs with 3 and step
  // 1 with 2.
  for (int value = 1; value <= kShortcutCount; ++value) {
    auto steps = ShortcutSequence(value);
    ASSERT_EQ(steps.size(), value == 13 || value == 14 ? 6u : 4u) << "function " << value;
    size_t half = steps.size() / 2;
    for (size_t i = 0; i < half; ++i) {
      EXPECT_TRUE(steps[i].down);
      EXPECT_FALSE(steps[steps.size() - 1 - i].down);
      EXPECT_EQ(steps[i].usage, steps[steps.size() - 1 - i].usage);
    }
  }
  // 0 and 16 name no function and give no steps at all.
  EXPECT_TRUE(ShortcutSequence(0).empty());
  EXPECT_TRUE(ShortcutSequence(16).empty());
}

TEST(ShortcutSequence, SpellsTheChords) {
  struct Case {
    int value;
    std::vector<uint8_t> pressed;
  };
  // Only the presses are listed, in order; the releases mirror them, as the test above checks.
  const Case cases[] = {{1, {224, 4}},   {2, {224, 6}},      {3, {224, 27}},  {4, {224, 25}}, {5, {224, 29}},
                        {6, {224, 22}},  {7, {227, 8}},      {8, {227, 15}},  {9, {227, 7}},  {10, {226, 43}},
                        {11, {227, 16}}, {12, {224, 26}},    {13, {226, 44, 27}}, {14, {226, 44, 17}},
                        {15, {226, 61}}};
  for (const Case& c : cases) {
    auto steps = ShortcutSequence(c.value);
    for (size_t i = 0; i < c.pressed.size(); ++i) EXPECT_EQ(steps[i].usage, c.pressed[i]) << "function " << c.value;
  }
}

// The picker holds 122 items with distinct codes; the first 18 form the icon row, each a consumer
// function drawn with its function's icon, and every item's rectangle is non-empty and lies within
// kPickerWidth by kPickerHeight.
TEST(PickerCatalogue, HoldsTheIconRowAndAFullKeyboard) {
  auto items = PickerCatalogue();
  ASSERT_EQ(items.size(), 122u);
  std::set<int> codes;
  for (size_t i = 0; i < items.size(); ++i) {
    const PickerItem& item = items[i];
    bool icon_row = i < 18;
    EXPECT_EQ(item.icon != nullptr, icon_row) << i;
    EXPECT_EQ(IsConsumerCode(item.code), icon_row) << i;
    if (icon_row) {
      EXPECT_EQ(std::u16string(item.icon), FindConsumerFunction(item.code)->icon);
    }
    EXPECT_LT(item.left, item.right);
    EXPECT_LT(item.top, item.bottom);
    EXPECT_LE(item.right, kPickerWidth);
    EXPECT_LE(item.bottom, kPickerHeight);
    codes.insert(item.code);
  }
  EXPECT_EQ(codes.size(), 122u);  // no code twice
  // The icon row starts with code 249 and the keyboard part with 41; the last item is "." with
  // code 99, whose right edge is at 864.
  EXPECT_EQ(items[0].code, 249);
  EXPECT_EQ(items[18].code, 41);  // Esc opens the keyboard
  EXPECT_EQ(std::u16string(items[121].label), u".");
  EXPECT_EQ(items[121].code, 99);
  EXPECT_EQ(items[121].right, 864);
}

}  // namespace
}  // namespace Orvane
