// Display names of key events, as the macro recorder shows and stores them.
//
// The base name is the system's name of the key; a fixed set of keys gets the
// program's own name instead, and the generic modifier keys are recorded as
// their left-hand virtual keys. Pure functions, safe from any thread.
#pragma once

#include <string>

namespace Orvane {

// Where a key event came from: the recorder's keyboard hook, or raw keyboard
// input (the key box), where the browser and media keys keep their system names.
enum class KeyEventSource { kHook, kRawInput };

struct KeyEventName {
  std::u16string name;  // display name; empty when the system has none
  int recorded_key;     // the virtual key to store
};

KeyEventName NameKeyEvent(int virtual_key, KeyEventSource source = KeyEventSource::kHook);

// The system's name of a virtual key (the names a US English layout gives);
// empty for keys without one.
std::u16string SystemKeyName(int virtual_key);

}  // namespace Orvane
