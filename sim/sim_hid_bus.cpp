/*
 * Simulates the HID bus. Plugged keyboards are kept in a list, enumerated and opened by path, and
 * each arrival or removal is reported to one listener as one name per interface. An open returns a
 * device that holds the keyboard and the plug generation at open time, and passes every transfer
 * to the keyboard with that generation. The bus lock guards the list, the path counter, the
 * listener and the last open error; the listener runs outside it.
 */
#include "sim/sim_hid_bus.h"

#include <cstdio>

namespace Orvane {
namespace {

// One open interface of a simulated keyboard. Keeps the keyboard alive and
// remembers the plug it was opened under.
class SimHidDevice final : public HidDevice {
 public:
  // The shared pointer keeps the keyboard alive as long as the device. The generation is captured
  // once, here, and sent with every transfer.
  SimHidDevice(std::shared_ptr<SimKeyboard> keyboard, const SimInterfaceConfig& interface)
      : m_keyboard(std::move(keyboard)),
        m_interface(interface.interface_number),
        m_output_length(interface.output_report_length),
        m_generation(m_keyboard->Generation()) {}
  // Destroying the device closes its interface on the keyboard.
  ~SimHidDevice() override { m_keyboard->Close(m_interface); }
  SimHidDevice(const SimHidDevice&) = delete;
  SimHidDevice& operator=(const SimHidDevice&) = delete;

  int Write(const uint8_t* data, size_t length) override {
    return Result(m_keyboard->Write(m_interface, m_generation, data, length, m_error));
  }
  int SendFeatureReport(const uint8_t* data, size_t length) override {
    return Result(m_keyboard->SendFeature(m_interface, m_generation, data, length, m_error));
  }
  int GetFeatureReport(uint8_t* data, size_t length) override {
    // Feature reads do not pass the interface number to the keyboard.
    return Result(m_keyboard->GetFeature(m_generation, data, length, m_error));
  }
  int ReadTimeout(uint8_t* data, size_t length, int timeout_ms) override {
    return Result(m_keyboard->Read(m_interface, m_generation, data, length, timeout_ms, m_error));
  }
  std::u16string Error() const override { return m_error; }
  size_t OutputReportLength() const override { return m_output_length; }

 private:
  // hidapi clears the error text on success.
  int Result(int result) {
    // A failure keeps the keyboard's error text; a success clears any earlier one.
    if (result >= 0) m_error.clear();
    return result;
  }

  std::shared_ptr<SimKeyboard> m_keyboard;
  int m_interface;
  size_t m_output_length;
  uint64_t m_generation;
  std::u16string m_error;
};

// Upper-case hex padded to `digits`: 0x1A2B with 4 gives "1A2B" and 3 with 2 gives "03". Each
// ASCII character is widened on its own.
std::u16string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  std::u16string out;
  for (const char* c = text; *c != 0; ++c) out.push_back(static_cast<char16_t>(*c));
  return out;
}

}  // namespace

std::shared_ptr<SimKeyboard> SimHidBus::Plug(SimKeyboardConfig config) {
  std::shared_ptr<SimKeyboard> keyboard;
  {
    std::lock_guard lock(m_lock);
    for (SimInterfaceConfig& interface : config.interfaces) {
      // Interfaces without a path get one from the bus counter, such as /sim/hidraw0 and then
      // /sim/hidraw1; the counter only grows, so generated paths are never reused.
      if (interface.path.empty()) interface.path = "/sim/hidraw" + std::to_string(m_next_path++);
    }
    keyboard = std::make_shared<SimKeyboard>(std::move(config));
    m_keyboards.push_back(keyboard);
    // The keyboard is marked plugged inside the lock, so Enumerate never sees it listed but not
    // yet plugged.
    keyboard->SetPlugged(true);
  }
  // Called after the lock is released, so the listener may call back into the bus.
  Notify(keyboard, true);
  return keyboard;
}

void SimHidBus::Replug(const std::shared_ptr<SimKeyboard>& keyboard) {
  // Replugging a keyboard that is already plugged does nothing and sends no notification; Unplug
  // does the same for an unplugged keyboard.
  if (keyboard->IsPlugged()) return;
  keyboard->SetPlugged(true);
  Notify(keyboard, true);
}

void SimHidBus::Unplug(const std::shared_ptr<SimKeyboard>& keyboard) {
  if (!keyboard->IsPlugged()) return;
  keyboard->SetPlugged(false);
  Notify(keyboard, false);
}

void SimHidBus::UnplugAtTransfer(const std::shared_ptr<SimKeyboard>& keyboard, int count) {
  // The callback holds only a weak pointer and reports the removal only if the keyboard still
  // exists when it fires; it captures the bus, which must outlive the keyboard's callback.
  std::weak_ptr<SimKeyboard> weak = keyboard;
  keyboard->PullOutAt(count, [this, weak] {
    if (std::shared_ptr<SimKeyboard> pulled = weak.lock()) Notify(pulled, false);
  });
}

void SimHidBus::SetListener(Listener listener) {
  std::lock_guard lock(m_lock);
  m_listener = std::move(listener);
}

void SimHidBus::Notify(const std::shared_ptr<SimKeyboard>& keyboard, bool arrival) {
  Listener listener;
  {
    std::lock_guard lock(m_lock);
    // The listener is copied under the lock and called without it, so a listener set meanwhile
    // takes effect from the next notification.
    listener = m_listener;
  }
  if (!listener) return;
  // One call per interface, in configuration order.
  for (const SimInterfaceConfig& interface : keyboard->Config().interfaces) {
    listener(arrival, InterfaceName(keyboard->Config(), interface));
  }
}

std::u16string SimHidBus::InterfaceName(const SimKeyboardConfig& keyboard, const SimInterfaceConfig& interface) {
  return u"\\\\?\\HID#VID_" + Hex(keyboard.vendor_id, 4) + u"&PID_" + Hex(keyboard.product_id, 4) + u"&MI_" +
         Hex(static_cast<unsigned>(interface.interface_number), 2) + u"#SIM&" + Hex(keyboard.product_id, 4) +
         u"&0&" + Hex(static_cast<unsigned>(interface.interface_number), 4) +
         u"#{4D1E55B2-F16F-11CF-88CB-001111000030}";
}

std::vector<HidDeviceInfo> SimHidBus::Enumerate(uint16_t vendor_id, uint16_t product_id) {
  std::lock_guard lock(m_lock);
  std::vector<HidDeviceInfo> list;
  for (const auto& keyboard : m_keyboards) {
    // Unplugged keyboards stay in the list but are skipped; a vendor or product id of 0 matches
    // any.
    if (!keyboard->IsPlugged()) continue;
    const SimKeyboardConfig& config = keyboard->Config();
    if (vendor_id != 0 && vendor_id != config.vendor_id) continue;
    if (product_id != 0 && product_id != config.product_id) continue;
    for (const SimInterfaceConfig& interface : config.interfaces) {
      HidDeviceInfo info;
      info.path = interface.path;
      info.vendor_id = config.vendor_id;
      info.product_id = config.product_id;
      info.serial_number = config.serial_number;
      info.release_number = config.release_number;
      info.manufacturer_string = config.manufacturer_string;
      info.product_string = config.product_string;
      info.usage_page = interface.usage_page;
      info.usage = interface.usage;
      info.interface_number = interface.interface_number;
      info.bus_type = config.bus_type;
      list.push_back(std::move(info));
    }
  }
  return list;
}

std::unique_ptr<HidDevice> SimHidBus::OpenPath(const std::string& path) {
  std::lock_guard lock(m_lock);
  for (const auto& keyboard : m_keyboards) {
    for (const SimInterfaceConfig& interface : keyboard->Config().interfaces) {
      if (interface.path != path) continue;
      std::u16string error;
      // When the interface is found on a plugged keyboard but will not open, the search stops and
      // that keyboard's error text is kept for OpenError.
      if (!keyboard->Open(interface.interface_number, error)) {
        if (!keyboard->IsPlugged()) continue;  // a keyboard plugged later may carry the same path
        m_open_error = error;
        return nullptr;
      }
      m_open_error.clear();
      return std::make_unique<SimHidDevice>(keyboard, interface);
    }
  }
  // No interface with this path could be opened, so the error text is the one for a missing file.
  m_open_error = u"No such file or directory";
  return nullptr;
}

std::u16string SimHidBus::OpenError() const {
  std::lock_guard lock(m_lock);
  return m_open_error;
}

}  // namespace Orvane
