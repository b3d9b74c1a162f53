// Default profile and macro names shown in the interface language.
#include <gtest/gtest.h>

#include "files/default_name_prefix.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Only stored names that begin exactly with a known prefix, case included, are rewritten, and the
// prefix characters alone are swapped with no check for a following space, so "Macros" becomes
// "宏s". Shorter names such as "Prof" and other names stay as stored, and under languages 1031 and
// 1049 every name is shown as stored, whatever it begins with.
TEST(DefaultNamePrefix, DefaultNamesTakeTheCurrentLanguagesPrefix) {
  using Rule = std::u16string (*)(const std::u16string&, int, const std::u16string&);
  const struct {
    Rule rule;
    const char16_t* stored;
    int language;
    const char16_t* prefix;
    const char16_t* shown;
  } cases[] = {
      {ProfileDisplayName, u"Profile 1", 2052, u"配置方案", u"配置方案 1"},
      {ProfileDisplayName, u"Perfil 2", 2052, u"配置方案", u"配置方案 2"},
      {ProfileDisplayName, u"配置方案 2", 1033, u"Profile", u"Profile 2"},
      {ProfileDisplayName, u"Perfil 3", 1033, u"Profile", u"Profile 3"},
      {ProfileDisplayName, u"Profile 1", 1046, u"Perfil", u"Perfil 1"},
      {ProfileDisplayName, u"配置方案 4", 1046, u"Perfil", u"Perfil 4"},
      {ProfileDisplayName, u"Profile 1", 1033, u"Profile", u"Profile 1"},
      {ProfileDisplayName, u"Profile 1", 1031, u"Profil", u"Profile 1"},  // other languages: as stored
      {ProfileDisplayName, u"profile 1", 2052, u"配置方案", u"profile 1"},  // exact on the first characters
      {ProfileDisplayName, u"Gaming", 2052, u"配置方案", u"Gaming"},
      {ProfileDisplayName, u"Prof", 2052, u"配置方案", u"Prof"},
      {MacroDisplayName, u"Macro 1", 2052, u"宏", u"宏 1"},
      {MacroDisplayName, u"宏 1", 2052, u"宏", u"宏 1"},
      {MacroDisplayName, u"宏 2", 1033, u"Macro", u"Macro 2"},
      {MacroDisplayName, u"宏 3", 1046, u"Macro", u"Macro 3"},
      {MacroDisplayName, u"Macro 3", 1046, u"Macro", u"Macro 3"},
      {MacroDisplayName, u"Macros", 2052, u"宏", u"宏s"},
      {MacroDisplayName, u"Macro 1", 1049, u"Макрос", u"Macro 1"},
      {MacroDisplayName, u"Fire", 1033, u"Macro", u"Fire"},
  };
  for (const auto& c : cases) {
    // The streamed stored name and language tell which case failed, since every case shares this
    // one line.
    EXPECT_EQ(c.rule(c.stored, c.language, c.prefix), c.shown)
        << Velum::Utf16ToUtf8(c.stored) << " in " << c.language;
  }
}

}  // namespace
}  // namespace Orvane
