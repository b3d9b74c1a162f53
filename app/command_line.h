// The program's command line.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool simulate = false;   // run against the keyboard simulator and simulated drivers
  bool sdk_server = false; // start the SDK server whatever the setting says
  std::string unknown;     // the first option not understood, if any
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

}  // namespace Orvane
