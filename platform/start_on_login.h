// StartOnLogin: whether the program starts when the user logs in.
//
// The desktop's autostart folder ($XDG_CONFIG_HOME/autostart) holds an entry
// named after the application, "<application name>.desktop". It is a copy of
// the program's own desktop entry, the one its menu item comes from, so a
// login starts the same binary the menu starts. Safe from any thread.
#pragma once

#include <memory>
#include <string>

namespace Orvane {

class StartOnLogin {
 public:
  virtual ~StartOnLogin() = default;
  virtual bool IsEnabled() = 0;
  // Writes the autostart entry; false when the program's desktop entry
  // cannot be read or the entry cannot be written (nothing changes then).
  virtual bool Enable() = 0;
  // Removes the autostart entry; true when none remains.
  virtual bool Disable() = 0;
};

// The program's desktop entry for its program folder (the shipped files'
// folder): an installed program's "<prefix>/share/applications/Orvane.desktop"
// beside "<prefix>/share/orvane", or the build tree's "Orvane.desktop" in the
// program folder itself. Empty when there is none.
std::u16string DesktopEntryFile(const std::u16string& program_folder);

// The autostart entry of `application_name`, made from DesktopEntryFile(program_folder).
std::unique_ptr<StartOnLogin> CreateStartOnLogin(const std::u16string& application_name,
                                                 const std::u16string& program_folder);

}  // namespace Orvane
