/*
 * Tests the text helpers. It covers UTF-8 and UTF-16 round trips, and the replacement of damaged
 * input by U+FFFD without losing the text around it. It also checks how NativePath turns
 * backslashes and repeated separators into single forward slashes. Finally it tests the decimal
 * and hex parsers: where they stop at non-digits, and how they clamp overflow to the limits of
 * long long.
 */
#include "ui/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace Velum {
namespace {

TEST(TextTest, Utf8AndUtf16RoundTrip) {
  // The cases cover empty text, characters outside ASCII, a surrogate pair and the highest code
  // point, U+10FFFF.
  for (const char16_t* text : {u"", u"plain", u"配置方案", u"emoji 😀 and ü", u"\U0010FFFF"})
    EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
}

// Damage costs replacement characters, never the text around it.
TEST(TextTest, DamagedInputIsReplacedNotDropped) {
  // The literal is split so that the escape ends at \xFF; written as "\xFFb", it would be a single
  // hex escape.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  for (const char* damaged : {"x\xE4\xB8y", "x\xC0\xAFy", "x\xED\xA0\x80y"}) {  // truncated, overlong, surrogate
    std::u16string text = Utf8ToUtf16(damaged);
    // At least one replacement lies between x and y; the test does not fix how many.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text.front(), u'x');
    EXPECT_EQ(text.back(), u'y');
    // Everything between the first and the last character is U+FFFD, because the first other
    // character found from index 1 is the final y.
    EXPECT_EQ(text.find_first_not_of(u'\uFFFD', 1), text.size() - 1);
  }
  // EF BF BD is the UTF-8 form of U+FFFD, so the lone high surrogate becomes one replacement and
  // the x after it survives.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");  // lone surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(TextTest, PathsFromDataBecomeNativePaths) {
  EXPECT_EQ(NativePath(u"skins\\theme1\\icon//x.png"), "skins/theme1/icon/x.png");
  // A leading slash stays, so absolute paths remain absolute.
  EXPECT_EQ(NativePath(u"/opt/prog/\\layouts\\T880.xml"), "/opt/prog/layouts/T880.xml");
  EXPECT_EQ(NativePath(u"a///b\\\\c"), "a/b/c");
}

TEST(TextTest, NumbersParseLikeTheCLibrary) {
  // Each row gives a text and what ParseDecimal and ParseHex return for it. Both skip leading
  // spaces and stop at the first character their base rejects. So "1E" is 1 in decimal and 0x1E in
  // hex, "0x1E" is 0 in decimal, and "-7" is 0 in hex.
  const struct {
    const char16_t* text;
    long long decimal, hex;
  } cases[] = {{u"12", 12, 0x12},      {u"0x1E", 0, 0x1E},  {u"1E", 1, 0x1E}, {u"-7", -7, 0},
               {u"  42xyz", 42, 0x42}, {u"abc", 0, 0xABC}, {u"", 0, 0},      {u"zz", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text), c.decimal);
    EXPECT_EQ(ParseHex(c.text), c.hex);
  }
  EXPECT_EQ(ToU16(-1033), u"-1033");
  // Too many digits stop at the limit of their sign, never wrap.
  EXPECT_EQ(ParseDecimal(u"9223372036854775807"), LLONG_MAX);
  // Nineteen nines exceed LLONG_MAX, and the result clamps to it.
  EXPECT_EQ(ParseDecimal(u"9999999999999999999"), LLONG_MAX);
  EXPECT_EQ(ParseDecimal(u"-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(ParseDecimal(u"-99999999999999999999999"), LLONG_MIN);
  // One above LLONG_MIN is still in range and parses exactly.
  EXPECT_EQ(ParseDecimal(u"-9223372036854775807"), -LLONG_MAX);
}

}  // namespace
}  // namespace Velum
