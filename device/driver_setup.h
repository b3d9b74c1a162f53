// DriverSetup: the driver link's set-up while the main window initialises,
// and its part in the window's exit.
//
// 1. Find the virtual device.
// 2. When it is missing: remove what an earlier installation left and install
//    (InstallDrivers, one run of the tool); when that finds the device, close it
//    and find it again.
// 3. Find it once more. Found: release every key, register the key-event
//    handler with the filter monitor and open the filter. Done.
// 4. Still missing: tell the user ("Install Driver" / "InstallDriver Error!")
//    and end the process with code 0 once the message is closed.
// Threads: the window thread.
#pragma once

#include <string>

namespace Orvane {

class DriverInstaller;
class FilterMonitor;
class KeyEventHandler;
class VHidev;

// How the set-up tells the user that the drivers are missing; the main window
// shows its message box.
class DriverSetupPrompt {
 public:
  virtual ~DriverSetupPrompt() = default;
  // Returns when the user closed the message.
  virtual void ShowDriverError(const std::u16string& title, const std::u16string& text) = 0;
  virtual void EndProcess(int code) = 0;
};

// Writes the message to standard error and exits.
class StandardErrorDriverPrompt final : public DriverSetupPrompt {
 public:
  void ShowDriverError(const std::u16string& title, const std::u16string& text) override;
  void EndProcess(int code) override;
};

inline constexpr char16_t kDriverErrorTitle[] = u"Install Driver";
inline constexpr char16_t kDriverErrorText[] = u"InstallDriver Error!";

class DriverSetup {
 public:
  DriverSetup(VHidev& device, FilterMonitor& filter, KeyEventHandler& handler, DriverInstaller& installer,
              DriverSetupPrompt& prompt)
      : device_(device), filter_(filter), handler_(handler), installer_(installer), prompt_(prompt) {}

  // True when the driver link is ready; false after the user was told (and
  // EndProcess was called).
  bool Run();

 private:
  VHidev& device_;
  FilterMonitor& filter_;
  KeyEventHandler& handler_;
  DriverInstaller& installer_;
  DriverSetupPrompt& prompt_;
};

}  // namespace Orvane
