// Who the program is in this run: its application name and interface language.
#pragma once

#include <string>

#include "files/language_texts.h"  // the current language

namespace Orvane {

// Reads the application name from config.xml: only a well-formed file whose
// root "config" has a "software" child sets it (to its "name", even when empty).
// True when the name was set.
bool ReadApplicationName(const std::u16string& config_path);

// Settles the language of this run from the stored "LCID", or on a first run
// from the user's interface language, storing 1033 for an English system and
// 2052 for any other. Returns the current language id.
int FixLanguage(int user_ui_language);

}  // namespace Orvane
