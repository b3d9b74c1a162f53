/*
 * Translates GTK key events into Windows virtual keys and set-1 scan codes. VirtualKeyFromGdk
 * tries, in order, letters and function keys by arithmetic on the key value, digits by physical
 * position, the kKeys table, and finally whatever the key's position gives. ScanCodeFromX removes
 * the X offset of 8 to get an evdev code, looks it up in kScans and otherwise passes low evdev
 * codes through unchanged. Both tables are constant and searched front to back, so the first
 * matching entry wins.
 */
#include "ui/host/gtk/gtk_keys.h"

#include <gdk/gdkkeysyms.h>

namespace Velum::Host {

namespace {

// One GDK key value and its virtual key; several key values may share one virtual key, such as a
// punctuation key's unshifted and shifted symbols.
struct KeyEntry {
  unsigned keyval;
  UINT vk;
};

// The keypad's navigation key values map to the same virtual keys as the navigation block, so only
// ScanCodeFromX's extended flag tells them apart. Alt_R and ISO_Level3_Shift both give VK_RMENU,
// so AltGr reports as right Alt.
const KeyEntry kKeys[] = {
    {GDK_KEY_BackSpace, VK_BACK},       {GDK_KEY_Tab, VK_TAB},
    {GDK_KEY_ISO_Left_Tab, VK_TAB},     {GDK_KEY_Clear, VK_CLEAR},
    {GDK_KEY_Return, VK_RETURN},        {GDK_KEY_Shift_L, VK_LSHIFT},
    {GDK_KEY_Shift_R, VK_RSHIFT},       {GDK_KEY_Control_L, VK_LCONTROL},
    {GDK_KEY_Control_R, VK_RCONTROL},   {GDK_KEY_Alt_L, VK_LMENU},
    {GDK_KEY_Alt_R, VK_RMENU},          {GDK_KEY_ISO_Level3_Shift, VK_RMENU},
    {GDK_KEY_Meta_L, VK_LMENU},         {GDK_KEY_Meta_R, VK_RMENU},
    {GDK_KEY_Pause, VK_PAUSE},          {GDK_KEY_Caps_Lock, VK_CAPITAL},
    {GDK_KEY_Escape, VK_ESCAPE},        {GDK_KEY_space, VK_SPACE},
    {GDK_KEY_Page_Up, VK_PRIOR},        {GDK_KEY_Page_Down, VK_NEXT},
    {GDK_KEY_End, VK_END},              {GDK_KEY_Home, VK_HOME},
    {GDK_KEY_Left, VK_LEFT},            {GDK_KEY_Up, VK_UP},
    {GDK_KEY_Right, VK_RIGHT},          {GDK_KEY_Down, VK_DOWN},
    {GDK_KEY_Select, VK_SELECT},        {GDK_KEY_Print, VK_SNAPSHOT},
    {GDK_KEY_Execute, VK_EXECUTE},      {GDK_KEY_Insert, VK_INSERT},
    {GDK_KEY_Delete, VK_DELETE},        {GDK_KEY_Help, VK_HELP},
    {GDK_KEY_Super_L, VK_LWIN},         {GDK_KEY_Super_R, VK_RWIN},
    {GDK_KEY_Menu, VK_APPS},            {GDK_KEY_KP_0, VK_NUMPAD0},
    {GDK_KEY_KP_1, VK_NUMPAD1},         {GDK_KEY_KP_2, VK_NUMPAD2},
    {GDK_KEY_KP_3, VK_NUMPAD3},         {GDK_KEY_KP_4, VK_NUMPAD4},
    {GDK_KEY_KP_5, VK_NUMPAD5},         {GDK_KEY_KP_6, VK_NUMPAD6},
    {GDK_KEY_KP_7, VK_NUMPAD7},         {GDK_KEY_KP_8, VK_NUMPAD8},
    {GDK_KEY_KP_9, VK_NUMPAD9},         {GDK_KEY_KP_Multiply, VK_MULTIPLY},
    {GDK_KEY_KP_Add, VK_ADD},           {GDK_KEY_KP_Separator, VK_SEPARATOR},
    {GDK_KEY_KP_Subtract, VK_SUBTRACT}, {GDK_KEY_KP_Decimal, VK_DECIMAL},
    {GDK_KEY_KP_Divide, VK_DIVIDE},     {GDK_KEY_KP_Insert, VK_INSERT},
    {GDK_KEY_KP_Delete, VK_DELETE},     {GDK_KEY_KP_Home, VK_HOME},
    {GDK_KEY_KP_End, VK_END},           {GDK_KEY_KP_Page_Up, VK_PRIOR},
    {GDK_KEY_KP_Page_Down, VK_NEXT},    {GDK_KEY_KP_Left, VK_LEFT},
    {GDK_KEY_KP_Up, VK_UP},             {GDK_KEY_KP_Right, VK_RIGHT},
    {GDK_KEY_KP_Down, VK_DOWN},         {GDK_KEY_KP_Begin, VK_CLEAR},
    {GDK_KEY_Num_Lock, VK_NUMLOCK},     {GDK_KEY_Scroll_Lock, VK_SCROLL},
    {GDK_KEY_semicolon, VK_OEM_1},      {GDK_KEY_colon, VK_OEM_1},
    {GDK_KEY_equal, VK_OEM_PLUS},       {GDK_KEY_plus, VK_OEM_PLUS},
    {GDK_KEY_comma, VK_OEM_COMMA},      {GDK_KEY_less, VK_OEM_COMMA},
    {GDK_KEY_minus, VK_OEM_MINUS},      {GDK_KEY_underscore, VK_OEM_MINUS},
    {GDK_KEY_period, VK_OEM_PERIOD},    {GDK_KEY_greater, VK_OEM_PERIOD},
    {GDK_KEY_slash, VK_OEM_2},          {GDK_KEY_question, VK_OEM_2},
    {GDK_KEY_grave, VK_OEM_3},          {GDK_KEY_asciitilde, VK_OEM_3},
    {GDK_KEY_bracketleft, VK_OEM_4},    {GDK_KEY_braceleft, VK_OEM_4},
    {GDK_KEY_backslash, VK_OEM_5},      {GDK_KEY_bar, VK_OEM_5},
    {GDK_KEY_bracketright, VK_OEM_6},   {GDK_KEY_braceright, VK_OEM_6},
    {GDK_KEY_apostrophe, VK_OEM_7},     {GDK_KEY_quotedbl, VK_OEM_7},
    {GDK_KEY_AudioMute, VK_VOLUME_MUTE}, {GDK_KEY_AudioLowerVolume, VK_VOLUME_DOWN},
    {GDK_KEY_AudioRaiseVolume, VK_VOLUME_UP}, {GDK_KEY_AudioNext, VK_MEDIA_NEXT_TRACK},
    {GDK_KEY_AudioPrev, VK_MEDIA_PREV_TRACK}, {GDK_KEY_AudioStop, VK_MEDIA_STOP},
    {GDK_KEY_AudioPlay, VK_MEDIA_PLAY_PAUSE}, {GDK_KEY_Back, VK_BROWSER_BACK},
    {GDK_KEY_Forward, VK_BROWSER_FORWARD}, {GDK_KEY_Refresh, VK_BROWSER_REFRESH},
    {GDK_KEY_Stop, VK_BROWSER_STOP},    {GDK_KEY_Search, VK_BROWSER_SEARCH},
    {GDK_KEY_Favorites, VK_BROWSER_FAVORITES}, {GDK_KEY_HomePage, VK_BROWSER_HOME},
    {GDK_KEY_Mail, VK_LAUNCH_MAIL},
};

// US positions of the main block by evdev key code (X key code - 8).
UINT VirtualKeyFromPosition(unsigned evdev) {
  // Each row is indexed by the evdev code minus the row's first code, and a letter's or digit's
  // virtual key equals its uppercase ASCII code; for example, evdev 16 gives kRow2[0], 'Q'.
  static const char kRow1[] = "1234567890";  // 2..11
  static const char kRow2[] = "QWERTYUIOP";  // 16..25
  static const char kRow3[] = "ASDFGHJKL";   // 30..38
  static const char kRow4[] = "ZXCVBNM";     // 44..50
  // Each range has exactly as many codes as its string has characters (2..11 is ten codes for ten
  // digits), so the index never reaches the terminating NUL; evdev 11 gives kRow1[9], '0'.
  if (evdev >= 2 && evdev <= 11) return static_cast<UINT>(kRow1[evdev - 2]);
  if (evdev >= 16 && evdev <= 25) return static_cast<UINT>(kRow2[evdev - 16]);
  if (evdev >= 30 && evdev <= 38) return static_cast<UINT>(kRow3[evdev - 30]);
  if (evdev >= 44 && evdev <= 50) return static_cast<UINT>(kRow4[evdev - 44]);
  // The punctuation keys of the US main block. Codes not listed here, such as the modifiers or
  // Enter, give 0, which leaves the choice to the caller.
  switch (evdev) {
    case 12: return VK_OEM_MINUS;
    case 13: return VK_OEM_PLUS;
    case 26: return VK_OEM_4;
    case 27: return VK_OEM_6;
    case 39: return VK_OEM_1;
    case 40: return VK_OEM_7;
    case 41: return VK_OEM_3;
    case 43: return VK_OEM_5;
    case 51: return VK_OEM_COMMA;
    case 52: return VK_OEM_PERIOD;
    case 53: return VK_OEM_2;
    // Evdev 86 is the extra key beside left Shift on ISO keyboards.
    case 86: return VK_OEM_102;
    default: return 0;
  }
}

// One key whose evdev code differs from its scan code, with the scan code and whether the key
// sends the 0xE0 prefix.
struct ScanEntry {
  unsigned evdev;
  UINT scan;
  bool extended;
};

// Keys past the main block, whose evdev codes are not their scan codes.
const ScanEntry kScans[] = {
    {69, 0x45, true},   // Num Lock (Pause shares its code without the prefix)
    {96, 0x1C, true},   // keypad Enter
    {97, 0x1D, true},   // right Ctrl
    {98, 0x35, true},   // keypad /
    {99, 0x37, true},   // Print Screen
    {100, 0x38, true},  // right Alt
    {102, 0x47, true},  {103, 0x48, true}, {104, 0x49, true}, {105, 0x4B, true},  // Home, Up, Page Up, Left
    {106, 0x4D, true},  {107, 0x4F, true}, {108, 0x50, true}, {109, 0x51, true},  // Right, End, Down, Page Down
    {110, 0x52, true},  {111, 0x53, true},                                       // Insert, Delete
    {113, 0x20, true},  {114, 0x2E, true}, {115, 0x30, true},                    // mute, volume down, up
    {119, 0x45, false},                                                          // Pause
    {125, 0x5B, true},  {126, 0x5C, true}, {127, 0x5D, true},                    // Windows keys, Application
    {128, 0x68, true},  {140, 0x21, true}, {155, 0x6C, true}, {156, 0x66, true},  // stop, calculator, mail, favourites
    {157, 0x6B, true},  {158, 0x6A, true}, {159, 0x69, true},                    // my computer, back, forward
    {163, 0x19, true},  {164, 0x22, true}, {165, 0x10, true}, {166, 0x24, true},  // next, play, previous, stop media
    {172, 0x32, true},  {173, 0x67, true}, {217, 0x65, true}, {226, 0x6D, true},  // home page, refresh, search, media
};

}  // namespace

// Always sets *extended when it is given, and returns 0 for codes that have no evdev value or fall
// outside 1..88.
UINT ScanCodeFromX(uint16_t hardwareKeycode, bool* extended) {
  // Cleared first, so every return path that does not find a table entry leaves it false.
  if (extended) *extended = false;
  // X key codes below 8 have no evdev code, and the unsigned subtraction below would wrap around.
  if (hardwareKeycode < 8) return 0;
  unsigned evdev = hardwareKeycode - 8u;
  // Both Num Lock (evdev 69) and Pause (evdev 119) map to scan code 0x45; only the extended flag
  // separates them.
  for (const ScanEntry& e : kScans) {
    if (e.evdev == evdev) {
      if (extended) *extended = e.extended;
      return e.scan;
    }
  }
  // The main block, the function keys up to F12 and the rest of the keypad
  // send their evdev code.
  return evdev >= 1 && evdev <= 88 ? evdev : 0;
}

// The key value decides letters and function keys, so Shift and the active layout are taken into
// account; position decides digits; and position is the last resort for any key the table does not
// list.
UINT VirtualKeyFromGdk(unsigned keyval, uint16_t hardwareKeycode, bool* keypadEnter) {
  // Set on every call, so a caller never keeps a value from an earlier key.
  if (keypadEnter) *keypadEnter = keyval == GDK_KEY_KP_Enter;
  if (keyval == GDK_KEY_KP_Enter) return VK_RETURN;
  // Lowercase and uppercase letters both give 'A'..'Z', so Shift does not change the virtual key;
  // GDK_KEY_c and GDK_KEY_C both give 'C'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return keyval - GDK_KEY_a + 'A';
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return keyval - GDK_KEY_A + 'A';
  // The F-key values and VK_F1..VK_F24 are both consecutive; for example, GDK_KEY_F5 gives VK_F1 +
  // 4, which is VK_F5.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return VK_F1 + (keyval - GDK_KEY_F1);
  // Digits by position: their shifted key values (!, @, ...) depend on the layout.
  UINT byPosition = hardwareKeycode >= 8 ? VirtualKeyFromPosition(hardwareKeycode - 8u) : 0;
  // Only digits are taken from position at this step; other position results wait until the table
  // has been searched.
  if (byPosition >= '0' && byPosition <= '9') return byPosition;
  for (const KeyEntry& k : kKeys) {
    if (k.keyval == keyval) return k.vk;
  }
  // Reached when the table has no entry: non-Latin layouts' letters and unlisted punctuation fall
  // back to their US position. The result is 0 when the position is unknown too.
  return byPosition;
}

}  // namespace Velum::Host
