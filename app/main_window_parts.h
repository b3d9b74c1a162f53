// MainWindowParts: what the main window works with besides windows.
//
// The HID backend with the keyboard link and protocol, the driver link with
// the virtual device client, the filter monitor and the installer, the shell,
// the device notifications, the layout's database, the audio and screen
// captures of the music and screen lighting and the sleep monitor (real ones,
// also when simulated). Real parts (hidapi, the in-process Linux driver, the
// udev monitor) unless simulated: then the simulator's bus with the T880 on
// its cable plugged in, and the simulated drivers. Built on the window thread
// before the main window; outlives it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orvane {

class AudioCapture;
class DeviceNotifications;
class DriverInstaller;
class DriverLink;
class FilterMonitor;
class HidBackend;
class KeyboardLink;
class KeyboardProtocol;
class LayoutDatabase;
class ScreenCapture;
class Shell;
class SimDriverLink;
class SimHidBus;
class SimKeyboard;
class Sleeper;
class SleepMonitor;
class VHidev;

class MainWindowParts {
 public:
  struct Options {
    bool simulate = false;
    bool sdk_server = false;        // start the SDK server whatever the setting says
    bool start_hidden = false;      // in the tray (minimised when no tray shows it)
    std::u16string program_folder;  // with its trailing '/'; the driver tool is found there
    Shell* shell = nullptr;         // opens addresses and runs the driver tool; null: the system's
    AudioCapture* audio = nullptr;  // null: the sound server's
    ScreenCapture* screen = nullptr;  // null: the X11 display's
  };

  explicit MainWindowParts(const Options& options);
  ~MainWindowParts();
  MainWindowParts(const MainWindowParts&) = delete;
  MainWindowParts& operator=(const MainWindowParts&) = delete;

  bool SdkServerRequested() const { return sdk_server_; }
  bool StartHidden() const { return start_hidden_; }
  HidBackend& Hid() { return *hid_; }
  Sleeper& GetSleeper() { return *sleeper_; }
  KeyboardLink& Link() { return *link_; }
  KeyboardProtocol& Protocol() { return *protocol_; }
  DriverLink& Driver() { return *driver_; }
  VHidev& Device() { return *device_; }
  FilterMonitor& Filter() { return *filter_; }
  Shell& GetShell() { return *shell_; }
  DriverInstaller& Installer() { return *installer_; }
  DeviceNotifications& Notifications() { return *notifications_; }
  LayoutDatabase& Database() { return *database_; }
  AudioCapture& Audio() { return *audio_; }
  ScreenCapture& Screen() { return *screen_; }
  SleepMonitor& GetSleepMonitor() { return *sleep_; }

  // ---- the simulator (null unless simulated) ----
  bool Simulated() const { return sim_bus_ != nullptr; }
  SimHidBus* SimBus() { return sim_bus_; }
  const std::shared_ptr<SimKeyboard>& SimulatedKeyboard() const { return sim_keyboard_; }
  SimDriverLink* SimDriver() { return sim_driver_; }

  // Ends the process at once with the code (the exit paths of the main
  // window): standard output and error are flushed, nothing else runs.
  // Tests replace it.
  void EndProcess(int code);
  void SetEndProcess(std::function<void(int)> end) { end_process_ = std::move(end); }
  // Runs first when the process ends (the program stops its outside channel there).
  void SetBeforeEnd(std::function<void()> before) { before_end_ = std::move(before); }

 private:
  bool sdk_server_ = false;
  bool start_hidden_ = false;
  SimHidBus* sim_bus_ = nullptr;        // owned by hid_ when simulated
  SimDriverLink* sim_driver_ = nullptr; // owned by driver_ when simulated
  std::shared_ptr<SimKeyboard> sim_keyboard_;

  std::unique_ptr<Sleeper> sleeper_;
  std::unique_ptr<HidBackend> hid_;
  std::unique_ptr<KeyboardLink> link_;
  std::unique_ptr<KeyboardProtocol> protocol_;
  std::unique_ptr<DriverLink> driver_;
  std::unique_ptr<VHidev> device_;
  std::unique_ptr<FilterMonitor> filter_;
  std::unique_ptr<Shell> own_shell_;
  Shell* shell_ = nullptr;
  std::unique_ptr<DriverInstaller> installer_;
  std::unique_ptr<DeviceNotifications> notifications_;
  std::unique_ptr<LayoutDatabase> database_;
  std::unique_ptr<AudioCapture> own_audio_;
  AudioCapture* audio_ = nullptr;
  std::unique_ptr<ScreenCapture> own_screen_;
  ScreenCapture* screen_ = nullptr;
  std::unique_ptr<SleepMonitor> sleep_;
  std::function<void(int)> end_process_;
  std::function<void()> before_end_;
};

}  // namespace Orvane
