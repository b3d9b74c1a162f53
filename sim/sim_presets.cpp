#include "sim/sim_presets.h"

namespace Orvane {
namespace {

constexpr uint16_t kVendorId = 0x1209;
constexpr uint16_t kFirmwareVersion = 0x0105;  // "%x" of it reads 105

SimKeyboardConfig Common(uint16_t product_id, const char16_t* product) {
  SimKeyboardConfig config;
  config.vendor_id = kVendorId;
  config.product_id = product_id;
  config.release_number = 0x0105;
  config.manufacturer_string = u"Brindle";
  config.product_string = product;
  config.serial_number = u"T880SIM0001";
  config.bus_type = HidBusType::Usb;
  config.firmware_version = kFirmwareVersion;
  config.interfaces = {
      {0, 0x0001, 0x0006, "", 9},   // boot keyboard: 8-byte output report (LEDs) plus id
      {1, 0x000C, 0x0001, "", 0},   // consumer control: input only
      {2, 0xFF01, 0x0001, "", 65},  // vendor commands: feature and output reports
  };
  return config;
}

}  // namespace

SimKeyboardConfig T880CableConfig() {
  SimKeyboardConfig config = Common(0x0880, u"Brindle T880-RGB");
  config.interfaces.push_back({3, 0xFF01, 0x0001, "", 65});  // the colour stream
  return config;
}

SimKeyboardConfig T880ReceiverConfig() { return Common(0x0881, u"Brindle 2.4G Receiver"); }

}  // namespace Orvane
