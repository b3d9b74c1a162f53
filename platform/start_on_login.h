// StartOnLogin: whether the program starts when the user logs in.
//
// It stands for the value named after the program in the user's Run key: on
// Linux the desktop's autostart entry "<app>.desktop" in
// "$XDG_CONFIG_HOME/autostart/" (~/.config when the variable is unset). The
// entry is read whole, whatever its length. When the program's installation
// put a desktop file of its own in place, the entry is a copy of it; else it
// is written from the program's name and path. Implementations are safe to
// call from any thread; each call reads or writes the file afresh.
#pragma once

#include <memory>
#include <string>

namespace Orvane {

class StartOnLogin {
 public:
  virtual ~StartOnLogin() = default;

  // True when the entry exists, reads as a desktop entry that starts a
  // program, and is neither hidden nor switched off.
  virtual bool IsEnabled() = 0;
  // Writes the entry, replacing one that is there; a failed write leaves the
  // old entry (or none) whole. False when it cannot be written.
  virtual bool Enable() = 0;
  // Removes the entry; true when none is left (also when there was none).
  virtual bool Disable() = 0;
};

struct StartOnLoginProgram {
  std::u16string name;        // the application name; names the entry
  std::u16string executable;  // the program to start, absolute
  // The desktop file the installation put in place; empty: looked up under
  // $XDG_DATA_HOME and $XDG_DATA_DIRS "applications/<name>.desktop".
  std::u16string installed_entry;
};

// The desktop file that came with the program for its shipped files' folder:
// an installation's "<prefix>/share/applications/Orvane.desktop" beside
// "<prefix>/share/orvane", else the build tree's "Orvane.desktop" in the
// folder itself. Empty when there is none.
std::u16string DesktopEntryFile(const std::u16string& program_folder);

std::unique_ptr<StartOnLogin> CreateStartOnLogin(const StartOnLoginProgram& program);

}  // namespace Orvane
