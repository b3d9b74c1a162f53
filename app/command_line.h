// The program's command line.
#pragma once

#include <string>
#include <vector>

#include "app/program_request.h"

namespace Orvane {

struct CommandLine {
  bool help = false;
  bool version = false;
  bool simulate = false;   // run against the keyboard simulator and simulated drivers
  bool sdk_server = false; // start the SDK server whatever the setting says
  bool tray = false;       // start hidden in the tray
  std::string unknown;     // the first option not understood, if any
  // What to ask of the running program, in the order it is asked: import,
  // profile, effect, export, list. Empty when the program is to be started.
  std::vector<ProgramRequest> requests;
  // A misused option (kUsage) or a colour that is no RRGGBB (kBadColour);
  // kOk when none. `error` says what, in one line.
  ReplyStatus error_status = ReplyStatus::kOk;
  std::string error;
};

// `working_folder` makes the files' relative paths absolute: the running
// program has a working folder of its own.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::string& working_folder = {});
std::string HelpText();

}  // namespace Orvane
