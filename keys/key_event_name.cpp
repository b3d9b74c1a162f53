/*
 * Names virtual keys for the macro recorder. SystemKeyName derives letters, digits and F1..F24
 * from the key value and looks the rest up in kSystemNames. NameKeyEvent first scans kReplacements
 * for the program's own name and recorded key; otherwise it returns the system name with the key
 * itself. The raw-input cut-off relies on kReplacements keeping the entries from
 * kFirstMediaReplacement on at its end.
 */
#include "keys/key_event_name.h"

#include <string_view>

namespace Orvane {
namespace {

struct Name {
  int virtual_key;
  const char16_t* text;
};

// The names the system gives for the scan code of each virtual key on a US
// layout. Keys 33..46 but 41..44 carry the extended-key bit, so they name the
// navigation block and not the keypad.
constexpr Name kSystemNames[] = {
    {0x08, u"Backspace"}, {0x09, u"Tab"}, {0x0C, u"Num 5"}, {0x0D, u"Enter"}, {0x10, u"Shift"},
    {0x11, u"Ctrl"}, {0x12, u"Alt"}, {0x13, u"Pause"}, {0x14, u"Caps Lock"}, {0x1B, u"Esc"},
    {0x20, u"Space"}, {0x21, u"Page Up"}, {0x22, u"Page Down"}, {0x23, u"End"}, {0x24, u"Home"},
    {0x25, u"Left"}, {0x26, u"Up"}, {0x27, u"Right"}, {0x28, u"Down"}, {0x2C, u"Prnt Scrn"},
    {0x2D, u"Insert"}, {0x2E, u"Delete"}, {0x5B, u"Left Windows"}, {0x5C, u"Right Windows"},
    {0x5D, u"Application"}, {0x60, u"Num 0"}, {0x61, u"Num 1"}, {0x62, u"Num 2"}, {0x63, u"Num 3"},
    {0x64, u"Num 4"}, {0x65, u"Num 5"}, {0x66, u"Num 6"}, {0x67, u"Num 7"}, {0x68, u"Num 8"},
    {0x69, u"Num 9"}, {0x6A, u"Num *"}, {0x6B, u"Num +"}, {0x6C, u"Num Enter"}, {0x6D, u"Num -"},
    {0x6E, u"Num Del"}, {0x6F, u"Num /"}, {0x90, u"Num Lock"}, {0x91, u"Scroll Lock"},
    {0xA0, u"Shift"}, {0xA1, u"Right Shift"}, {0xA2, u"Ctrl"}, {0xA3, u"Right Ctrl"}, {0xA4, u"Alt"},
    {0xA5, u"Right Alt"}, {0xA6, u"Browser Back"}, {0xA7, u"Browser Forward"}, {0xA8, u"Browser Refresh"},
    {0xA9, u"Browser Stop"}, {0xAA, u"Browser Search"}, {0xAB, u"Browser Favorites"},
    {0xAC, u"Browser Home"}, {0xAD, u"Volume Mute"}, {0xAE, u"Volume Down"}, {0xAF, u"Volume Up"},
    {0xB0, u"Next Track"}, {0xB1, u"Previous Track"}, {0xB2, u"Stop Media"}, {0xB3, u"Play/Pause Media"},
    {0xB4, u"Start Mail"}, {0xB5, u"Select Media"}, {0xB6, u"Start Application 1"},
    {0xB7, u"Start Application 2"}, {0xBA, u";"}, {0xBB, u"="}, {0xBC, u","}, {0xBD, u"-"},
    {0xBE, u"."}, {0xBF, u"/"}, {0xC0, u"`"}, {0xDB, u"["}, {0xDC, u"\\"}, {0xDD, u"]"}, {0xDE, u"'"},
    {0xE2, u"\\"},
};

struct Replacement {
  int virtual_key;
  const char16_t* name;
  // The virtual key stored instead; the generic Shift, Ctrl and Alt (16, 17, 18) store 160, 162
  // and 164.
  int recorded_key;
};

// The program's own names. The browser and media rows (166..183) come last:
// raw keyboard input stops before them.
constexpr Replacement kReplacements[] = {
    {16, u"Shift", 160}, {17, u"Ctrl", 162}, {18, u"Alt", 164}, {19, u"Pause", 19},
    {44, u"Print Screen", 44}, {91, u"Windows", 91}, {92, u"RWindows", 92}, {93, u"Application", 93},
    {144, u"Num Lock", 144}, {160, u"Shift", 160}, {161, u"RShift", 161}, {162, u"Ctrl", 162},
    {163, u"RCtrl", 163}, {164, u"Alt", 164}, {165, u"RAlt", 165},
    {166, u"Web-Backward", 166}, {167, u"Web-Forward", 167}, {168, u"Web-Refresh", 168},
    {169, u"Web-Stop", 169}, {170, u"Web-Search", 170}, {171, u"Web-Favorites", 171},
    {172, u"Web-Home", 172}, {173, u"Vol Mute", 173}, {174, u"Vol Down", 174}, {175, u"Vol Up", 175},
    {176, u"Next Track", 176}, {177, u"Prev Track", 177}, {178, u"Stop", 178}, {179, u"Play/Pause", 179},
    {180, u"EMail", 180}, {181, u"Multimedia", 181}, {182, u"My Computer", 182}, {183, u"Calculator", 183},
};

// Equals the virtual key of the first browser row in kReplacements.
constexpr int kFirstMediaReplacement = 166;

}  // namespace

std::u16string SystemKeyName(int virtual_key) {
  // Virtual keys for digits and letters equal their ASCII codes, so 0x41 becomes "A".
  if ((virtual_key >= 0x30 && virtual_key <= 0x39) || (virtual_key >= 0x41 && virtual_key <= 0x5A))
    return std::u16string(1, static_cast<char16_t>(virtual_key));
  if (virtual_key >= 0x70 && virtual_key <= 0x87) {  // F1..F24
    // 0x70 gives 1 and 0x87 gives 24; the ASCII digits from to_string widen one by one into the
    // UTF-16 text.
    std::string digits = std::to_string(virtual_key - 0x70 + 1);
    std::u16string text = u"F";
    text.append(digits.begin(), digits.end());
    return text;
  }
  for (const Name& name : kSystemNames)
    if (name.virtual_key == virtual_key) return name.text;
  return {};
}

KeyEventName NameKeyEvent(int virtual_key, KeyEventSource source) {
  for (const Replacement& replacement : kReplacements) {
    // Entries are scanned in order, so the break skips every entry from 166 on. NameKeyEvent(173,
    // kRawInput) returns {"Volume Mute", 173} from the system names, while the hook source gets
    // {"Vol Mute", 173}.
    if (source == KeyEventSource::kRawInput && replacement.virtual_key >= kFirstMediaReplacement) break;
    if (replacement.virtual_key == virtual_key) return {replacement.name, replacement.recorded_key};
  }
  // Unlisted keys keep their own value as recorded key, with an empty name when the system table
  // has none.
  return {SystemKeyName(virtual_key), virtual_key};
}

}  // namespace Orvane
