// Ready-made simulated keyboards matching the shipped catalogue (assets/config.xml).
#pragma once

#include "sim/sim_keyboard.h"

namespace Orvane {

// The Brindle T880-RGB on its cable: 1209:0880, "Brindle T880-RGB"; interface 0
// the boot keyboard, 1 consumer control, 2 the vendor command interface, 3 the
// vendor colour stream interface.
SimKeyboardConfig T880CableConfig();
// Its 2.4 GHz receiver: 1209:0881, "Brindle 2.4G Receiver"; interfaces 0 to 2 as
// on the cable, no stream interface.
SimKeyboardConfig T880ReceiverConfig();

}  // namespace Orvane
