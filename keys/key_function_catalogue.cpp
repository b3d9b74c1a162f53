/*
 * Holds constant tables for the special key functions: eighteen consumer functions, five mouse
 * buttons and fifteen shortcut key sequences. Lookups turn a stored value into a row, bit, text
 * number or step list. The shortcut sequences are built at compile time from two helpers, a
 * modifier chord and the Alt+Space window-menu pattern. They are returned as spans over static
 * arrays, so the spans stay valid for the whole program.
 */
#include "keys/key_function_catalogue.h"

#include <array>

namespace Orvane {
namespace {

// FindConsumerFunction picks a row by position, so the row for a code must stay at code minus
// kFirstConsumerCode; the rows run from 232 to 249 in that order.
constexpr std::array<ConsumerFunction, 18> kConsumerFunctions{{
    {232, 0x183, 0xB5, u"icon//icon_multimedia.png", 272},
    {233, 0x0EA, 0xAE, u"icon//icon_vol_down.png", 235},
    {234, 0x0E9, 0xAF, u"icon//icon_vol_up.png", 234},
    {235, 0x0E2, 0xAD, u"icon//icon_vol_mute.png", 236},
    {236, 0x0B7, 0xB2, u"icon//icon_stop.png", 231},
    {237, 0x0B6, 0xB1, u"icon//icon_pre.png", 232},
    {238, 0x0CD, 0xB3, u"icon//icon_playpause.png", 230},
    {239, 0x0B5, 0xB0, u"icon//icon_next.png", 233},
    {240, 0x18A, 0xB4, u"icon//icon_email.png", 271},
    {241, 0x223, 0xAC, u"icon//icon_home.png", 273},
    {242, 0x192, 0xB7, u"icon//icon_cal.png", 270},
    {243, 0x224, 0xA6, u"icon//icon_web_backward.png", 276},
    {244, 0x225, 0xA7, u"icon//icon_web_foreward.png", 277},
    {245, 0x226, 0xA9, u"icon//icon_web_stop.png", 275},
    {246, 0x227, 0xA8, u"icon//icon_web_refresh.png", 274},
    {247, 0x221, 0xAA, u"icon//icon_web_search.png", 279},
    {248, 0x22A, 0xAB, u"icon//icon_favorites.png", 278},
    {249, 0x194, 0xB6, u"icon//icon_pc.png", 252},
}};

constexpr std::array<MouseButtonValue, 5> kMouseButtons{{
    {1, 0, 220},  // left
    {2, 2, 222},  // middle
    {3, 1, 223},  // right
    {7, 4, 227},  // forward (button 5)
    {8, 3, 228},  // back (button 4)
}};

// Usages used by the shortcut sequences.
constexpr uint8_t kCtrl = 224, kAlt = 226, kGui = 227;
// Keyboard usages: A is 4 and the letters follow alphabetically, so X is 27; F4 is 61.
constexpr uint8_t kA = 4, kC = 6, kD = 7, kE = 8, kL = 15, kM = 16, kN = 17, kS = 22, kV = 25, kW = 26,
                  kX = 27, kZ = 29, kTab = 43, kSpace = 44, kF4 = 61;

// A modifier chord: mod down, key down, key up, mod up.
constexpr std::array<ShortcutStep, 4> Chord(uint8_t mod, uint8_t key) {
  // Releases mirror presses in reverse, so the modifier is held while the key goes down and up.
  return {{{mod, true}, {key, true}, {key, false}, {mod, false}}};
}

// Alt, Space, key: the window menu, then one of its entries.
constexpr std::array<ShortcutStep, 6> WindowMenu(uint8_t key) {
  return {{{kAlt, true}, {kSpace, true}, {key, true}, {key, false}, {kSpace, false}, {kAlt, false}}};
}

constexpr auto kCtrlA = Chord(kCtrl, kA), kCtrlC = Chord(kCtrl, kC), kCtrlX = Chord(kCtrl, kX),
               kCtrlV = Chord(kCtrl, kV), kCtrlZ = Chord(kCtrl, kZ), kCtrlS = Chord(kCtrl, kS),
               kWinE = Chord(kGui, kE), kWinL = Chord(kGui, kL), kWinD = Chord(kGui, kD),
               kAltTab = Chord(kAlt, kTab), kWinM = Chord(kGui, kM), kCtrlW = Chord(kCtrl, kW),
               kAltF4 = Chord(kAlt, kF4);
constexpr auto kMenuX = WindowMenu(kX), kMenuN = WindowMenu(kN);

}  // namespace

int FunctionTitleText(int macro_type) {
  // kKey and kPickerHigh share text 205; unknown types give 0.
  switch (static_cast<KeyFunctionType>(macro_type)) {
    case KeyFunctionType::kDisabled: return 202;
    case KeyFunctionType::kKey: return 205;
    case KeyFunctionType::kMacro: return 206;
    case KeyFunctionType::kMouse: return 207;
    case KeyFunctionType::kMedia: return 208;
    case KeyFunctionType::kShortcut: return 209;
    case KeyFunctionType::kLaunchProgram: return 210;
    case KeyFunctionType::kOpenWebPage: return 211;
    case KeyFunctionType::kTypeText: return 212;
    case KeyFunctionType::kPickerHigh: return 205;
    default: return 0;
  }
}

std::span<const ConsumerFunction> ConsumerFunctions() { return kConsumerFunctions; }

const ConsumerFunction* FindConsumerFunction(int code) {
  if (!IsConsumerCode(code)) return nullptr;
  return &kConsumerFunctions[static_cast<size_t>(code - kFirstConsumerCode)];
}

uint16_t ConsumerUsageOf(int code) {
  const ConsumerFunction* function = FindConsumerFunction(code);
  // Codes without a row give usage 0.
  return function ? function->usage : 0;
}

std::span<const MouseButtonValue> MouseButtonValues() { return kMouseButtons; }

// Linear search over the five rows; -1 means the value names no button.
int MouseButtonBit(int value) {
  for (const MouseButtonValue& button : kMouseButtons)
    if (button.value == value) return button.bit;
  return -1;
}

int MediaValueLabelText(int value) {
  // 1 play/pause, 2 stop, 3 previous, 4 next, 5 volume up, 6 volume down, 7 mute.
  static constexpr int kLabels[] = {230, 231, 232, 233, 234, 235, 236};
  // Values outside 1..7 give 0; value 3 reads kLabels[2], which is 232.
  return value >= 1 && value <= 7 ? kLabels[value - 1] : 0;
}

// Values outside 1..15 give an empty span; 13 gives Alt, Space and X pressed, then released in
// reverse.
std::span<const ShortcutStep> ShortcutSequence(int value) {
  switch (value) {
    case 1: return kCtrlA;
    case 2: return kCtrlC;
    case 3: return kCtrlX;
    case 4: return kCtrlV;
    case 5: return kCtrlZ;
    case 6: return kCtrlS;
    case 7: return kWinE;
    case 8: return kWinL;
    case 9: return kWinD;
    case 10: return kAltTab;
    case 11: return kWinM;
    case 12: return kCtrlW;
    case 13: return kMenuX;
    case 14: return kMenuN;
    case 15: return kAltF4;
    default: return {};
  }
}

}  // namespace Orvane
