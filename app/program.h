// The program from its command line to its exit code.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

// Runs the program; the result is the process's exit code.
int RunProgram(const std::vector<std::string>& args);

}  // namespace Orvane
