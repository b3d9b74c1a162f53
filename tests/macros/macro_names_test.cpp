// New macro names and how stored names are shown per interface language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/macro_names.h"

namespace Orvane {
namespace {

// Only for failure messages: each UTF-16 unit becomes one char, so non-ASCII text does not
// survive.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Cases cover numbers taken out of order, near misses that must not count ("macro 1", a trailing
// space, no space), a base ending in a dash, and non-ASCII text.
TEST(MacroNames, UniqueNameTakesTheSmallestFreeNumberComparingExactly) {
  const struct {
    std::u16string base;
    std::vector<std::u16string> taken;
    std::u16string expected;
  } cases[] = {
      {u"Macro", {}, u"Macro 1"},
      {u"Macro", {u"Macro 1"}, u"Macro 2"},
      {u"Macro", {u"Macro 2", u"Macro 1", u"Macro 4"}, u"Macro 3"},
      {u"Macro", {u"macro 1", u"Macro 1 ", u"Macro1"}, u"Macro 1"},
      {u"X -", {u"X", u"X - 1"}, u"X - 2"},
      {u"宏", {u"宏 1"}, u"宏 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(UniqueName(c.base, c.taken), c.expected) << Narrow(c.expected);

  // Every number taken: the thousandth is given anyway.
  std::vector<std::u16string> all;
  // "M 1" to "M 1000" taken: still M 1000. Without M 1000: M 1000 again. After erase drops index
  // 499, M 500 is the smallest free number.
  for (int n = 1; n <= 1000; ++n) {
    std::string digits = std::to_string(n);
    all.push_back(u"M " + std::u16string(digits.begin(), digits.end()));
  }
  EXPECT_EQ(UniqueName(u"M", all), u"M 1000");
  all.pop_back();
  EXPECT_EQ(UniqueName(u"M", all), u"M 1000");
  all.erase(all.begin() + 499);
  EXPECT_EQ(UniqueName(u"M", all), u"M 500");
}

// A copy gets the source's name, a dash and the smallest free number after it.
TEST(MacroNames, ACopyIsNamedFromTheSourceWithADash) {
  EXPECT_EQ(UniqueName(CopyNameBase(u"X"), {u"X"}), u"X - 1");
  EXPECT_EQ(UniqueName(CopyNameBase(u"Macro 2"), {u"Macro 2", u"Macro 2 - 1"}), u"Macro 2 - 2");
}

// Stored names that are exactly a known prefix, alone or followed by a number, are shown with the
// current language's prefix; list and tip names differ for some languages, and anything else
// ("Macr", "My macro", "macro 3") is shown as stored.
TEST(MacroNames, DisplayAndTipNamesFollowTheirLanguages) {
  // The prefix is text 331 of the current language.
  const struct {
    std::u16string stored;
    int language;
    std::u16string prefix;
    std::u16string list;
    std::u16string tip;
  } cases[] = {
      {u"Macro 3", 2052, u"宏", u"宏 3", u"宏 3"},
      {u"宏 3", 2052, u"宏", u"宏 3", u"宏 3"},
      {u"宏 3", 1033, u"Macro", u"Macro 3", u"Macro 3"},
      {u"Macro 3", 1033, u"Macro", u"Macro 3", u"Macro 3"},
      {u"宏 3", 1046, u"Macro", u"Macro 3", u"宏 3"},  // the tips leave Portuguese alone
      {u"Macro 3", 1046, u"Macro", u"Macro 3", u"Macro 3"},
      {u"宏 3", 1049, u"Макрос", u"宏 3", u"Макрос 3"},  // only the tips know Russian
      {u"Macro 3", 1049, u"Макрос", u"Macro 3", u"Макрос 3"},
      {u"宏 3", 1031, u"Makro", u"宏 3", u"宏 3"},
      {u"Macro", 2052, u"宏", u"宏", u"宏"},
      {u"macro 3", 2052, u"宏", u"macro 3", u"macro 3"},  // exact comparison
      {u"Macr", 1033, u"Macro", u"Macr", u"Macr"},
      {u"My macro", 2052, u"宏", u"My macro", u"My macro"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.stored) + " " + std::to_string(c.language));
    EXPECT_EQ(MacroDisplayName(c.stored, c.language, c.prefix), c.list);
    EXPECT_EQ(MacroTipName(c.stored, c.language, c.prefix), c.tip);
  }
}

}  // namespace
}  // namespace Orvane
