// The version rules of the update checks, case by case.
#include <gtest/gtest.h>

#include "update/version_rules.h"

namespace {

using Orvane::AcceptVersionText;
using Orvane::CompareVersions;

TEST(VersionRules, CompareVersions) {
  struct Case {
    const char16_t* local;
    const char16_t* remote;
    int expected;
  };
  const Case cases[] = {
      {u"1.0.1", u"1.0.2", 1},     // newer on the server
      {u"1.0.1", u"1.0.1", 0},     // the same
      {u"1.0.1", u"1.0.0", -1},    // older on the server
      {u"1.0.1", u"1.1", 2},       // another number of parts always counts as newer
      {u"1.0.1", u"1.0.1.0", 2},
      {u"1.9", u"1.10", 1},        // numbers, not texts
      {u"2.0", u"10.0", 1},
      {u"1.10", u"1.9", -1},
      {u"1.a", u"1.1", 1},         // no digits read as 0
      {u"1.2b", u"1.2c", 0},       // only the leading digits count
      {u"1..2", u"1.0.2", 0},      // an empty part is 0
      {u"", u"", 0},
      {u"1.0.1", u"", 2},
      {u"99999999999999999999", u"1", -1},  // too many digits saturate, never wrap
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareVersions(c.local, c.remote), c.expected)
        << "local " << std::string(c.local, c.local + std::char_traits<char16_t>::length(c.local));
  }
}

TEST(VersionRules, OnlyShortPlainAnswersAreVersions) {
  struct Case {
    const char16_t* answer;
    const char16_t* version;  // null: refused
  };
  const Case cases[] = {
      {u"1.0.2", u"1.0.2"},
      {u"1.0.2\n", u"1.0.2"},           // a version file with its line end
      {u" 1.0.2\r\n", u"1.0.2"},
      {u"1234567890", u"1234567890"},   // ten characters
      {u"12345678901", nullptr},        // eleven
      {u"1.0.2.3.4.5", nullptr},        // eleven, dots included
      {u"", nullptr},
      {u" \r\n", nullptr},
      {u"2.0-rc_1+b", u"2.0-rc_1+b"},
      {u"1/../x", nullptr},             // it becomes part of a file name
      {u"..\\x", nullptr},
      {u"1.0 beta", nullptr},
      {u"1.0?x=1", nullptr},            // ... and of an address
      {u"<html>", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::u16string> version = AcceptVersionText(c.answer);
    std::string shown(c.answer, c.answer + std::char_traits<char16_t>::length(c.answer));
    if (c.version == nullptr) {
      EXPECT_FALSE(version.has_value()) << shown;
    } else {
      EXPECT_EQ(version, std::u16string(c.version)) << shown;
    }
  }
}

TEST(VersionRules, FirmwareHexDigitsReadAsADecimalNumber) {
  EXPECT_EQ(Orvane::FirmwareNumber(0x0105), 105);
  EXPECT_EQ(Orvane::FirmwareNumber(0x0203), 203);
  EXPECT_EQ(Orvane::FirmwareNumber(0xFD00), 0) << "\"fd00\" has no leading digit";
  EXPECT_EQ(Orvane::FirmwareNumber(0x1A2), 1) << "\"1a2\" reads up to the letter";

  struct Case {
    int device;
    const char16_t* remote;
    bool newer;
  };
  const Case cases[] = {
      {0x0203, u"204", true},
      {0x0203, u"203", false},
      {0x0203, u"202", false},
      {0xFD00, u"1", true},     // read as 0: any positive version is newer
      {0xFD00, u"0", false},
      {-1, u"999", false},      // not read from the keyboard
      {0x0203, u"v204", false}, // no leading digits: 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Orvane::IsNewerFirmware(c.device, c.remote), c.newer) << std::hex << c.device;
  }
}

}  // namespace
