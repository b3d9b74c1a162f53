// ExchangeCommands: the four commands behind the profile and macro import and
// export buttons (profile buttons 63 and 64 of the custom key page, macro
// buttons 220 and 221 and the macro menu's 607 and 608).
//
// Each asks for a file with the desktop's open or save dialog, owned by the
// main window, then does the file and database work beside the window thread
// while the wait dialog shows (see exchange_transfer.h), and tells the user
// what went wrong in a message box. A profile import selects the new profile
// and makes it current, which shows it on every page. The lists of the pages
// are the pages' own: they add what the result names. Window thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/exchange_transfer.h"

namespace Orvane {

class PageHost;

class ExchangeCommands {
 public:
  explicit ExchangeCommands(PageHost& host) : host_(host) {}

  // Export profile: `profile` is the selected list item's data (0 when none
  // is selected), `display_name` its text. True when a file was written.
  bool ExportProfile(int32_t profile, const std::u16string& display_name);
  // Import profile. The result's status is kOk when a profile was imported,
  // kCancelled when no file was chosen.
  ProfileImport ImportProfile();
  // Export macro: `macro_id` is the selected macro (0 when none).
  bool ExportMacro(int32_t macro_id);
  // Import macro; the new macro is not selected anywhere.
  MacroImport ImportMacro();

 private:
  // The message of a refused file, by what was wrong; `invalid` is the
  // "not a valid profile / macro" text.
  int FileFaultText(const ExchangeResult& file, int invalid) const;
  void Tell(int title, int text);
  std::u16string AskSavePath(int title, int filter, const std::u16string& name);
  std::u16string AskOpenPath(int title, int filter);

  PageHost& host_;
};

}  // namespace Orvane
