// The default names of profiles ("Profile 1") and macros ("Macro 1") follow
// the interface language: a name that begins with another language's default
// prefix is shown with the current language's prefix (texts 65 and 331)
// followed by the rest of the name. The stored name never changes; lists put
// their items through these when they fill and when the language changes.
//
//   profiles  language  prefixes replaced, the first that matches
//             2052      "Profile", "Perfil"
//             1033      "配置方案", "Perfil"
//             1046      "配置方案", "Profile"
//   macros    2052      "Macro"
//             1033      "宏", "Macro"
//             1046      "宏", "Macro"
//   any other language: names are shown as stored.
//
// Matching is exact on the first characters. Any thread.
#pragma once

#include <string>

namespace Orvane {

std::u16string ProfileDisplayName(const std::u16string& name, int language, const std::u16string& prefix);
std::u16string MacroDisplayName(const std::u16string& name, int language, const std::u16string& prefix);

}  // namespace Orvane
