// Default profile and macro names shown in the interface language.
#include <gtest/gtest.h>

#include "files/default_name_prefix.h"
#include "ui/text.h"

namespace Orvane {
namespace {

TEST(DefaultNamePrefix, ProfileNamesTakeTheCurrentPrefix) {
  const struct {
    const char16_t* stored;
    int language;
    const char16_t* prefix;
    const char16_t* shown;
  } cases[] = {
      {u"Profile 1", 2052, u"配置方案", u"配置方案 1"},
      {u"Perfil 2", 2052, u"配置方案", u"配置方案 2"},
      {u"配置方案 2", 1033, u"Profile", u"Profile 2"},
      {u"Perfil 3", 1033, u"Profile", u"Profile 3"},
      {u"Profile 1", 1046, u"Perfil", u"Perfil 1"},
      {u"配置方案 4", 1046, u"Perfil", u"Perfil 4"},
      {u"Profile 1", 1033, u"Profile", u"Profile 1"},
      {u"Profile 1", 1031, u"Profil", u"Profile 1"},  // other languages: as stored
      {u"profile 1", 2052, u"配置方案", u"profile 1"},  // exact on the first characters
      {u"Gaming", 2052, u"配置方案", u"Gaming"},
      {u"Prof", 2052, u"配置方案", u"Prof"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProfileDisplayName(c.stored, c.language, c.prefix), c.shown)
        << Velum::Utf16ToUtf8(c.stored) << " in " << c.language;
  }
}

TEST(DefaultNamePrefix, MacroNamesTakeTheCurrentPrefix) {
  const struct {
    const char16_t* stored;
    int language;
    const char16_t* prefix;
    const char16_t* shown;
  } cases[] = {
      {u"Macro 1", 2052, u"宏", u"宏 1"},
      {u"宏 1", 2052, u"宏", u"宏 1"},
      {u"宏 2", 1033, u"Macro", u"Macro 2"},
      {u"宏 3", 1046, u"Macro", u"Macro 3"},
      {u"Macro 3", 1046, u"Macro", u"Macro 3"},
      {u"Macros", 2052, u"宏", u"宏s"},
      {u"Macro 1", 1049, u"Макрос", u"Macro 1"},
      {u"Fire", 1033, u"Macro", u"Fire"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MacroDisplayName(c.stored, c.language, c.prefix), c.shown)
        << Velum::Utf16ToUtf8(c.stored) << " in " << c.language;
  }
}

}  // namespace
}  // namespace Orvane
