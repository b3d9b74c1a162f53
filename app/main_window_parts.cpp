/*
 * Builds, and stops on destruction, the parts the main window works with. The constructor first
 * chooses either the simulated or the real HID backend, driver link and device notifications. It
 * then builds what depends on them in order: the keyboard link and protocol over the HID backend,
 * and the virtual device client, filter monitor and installer over the driver link. Shell, audio
 * and screen capture come from the options when given; otherwise they are created and owned here.
 * EndProcess goes through a replaceable end function, or runs the before-end hook and stops the
 * sleep monitor before ending the process.
 */
#include "app/main_window_parts.h"

#include "app/simulated_device_notifications.h"
#include "device/driver_installer.h"
#include "device/filter_monitor.h"
#include "device/keyboard_link.h"
#include "device/keyboard_protocol.h"
#include "device/sleeper.h"
#include "device/vhidev.h"
#include "app/config_layout_database.h"
#include "platform/audio_capture.h"
#include "platform/device_notifications.h"
#include "platform/driver_link.h"
#include "platform/hid_backend.h"
#include "platform/process_control.h"
#include "platform/screen_capture.h"
#include "platform/shell.h"
#include "platform/sleep_monitor.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_presets.h"

namespace Orvane {

MainWindowParts::MainWindowParts(const Options& options)
    : sdk_server_(options.sdk_server), start_hidden_(options.start_hidden) {
  sleeper_ = std::make_unique<SystemSleeper>();
  if (options.simulate) {
    auto bus = std::make_unique<SimHidBus>();
    sim_bus_ = bus.get();
    // sim_bus_ stays valid after the move on the next line, because hid_ then owns that same bus.
    sim_keyboard_ = bus->Plug(T880CableConfig());
    hid_ = std::move(bus);
    auto driver = std::make_unique<SimDriverLink>();
    sim_driver_ = driver.get();
    driver_ = std::move(driver);
    notifications_ = std::make_unique<SimulatedDeviceNotifications>(*sim_bus_);
  } else {
    hid_ = CreateHidapiBackend();
    driver_ = CreateLinuxDriverLink();
    notifications_ = CreateDeviceNotifications();
  }
  // Each of these takes references to parts made earlier, so the order of construction cannot
  // change.
  link_ = std::make_unique<KeyboardLink>(*hid_, *sleeper_);
  protocol_ = std::make_unique<KeyboardProtocol>(*link_, *sleeper_);
  device_ = std::make_unique<VHidev>(*driver_);
  filter_ = std::make_unique<FilterMonitor>(*driver_);
  if (options.shell != nullptr) {
    shell_ = options.shell;
  } else {
    own_shell_ = CreateSystemShell();
    shell_ = own_shell_.get();
  }
  installer_ = std::make_unique<DriverInstaller>(*device_, *shell_, DriverInstaller::CommandsFor(options.program_folder));
  database_ = std::make_unique<ConfigLayoutDatabase>();
  if (options.audio != nullptr) {
    audio_ = options.audio;
  } else {
    own_audio_ = CreatePulseAudioCapture();
    audio_ = own_audio_.get();
  }
  if (options.screen != nullptr) {
    screen_ = options.screen;
  } else {
    own_screen_ = CreateX11ScreenCapture();
    screen_ = own_screen_.get();
  }
  // The computer's sleep is real even when the keyboard is simulated.
  sleep_ = CreateSleepMonitor();
}

MainWindowParts::~MainWindowParts() {
  // The notifier's thread and the polling thread stop before what they use goes.
  notifications_->Stop();
  sleep_->Stop();
  filter_->StopPolling();
}

void MainWindowParts::EndProcess(int code) {
  // A replaced end function takes over entirely: neither the before-end hook nor the sleep
  // monitor's stop runs.
  if (end_process_) {
    end_process_(code);
    return;
  }
  if (before_end_) before_end_();
  // Its thread is joined, not left behind, whether it listens or gave up.
  sleep_->Stop();
  EndProcessNow(code);
}

}  // namespace Orvane
