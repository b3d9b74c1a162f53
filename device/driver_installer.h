// DriverInstaller: finds the drivers' set-up tool in the program's driver
// folder and runs it to install or remove the drivers.
//
// On Windows the tool is the installer beside the driver packages. Here it is the
// script "driver/vhidev-setup" of the program folder: "install <config.xml>"
// gives the user's session access to /dev/uinput and to the catalogued
// keyboards (a udev rule) and loads the uinput module; "remove" undoes it;
// "reinstall <config.xml>" does both in turn. Each needs administrator rights,
// which pkexec asks the user for on every run, so an installation is one run.
// The Linux driver folder has no architecture subfolders.
// Threads: the window thread (it waits for the tool).
#pragma once

#include <string>
#include <vector>

#include "platform/driver_link.h"

namespace Orvane {

class Shell;
class VHidev;

struct InstallerCommands {
  std::u16string tool;                         // the set-up tool; empty or "0..." is never run
  std::vector<std::u16string> remove_arguments;
  std::vector<std::u16string> install_arguments;
  std::vector<std::u16string> reinstall_arguments;  // remove, then install, in one run
  std::u16string elevator;                     // runs the tool with administrator rights; empty: directly
  std::u16string installed_marker;             // absent: nothing is installed, so nothing to remove
};

class DriverInstaller {
 public:
  // The commands for a program folder (with its trailing '/').
  static InstallerCommands CommandsFor(const std::u16string& program_folder);

  DriverInstaller(VHidev& device, Shell& shell, InstallerCommands commands)
      : device_(device), shell_(shell), commands_(std::move(commands)) {}

  // True at once when the virtual device is found; otherwise removes what an
  // earlier installation left and installs, in one run of the tool, waits for
  // it, and finds the device again.
  bool InstallDrivers();
  // The installed rules grant the keyboards of the catalogue the tool was
  // given then; a catalogue that gained a keyboard since needs them written
  // again. Installs afresh (one run of the tool, waited for; the rule file is
  // replaced as a whole, so access never lapses) when an installation is
  // there and its rule file grants one of `keyboards` no rule. True when the
  // tool ran. Nothing installed: nothing to bring up to date.
  bool RefreshRules(const std::vector<UsbId>& keyboards);
  // Runs the remove command and waits for it; false when it was not run.
  bool RemoveDrivers();
  // How often the tool was started.
  int ToolRuns() const { return tool_runs_; }

 private:
  bool RunTool(const std::vector<std::u16string>& arguments);
  // False when the marker says nothing is installed.
  bool Installed() const;

  VHidev& device_;
  Shell& shell_;
  InstallerCommands commands_;
  int tool_runs_ = 0;
};

}  // namespace Orvane
