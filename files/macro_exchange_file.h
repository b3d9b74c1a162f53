// MacroExchangeFile: one macro with its events, as an XML file.
//
//   <macro>
//     <macroinfo name times type delaytime/>
//     <macroitems><item desc type value delay_time/>...</macroitems>
//   </macro>
//
// Unlike in a profile file, the events follow macroinfo as its sibling, and
// the macro carries no id. Reading checks every value (see exchange_file.h).
// Any thread.
#pragma once

#include <string>

#include "files/exchange_file.h"

namespace Orvane {

struct MacroExchangeFile {
  ExchangeMacro macro;  // macro_id is not part of the file

  // Replaces the macro with the file's; on any fault it is reset and the
  // result says what was wrong. A file without macroinfo is not a macro file.
  ExchangeResult Read(const std::u16string& path);
  ExchangeResult Write(const std::u16string& path) const;
  // The document Write saves.
  std::u16string Text() const;
};

}  // namespace Orvane
