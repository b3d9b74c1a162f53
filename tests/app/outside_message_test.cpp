/*
 * Checks the text form of outside messages, the router that holds them until a sink is set, and
 * the mapping from locale names and locale variables to language ids. ParseOutsideMessage gives an
 * empty optional for any text it refuses, and FormatOutsideMessage writes text that parses back to
 * the same message. The router passes each accepted message to its sink, and while no sink is set
 * it holds only the newest ones. The language tests set and unset the process's locale variables
 * and put them back at the end.
 */
#include "app/outside_message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_locale.h"

namespace Orvane {
namespace {

TEST(OutsideMessageTest, OnlyTheAcceptedMessagesParse) {
  using Kind = OutsideMessage::Kind;
  // "activate" parses to a default-built message; 0x69B is 1691 written in hex.
  EXPECT_EQ(ParseOutsideMessage("activate"), OutsideMessage{});
  EXPECT_EQ(ParseOutsideMessage("message 1691 0 610"), (OutsideMessage{Kind::kWindowMessage, 0x69B, 0, 610}));
  EXPECT_EQ(ParseOutsideMessage("message 1092 7 123456"), (OutsideMessage{Kind::kWindowMessage, 1092, 7, 123456}));
  // Parsing is exact: no extra or missing spaces, no leading zeros, no sign on wparam, no hex, no
  // fourth number, and every number must fit; 1691 is accepted only with lparam 610, and 1092 only
  // with an lparam above zero.
  for (const char* bad : {"", "Activate", "activate ", " activate", "message", "message 1691 0", "message 1691 0 609",
                          "message 1092 0 0", "message 1092 0 -5", "message 1091 0 5", "message 01691 0 610",
                          "message 1691 -1 610", "message 1691 0 610 0", "message 1691 0x0 610",
                          "message 99999999999 0 610", "message 1092 0 2147483648"})
    EXPECT_FALSE(ParseOutsideMessage(bad).has_value()) << '"' << bad << '"';
}

TEST(OutsideMessageTest, FormatAndParseAgree) {
  for (const OutsideMessage& m : {OutsideMessage{}, OutsideMessage{OutsideMessage::Kind::kWindowMessage, 1691, 0, 610},
                                  OutsideMessage{OutsideMessage::Kind::kWindowMessage, 1092, 3, 99}})
    EXPECT_EQ(ParseOutsideMessage(FormatOutsideMessage(m)), m);
}

TEST(OutsideMessageTest, MessagesWaitForTheSinkAndOnlyTheNewestAreKept) {
  OutsideMessageRouter router;
  EXPECT_FALSE(router.Accept("nonsense"));
  // Twenty messages, with lparams 1 to 20, arrive before any sink exists, and each one is
  // accepted.
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(router.Accept("message 1092 0 " + std::to_string(i)));
  std::vector<int32_t> got;
  router.SetSink([&](const OutsideMessage& m) { got.push_back(m.lparam); });
  // SetSink hands over the held messages at once; the oldest were dropped and lparams 5 to 20
  // remain, so kMaxHeld is 16 here.
  ASSERT_EQ(got.size(), OutsideMessageRouter::kMaxHeld);
  EXPECT_EQ(got.front(), 5);
  EXPECT_EQ(got.back(), 20);
  // Once a sink is set, each accepted message goes straight to it.
  EXPECT_TRUE(router.Accept("activate"));
  EXPECT_EQ(got.size(), OutsideMessageRouter::kMaxHeld + 1);
}

TEST(UserLocaleTest, LocaleNamesMapToLanguageIds) {
  const struct {
    const char* locale;
    int id;
  } cases[] = {{"en_US.UTF-8", 1033}, {"en_GB", 1033}, {"en", 1033},          {"C", 1033},
               {"POSIX", 1033},       {"", 1033},      {"zh_CN.UTF-8", 2052}, {"zh_TW", 1028},
               {"pt_BR.UTF-8", 1046}, {"pt_PT", 2070}, {"de_DE@euro", 1031},  {"de_AT", 3079},
               {"de", 1031},          {"de_XX", 1031}, {"fr_FR", 1036},       {"ja_JP.eucJP", 1041},
               {"xx_YY", 1033}};
  // Encoding suffixes such as .UTF-8 and modifiers such as @euro are ignored; an unknown region
  // falls back to its language (de_XX gives 1031), and an unknown language, C, POSIX or an empty
  // name gives 1033.
  for (const auto& c : cases) EXPECT_EQ(LanguageIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(UserLocaleTest, TheUsersLanguageComesFromLanguageThenTheLocale) {
  const char* const kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // All four variables are saved first and restored at the end, an unset one as nullopt, so later
  // tests see the environment as it was.
  std::vector<std::optional<std::string>> saved;
  for (const char* var : kVars) {
    const char* value = getenv(var);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  const struct {
    const char* values[4];  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE; null: unset
    int id;
  } cases[] = {
      {{nullptr, nullptr, "en_US.UTF-8", "zh_CN:en"}, 2052},  // LANGUAGE first
      {{nullptr, nullptr, "en_US.UTF-8", ":pt_BR"}, 1046},    // empty entries skipped
      {{nullptr, nullptr, "C.UTF-8", "zh_CN"}, 1033},         // not under the C locale
      {{nullptr, nullptr, nullptr, "zh_CN"}, 1033},
      {{"de_DE.UTF-8", "fr_FR", "ja_JP", nullptr}, 1031},
      {{nullptr, "fr_FR", "ja_JP", ""}, 1036},
      {{nullptr, nullptr, "be_BY.UTF-8", nullptr}, 1059},
      {{nullptr, nullptr, nullptr, nullptr}, 1033},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      // setenv with overwrite 1 replaces any earlier value; a null entry unsets the variable.
      if (c.values[i]) setenv(kVars[i], c.values[i], 1);
      else unsetenv(kVars[i]);
    }
    // LC_ALL wins over LC_MESSAGES and LANG, with LANGUAGE unset or empty; with no locale variable
    // set at all, LANGUAGE is not used and the result is 1033.
    EXPECT_EQ(UserDefaultUILanguage(), c.id) << (c.values[3] ? c.values[3] : "-");
  }
  for (int i = 0; i < 4; ++i) {
    if (saved[i]) setenv(kVars[i], saved[i]->c_str(), 1);
    else unsetenv(kVars[i]);
  }
}

}  // namespace
}  // namespace Orvane
