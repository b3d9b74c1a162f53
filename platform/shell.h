// Shell: opening documents, addresses and programs the way the desktop does,
// and starting programs. Arguments are passed as a list, never through a shell.
// Implementations are safe from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Orvane {

class Shell {
 public:
  virtual ~Shell() = default;

  // Opens a file, folder, web address or program with the desktop's "open"
  // action and returns without waiting; false when nothing could be started.
  virtual bool Open(const std::u16string& target) = 0;
  // Starts a program (a path, or a name looked up on PATH) with the arguments.
  // With wait, returns after it ended and gives its exit code; false when it
  // could not be started.
  virtual bool Run(const std::u16string& program, const std::vector<std::u16string>& args, bool wait,
                   int* exit_code = nullptr) = 0;
};

// The desktop's opener (xdg-open) and posix_spawn.
std::unique_ptr<Shell> CreateSystemShell();

}  // namespace Orvane
