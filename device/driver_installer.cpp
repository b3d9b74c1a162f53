#include "device/driver_installer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "device/vhidev.h"
#include "platform/shell.h"
#include "ui/text.h"

namespace Orvane {
namespace {

bool FileExists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(Velum::NativePath(path), error);
}

// Whether the rule file holds a rule naming this vendor and product, as the
// set-up tool writes them (lower-case hexadecimal, four digits).
bool Grants(const std::string& rules, UsbId keyboard) {
  char ids[64];
  std::snprintf(ids, sizeof ids, "ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\"", keyboard.vendor_id,
                keyboard.product_id);
  return rules.find(ids) != std::string::npos;
}

}  // namespace

InstallerCommands DriverInstaller::CommandsFor(const std::u16string& program_folder) {
  std::u16string driver_folder = program_folder + u"driver";
  InstallerCommands commands;
  commands.tool = driver_folder + u"/vhidev-setup";
  commands.remove_arguments = {u"remove"};
  commands.install_arguments = {u"install", program_folder + u"config.xml"};
  commands.reinstall_arguments = {u"reinstall", program_folder + u"config.xml"};
  commands.elevator = u"pkexec";
  commands.installed_marker = u"/etc/udev/rules.d/70-orvane-vhidev.rules";
  return commands;
}

bool DriverInstaller::InstallDrivers() {
  if (device_.FindVirtualDevice()) return true;
  // Every run of the tool asks the user for the administrator password.
  RunTool(Installed() ? commands_.reinstall_arguments : commands_.install_arguments);
  return device_.FindVirtualDevice();
}

bool DriverInstaller::RefreshRules(const std::vector<UsbId>& keyboards) {
  if (commands_.installed_marker.empty() || !FileExists(commands_.installed_marker)) return false;
  std::ifstream in(Velum::NativePath(commands_.installed_marker), std::ios::binary);
  std::string rules((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An unreadable file is left alone: asking for rights to find out would ask at every start.
  if (!in.good() && !in.eof()) return false;
  for (UsbId keyboard : keyboards) {
    if (!Grants(rules, keyboard)) return RunTool(commands_.install_arguments);
  }
  return false;
}

bool DriverInstaller::RemoveDrivers() {
  // Removing what is not there would only ask the user for rights in vain.
  if (!Installed()) return false;
  return RunTool(commands_.remove_arguments);
}

bool DriverInstaller::Installed() const {
  return commands_.installed_marker.empty() || FileExists(commands_.installed_marker);
}

bool DriverInstaller::RunTool(const std::vector<std::u16string>& arguments) {
  if (commands_.tool.empty() || commands_.tool[0] == u'0') return false;
  ++tool_runs_;
  if (commands_.elevator.empty()) return shell_.Run(commands_.tool, arguments, true);
  std::vector<std::u16string> elevated{commands_.tool};
  elevated.insert(elevated.end(), arguments.begin(), arguments.end());
  return shell_.Run(commands_.elevator, elevated, true);
}

}  // namespace Orvane
