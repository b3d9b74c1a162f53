// A keyboard link on the simulated bus, with the shipped catalogue's two modes.
#pragma once

#include <memory>

#include "device/keyboard_link.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"
#include "tests/sim/recording_sleeper.h"

namespace OrvaneTest {

struct SimLink {
  Orvane::SimHidBus bus;
  RecordingSleeper sleeper;
  Orvane::KeyboardLink link{bus, sleeper};

  // The two modes of assets/config.xml, in its order.
  void AddT880Catalogue() {
    link.AddCatalogEntry(0x1209, 0x0880, u"Brindle T880-RGB", 201, 0, u"VID_1209&PID_0880&MI_02");
    link.AddCatalogEntry(0x1209, 0x0881, u"Brindle 2.4G Receiver", 201, 1, u"VID_1209&PID_0881&MI_02");
  }
  std::shared_ptr<Orvane::SimKeyboard> PlugCable() { return bus.Plug(Orvane::T880CableConfig()); }
  std::shared_ptr<Orvane::SimKeyboard> PlugReceiver() { return bus.Plug(Orvane::T880ReceiverConfig()); }
};

}  // namespace OrvaneTest
