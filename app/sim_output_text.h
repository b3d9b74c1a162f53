// DescribeSimOutput: the short log line of the simulated keyboard window,
// saying what the virtual device produced for one key press ("typed B",
// "volume up", "left button", "macro 'Reload' played 6 events").
//
// From the transitions the virtual device saw since the press: keys that
// went down are typed (joined by "+" when held together), mouse buttons and
// consumer usages are named; a macro's transitions are counted instead.
// Texts from the language file. Pure apart from the text lookup.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sim/sim_virtual_device.h"

namespace Orvane {

// key_name: the name of a keyboard usage (the layout's key name). macro_name:
// non-empty when the pressed key plays that macro.
std::u16string DescribeSimOutput(const std::vector<SimTransition>& since_press,
                                 const std::function<std::u16string(int usage)>& key_name,
                                 const std::u16string& macro_name);

// The text with each "%s" replaced by the next of `values`, in order.
std::u16string FillIn(std::u16string text, const std::vector<std::u16string>& values);

}  // namespace Orvane
