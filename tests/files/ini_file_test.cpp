/*
 * Checks ReadProfileString and IniFile against files written into a scratch folder: UTF-16LE files
 * with a byte order mark, unmarked files read as ANSI, overlong values, missing files and damaged
 * ones. Each test writes raw bytes through the fixture's Write, which returns the path as UTF-16,
 * then compares what ReadProfileString returns for a section and key.
 */
#include "files/ini_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scratch_folder.h"
#include "ui/text.h"

namespace Orvane {
namespace {

// Produces the bytes of a UTF-16LE file: the FF FE mark, then each code unit low byte first, so
// u'[' (0x005B) becomes 5B 00; a character outside the BMP goes out as its two surrogate units.
std::string Utf16LeWithBom(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

class IniFileTest : public testing::Test {
 protected:
  std::u16string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_.path() / name, std::ios::binary) << bytes;
    return Velum::Utf8ToUtf16((folder_.path() / name).string());
  }
  OrvaneTest::ScratchFolder folder_;
};

TEST_F(IniFileTest, ReadsUtf16FilesWithTheirRules) {
  std::u16string path = Write("1033.lan", Utf16LeWithBom(u"[KB.DIALOG]\r\n"
                                                        u"1 = Custom key \r\n"
                                                        u"2=\"  quoted  \"\r\n"
                                                        u"; 3=comment\r\n"
                                                        u"4=配置方案 😀\r\n"
                                                        u"5=first\r\n"
                                                        u"5=second\r\n"
                                                        u"6=%s 1\r\n"
                                                        u"[Other]\r\n"
                                                        u"1=elsewhere\r\n"));
  // The expected values show that spaces around an unquoted value are trimmed, surrounding quotes
  // are dropped with the spaces inside them kept, sections match without regard to case, a
  // commented-out key and a missing key or section read as empty, the first of two duplicate keys
  // wins, and "%s" passes through unchanged.
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {{u"KB.DIALOG", u"1", u"Custom key"}, {u"kb.dialog", u"1", u"Custom key"},
               {u"KB.DIALOG", u"2", u"  quoted  "}, {u"KB.DIALOG", u"3", u""},
               {u"KB.DIALOG", u"4", u"配置方案 😀"}, {u"KB.DIALOG", u"5", u"first"},
               {u"KB.DIALOG", u"6", u"%s 1"},       {u"Other", u"1", u"elsewhere"},
               {u"Missing", u"1", u""},             {u"KB.DIALOG", u"99", u""}};
  for (const auto& c : cases) EXPECT_EQ(ReadProfileString(c.section, c.key, path), c.value);
}

TEST_F(IniFileTest, FilesWithoutAMarkAreAnsi) {
  std::u16string path = Write("ansi.ini", "[s]\nname=Caf\xE9 \x80\n");
  EXPECT_EQ(ReadProfileString(u"s", u"name", path), u"Café €");
}

TEST_F(IniFileTest, LongTextsAreCutAndMissingFilesAreEmpty) {
  std::u16string path = Write("long.lan", Utf16LeWithBom(u"[s]\r\nk=" + std::u16string(400, u'x') + u"\r\n"));
  EXPECT_EQ(ReadProfileString(u"s", u"k", path).size(), IniFile::kMaxValueLength);
  EXPECT_EQ(ReadProfileString(u"s", u"k", path + u".missing"), u"");
  IniFile ini;
  EXPECT_FALSE(ini.Load(path + u".missing"));
}

TEST_F(IniFileTest, TruncatedAndOddFilesDoNotBreakReading) {
  // An odd byte count, a section never closed, a line without '=' and no final line break.
  std::u16string path = Write("odd.lan", Utf16LeWithBom(u"[s\r\nnovalue\r\nk=v") + "\x41");
  EXPECT_EQ(ReadProfileString(u"s", u"k", path), u"v");
  EXPECT_EQ(ReadProfileString(u"s", u"novalue", path), u"");
}

}  // namespace
}  // namespace Orvane
