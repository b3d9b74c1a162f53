// SimHidBus: the simulator's HID system, a HidBackend over simulated keyboards.
//
// Enumerates the interfaces of every plugged keyboard, in plug order, and opens
// them by path. Keyboards are plugged, unplugged and plugged back at will; a
// listener hears each interface come and go with the name the presence monitor
// would report for it. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/hid_backend.h"
#include "sim/sim_keyboard.h"

namespace Orvane {

class SimHidBus final : public HidBackend {
 public:
  // arrival true for an arrival, false for a removal; name: the interface's
  // name in the form of device notifications ("\\?\HID#VID_1209&PID_0880&MI_02#...").
  using Listener = std::function<void(bool arrival, const std::u16string& name)>;

  SimHidBus() = default;
  SimHidBus(const SimHidBus&) = delete;
  SimHidBus& operator=(const SimHidBus&) = delete;

  // Adds a keyboard and plugs it in; interfaces without a path get a unique one.
  std::shared_ptr<SimKeyboard> Plug(SimKeyboardConfig config);
  // Plugs a known keyboard back in (a no-op when it is plugged).
  void Replug(const std::shared_ptr<SimKeyboard>& keyboard);
  // Pulls it out: its open handles fail from now on, also after a Replug.
  void Unplug(const std::shared_ptr<SimKeyboard>& keyboard);

  // Unplugs it as the `count`-th transfer from now reaches it (see
  // SimKeyboard::PullOutAt); the removal is announced from the sending thread.
  void UnplugAtTransfer(const std::shared_ptr<SimKeyboard>& keyboard, int count);

  // Called from the thread that plugs or unplugs, outside the bus's lock.
  void SetListener(Listener listener);

  // The interface name of one interface of a keyboard, as notifications carry it.
  static std::u16string InterfaceName(const SimKeyboardConfig& keyboard, const SimInterfaceConfig& interface);

  // ---- HidBackend ----
  std::vector<HidDeviceInfo> Enumerate(uint16_t vendor_id, uint16_t product_id) override;
  std::unique_ptr<HidDevice> OpenPath(const std::string& path) override;
  std::u16string OpenError() const override;

 private:
  void Notify(const std::shared_ptr<SimKeyboard>& keyboard, bool arrival);

  mutable std::mutex m_lock;  // guards everything below
  std::vector<std::shared_ptr<SimKeyboard>> m_keyboards;  // plug order, unplugged ones included
  int m_next_path = 0;
  std::u16string m_open_error;
  Listener m_listener;
};

}  // namespace Orvane
