// The vocabulary of key assignment: function types, the internal consumer
// function codes, mouse and media values and the fixed shortcut sequences.
//
// Everything here is constant data, safe to read from any thread.
#pragma once

#include <cstdint>
#include <span>

namespace Orvane {

// `macro_type` of an assignment row.
enum class KeyFunctionType : int {
  kFactory = 0,        // factory function; never stored
  kDisabled = 1,       // the key is swallowed
  kKey = 2,            // another key (code < 232) or a consumer function (232..249)
  kMacro = 3,          // macro id; queued for playback on press
  kMouse = 5,          // mouse button value 1, 2, 3, 7 or 8
  kMedia = 6,          // media value 1..7 from the dialog list; produces nothing
  kShortcut = 7,       // shortcut function 1..15; the sequence plays on press
  kLaunchProgram = 8,  // payload id: program path in `param`
  kOpenWebPage = 9,    // payload id: address in `macro_desc`
  kTypeText = 10,      // payload id: text in `macro_desc`
  kSwitchProfile = 11, // payload id: decimal profile id in `param`
  kPickerHigh = 12,    // picker item with code 500 or above; produces nothing
};

// Text number (section "KB.DIALOG") of a function type's tip title, 0 when none.
int FunctionTitleText(int macro_type);

// Key codes with a fixed meaning.
inline constexpr int kFnKeyCode = 175;         // the Fn key's label code
inline constexpr int kUnassignableKeyCode = 255;
inline constexpr int kFirstConsumerCode = 232;  // internal consumer function codes 232..249
inline constexpr int kLastConsumerCode = 249;

// USB HID usage pages the virtual device understands.
inline constexpr int kPageKeyboard = 7;
inline constexpr int kPageButton = 5;
inline constexpr int kPageConsumer = 12;

// One internal consumer function code.
struct ConsumerFunction {
  uint8_t code;            // 232..249
  uint16_t usage;          // consumer page (0x0C) usage
  uint16_t virtual_key;    // Windows virtual key that converts to the code
  const char16_t* icon;    // picker icon file, as the skin names it
  int description_text;    // "KB.DIALOG" text number
};

std::span<const ConsumerFunction> ConsumerFunctions();
// The function of an internal code, or null when the code is not 232..249.
const ConsumerFunction* FindConsumerFunction(int code);
// Consumer usage of an internal code; 0 when the code is not one.
uint16_t ConsumerUsageOf(int code);
inline bool IsConsumerCode(int code) { return code >= kFirstConsumerCode && code <= kLastConsumerCode; }

// Mouse button values of type 5.
struct MouseButtonValue {
  int value;       // 1, 2, 3, 7, 8
  int bit;         // bit of the virtual mouse's button byte
  int label_text;  // "KB.DIALOG" text number
};

std::span<const MouseButtonValue> MouseButtonValues();
// Bit of the button byte for a type-5 value; -1 when the value is not listed.
int MouseButtonBit(int value);

// Label text number of a type-6 media value 1..7; 0 when not listed.
int MediaValueLabelText(int value);

// One step of a shortcut sequence: a keyboard usage going down or up.
struct ShortcutStep {
  uint8_t usage;
  bool down;
};

inline constexpr int kShortcutCount = 15;
// Pause after every step of a shortcut sequence but the last.
inline constexpr int kShortcutStepPauseMs = 10;

// The steps of shortcut function 1..15; empty for any other value.
std::span<const ShortcutStep> ShortcutSequence(int value);
// Label text number of shortcut function v: 700 + v.
inline int ShortcutLabelText(int value) { return 700 + value; }

}  // namespace Orvane
