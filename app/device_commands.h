// DeviceCommands: what the worker commands do beyond the rescans.
//
// | command | work                                                                  |
// |---------|-----------------------------------------------------------------------|
// | 1       | after the first scan: start the music visualiser (hook)               |
// | 5       | the pages refresh from the current profile (handed to the window)     |
// | 6       | key map download of the current profile and Fn layer                  |
// | 7       | the current lighting mode's row (lighting profile 1) to the keyboard; |
// |         | first the effect, when the page flagged a new one (family A), and the |
// |         | custom lighting of the chosen slot, when the page flagged one (< 200) |
// | 8       | the custom key colours of the chosen slot's set (128 + slot)          |
// | 10      | factory reset of the keyboard, then the pages refresh                 |
// | 12..15  | software and firmware checks and downloads (the update service)       |
// | idle    | one colour frame of the music or screen lighting (hook)               |
// | macros  | one macro through the macro player                                    |
//
// Hooks and services that are not there do nothing. Threads: the worker.
#pragma once

#include <functional>

#include "app/worker.h"

namespace Orvane {

class KeyboardLink;
class KeyboardProtocol;
class MainWindowState;
class Sleeper;
class VHidev;

// The software and firmware update service (commands 12 to 15).
class UpdateCommands {
 public:
  virtual ~UpdateCommands() = default;
  virtual void CheckSoftware() = 0;
  virtual void CheckFirmware() = 0;
  virtual void DownloadSoftware() = 0;
  virtual void DownloadFirmware() = 0;
};

struct DeviceCommandHooks {
  std::function<void()> refresh_pages;     // hands command 5's page work to the window thread
  std::function<int()> connection_mode;    // of the last rescan
  std::function<void()> start_visualiser;  // the music visualiser
  std::function<void()> stream_frame;      // paints and streams one per-key frame
  UpdateCommands* updates = nullptr;
};

inline constexpr int32_t kCustomColourSet = 128;  // light_id of the first slot's per-key colour rows

class DeviceCommands final : public WorkerCommands {
 public:
  DeviceCommands(KeyboardLink& link, KeyboardProtocol& protocol, VHidev& device, Sleeper& sleeper,
                 MainWindowState& state, DeviceCommandHooks hooks);

  void StartVisualiser() override;
  void RefreshPages() override;
  void DownloadKeymap() override;
  void ApplyLighting() override;
  void WriteCustomColours() override;
  void FactoryReset() override;
  void CheckSoftware() override;
  void CheckFirmware() override;
  void DownloadSoftware() override;
  void DownloadFirmware() override;
  void StreamFrame() override;
  void PlayMacro(int macro_id) override;

 private:
  int ConnectionMode() const;

  KeyboardLink& link_;
  KeyboardProtocol& protocol_;
  VHidev& device_;
  Sleeper& sleeper_;
  MainWindowState& state_;  // the page's lighting requests are taken from it
  DeviceCommandHooks hooks_;
};

}  // namespace Orvane
