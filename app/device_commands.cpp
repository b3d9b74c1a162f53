#include "app/device_commands.h"

#include <vector>

#include "app/main_window_state.h"
#include "device/keyboard_link.h"
#include "device/keyboard_protocol.h"
#include "device/keymap_download.h"
#include "macros/macro_player.h"
#include "store/light_store.h"

namespace Orvane {

DeviceCommands::DeviceCommands(KeyboardLink& link, KeyboardProtocol& protocol, VHidev& device, Sleeper& sleeper,
                               MainWindowState& state, DeviceCommandHooks hooks)
    : link_(link), protocol_(protocol), device_(device), sleeper_(sleeper), state_(state), hooks_(std::move(hooks)) {}

int DeviceCommands::ConnectionMode() const { return hooks_.connection_mode ? hooks_.connection_mode() : 0; }

void DeviceCommands::StartVisualiser() {
  if (hooks_.start_visualiser) hooks_.start_visualiser();
}

void DeviceCommands::RefreshPages() {
  if (hooks_.refresh_pages) hooks_.refresh_pages();
}

void DeviceCommands::DownloadKeymap() {
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  KeymapDownload download(link_, sleeper_);
  download.Run(state_.current_model, state_.current_profile, state_.fn_layer, layout->key_index_map);
}

// The page's requests are taken before the row is read, so that a request
// made while this command runs stays for the next one, which the page queues.
void DeviceCommands::ApplyLighting() {
  const bool effect_chosen = state_.effect_chosen.exchange(false);
  const bool custom_chosen = state_.custom_lighting_chosen.exchange(false);
  const int32_t model = state_.current_model;
  const int32_t slot = state_.light_sub_option;
  LightRecord light;
  const LightRecord* row = GetLight(MainWindowState::kLightingProfile, state_.lighting_mode, light) ? &light : nullptr;
  if (effect_chosen) protocol_.ClearModeSent();
  // The custom lighting selection carries the brightness and speed as well,
  // so it alone stands for a parameter change that came with it; a newly
  // chosen effect is still selected first.
  if (!custom_chosen || !HasColourStream(model) || effect_chosen) {
    protocol_.ApplyLighting(model, ConnectionMode(), row, slot);
  }
  if (custom_chosen) protocol_.SelectCustomLighting(model, row, slot);
}

void DeviceCommands::WriteCustomColours() {
  std::vector<KeyLightRecord> colours;
  ListKeyLights(kCustomColourSet + state_.light_sub_option, colours);
  std::shared_ptr<const LayoutModel> layout = state_.Layout();
  protocol_.WriteCustomKeyColours(colours, layout->light_index_map);
}

void DeviceCommands::FactoryReset() {
  protocol_.FactoryReset(state_.current_model, ConnectionMode());
  RefreshPages();
}

void DeviceCommands::CheckSoftware() {
  if (hooks_.updates) hooks_.updates->CheckSoftware();
}

void DeviceCommands::CheckFirmware() {
  if (hooks_.updates) hooks_.updates->CheckFirmware();
}

void DeviceCommands::DownloadSoftware() {
  if (hooks_.updates) hooks_.updates->DownloadSoftware();
}

void DeviceCommands::DownloadFirmware() {
  if (hooks_.updates) hooks_.updates->DownloadFirmware();
}

void DeviceCommands::StreamFrame() {
  if (hooks_.stream_frame) hooks_.stream_frame();
}

void DeviceCommands::PlayMacro(int macro_id) {
  MacroPlayer player(device_);
  player.Play(macro_id);
}

}  // namespace Orvane
