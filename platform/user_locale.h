// The user's interface language as a Windows language identifier.
#pragma once

#include <string_view>

namespace Orvane {

// The language id of a POSIX locale name ("de_DE.UTF-8", "pt_BR", "C"). Every
// English locale is 1033; a language without its territory gives that
// language's primary id; unknown names and "C"/"POSIX" give 1033.
int LanguageIdFromLocale(std::string_view locale);

// The interface language of the user: the first entry of LANGUAGE, else the
// first of LC_ALL, LC_MESSAGES and LANG that is set. LANGUAGE does not count
// under the C locale.
int UserDefaultUILanguage();

}  // namespace Orvane
