#include "app/command_line.h"

namespace Orvane {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") line.help = true;
    else if (arg == "--version") line.version = true;
    else if (arg == "--simulate") line.simulate = true;
    else if (arg == "--sdk-server") line.sdk_server = true;
    else if (line.unknown.empty()) line.unknown = arg;
  }
  return line;
}

std::string HelpText() {
  return "Usage: Orvane [--simulate] [--sdk-server] [--help] [--version]\n"
         "Configures the lighting, key functions and macros of RGB gaming keyboards.\n"
         "\n"
         "  --simulate    run against a simulated keyboard and simulated drivers\n"
         "  --sdk-server  let other programs drive the keyboard over the OpenRGB SDK protocol\n"
         "                (127.0.0.1:6742 unless the settings name another address)\n"
         "  --help        show this text and exit\n"
         "  --version     show the program's version and exit\n";
}

}  // namespace Orvane
