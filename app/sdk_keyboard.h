// SdkKeyboard: the keyboard as the SDK server shows it to other programs.
//
// One controller: its LEDs are the keys of the layout's key grid that have a
// light, in grid order, in one matrix zone of the grid's rows and columns; its
// modes are the effect rows of the lighting profile, with the parameters each
// effect has (config_func):
//
//   effect flag         mode flag / field
//   brightness          brightness, 0 .. the layout's brightness limit
//   speed               speed, 0 .. the layout's speed limit
//   left/right, up/down direction left/right, up/down
//   colour button       mode-specific colour, random colour (the colourful box)
//   colour sliders      mode-specific colour
//   per-key             per-LED colour
//
// A mode change goes through the store operations the light page uses and is
// handed to the window (lighting_changed), which makes it current and queues
// the lighting command; LED colours go to the coalesced colour stream
// (publish). Profiles are the key assignment profiles.
//
// Threads: the SDK server's thread calls the SdkDevice operations; nothing here
// touches a window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/layout_model.h"
#include "lighting/key_sampler.h"
#include "lighting/sdk_session.h"

namespace Orvane {

class MainWindowState;

struct SdkKeyboardHooks {
  std::function<std::string()> model_name;                      // the loaded model's name
  std::function<void(const KeyColours&)> publish;               // the newest key colours, for the worker
  std::function<void(int32_t mode, bool new_effect)> lighting_changed;  // the effect row was stored
  std::function<void(int32_t profile)> switch_profile;
  std::function<void()> profiles_changed;                       // a profile was added or removed
};

class SdkKeyboard final : public SdkDevice {
 public:
  SdkKeyboard(MainWindowState& state, SdkKeyboardHooks hooks);

  Sdk::Controller Describe() override;
  uint32_t LedCount() override;
  void SetColours(uint32_t first, const std::vector<uint32_t>& colours) override;
  bool ApplyMode(int32_t index, const Sdk::Mode& mode) override;
  void SetCustomMode() override;
  std::vector<std::string> Profiles() override;
  void LoadProfile(const std::string& name) override;
  void SaveProfile(const std::string& name) override;
  void DeleteProfile(const std::string& name) override;

 private:
  // The key code of every LED, in LED order, for the loaded layout.
  const std::vector<int32_t>& Leds();
  // Selects the row and tells the window.
  void Choose(int32_t mode);

  MainWindowState& state_;
  SdkKeyboardHooks hooks_;
  std::shared_ptr<const LayoutModel> leds_layout_;  // the layout copy leds_ was made from
  std::vector<int32_t> leds_;
  std::vector<uint32_t> colours_;      // of every LED, as clients last set them
};

}  // namespace Orvane
