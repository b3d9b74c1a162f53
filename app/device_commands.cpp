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
                               const MainWindowState& state, DeviceCommandHooks hooks)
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

void DeviceCommands::ApplyLighting() {
  LightRecord light;
  bool found = GetLight(MainWindowState::kLightingProfile, state_.lighting_mode, light);
  protocol_.ApplyLighting(state_.current_model, ConnectionMode(), found ? &light : nullptr, state_.light_sub_option);
}

void DeviceCommands::WriteCustomColours() {
  std::vector<KeyLightRecord> colours;
  ListKeyLights(kCustomColourSet, colours);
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
