// The profile and macro exchange files: what is written, byte for byte, that
// what is written reads back, and that hostile files are refused whole with a
// status that says why, without hanging.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "files/macro_exchange_file.h"
#include "files/profile_exchange_file.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace fs = std::filesystem;

// Reads the file whole in binary mode, so CR LF pairs arrive as written; a file that cannot be
// opened gives an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode writes the bytes unchanged, including the zero bytes of UTF-16 content.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Paths go through their narrow string and UTF-8 to the UTF-16 form the exchange files take.
std::u16string U16(const fs::path& path) { return Velum::Utf8ToUtf16(path.string()); }

// Event i gets type 2 when i is even and 3 when odd, value 0x41 + i and delay 10 * i; with two
// events this gives ("Key 0", 65, 0) and ("Key 1", 66, 10), as the macro file test expects.
ExchangeMacro SampleMacro(const std::u16string& name, int32_t id, int events) {
  ExchangeMacro macro;
  macro.name = name;
  macro.macro_id = id;
  macro.play_times = 3;
  macro.delay_type = 3;
  macro.delay_time = 50;
  for (int i = 0; i < events; ++i) {
    macro.events.push_back({i % 2 == 0 ? 2 : 3, u"Key " + Velum::ToU16(i), 0x41 + i, 10 * i});
  }
  return macro;
}

ProfileExchangeFile SampleProfile() {
  ProfileExchangeFile file;
  // The name holds every character XML must escape plus non-ASCII text, so a round trip that lost
  // any of them would show.
  file.name = u"Gaming <&> \"one\" 'two' 配置";
  ExchangeKeyItem key;
  key.key_code = 4;
  key.macro_type = ExchangeKeyType::kKey;
  key.macro_value = 5;
  key.macro_desc = u"B";
  ExchangeKeyItem macro_key;
  macro_key.key_code = 58;
  macro_key.macro_type = ExchangeKeyType::kMacro;
  macro_key.macro_value = 7;
  macro_key.macro_desc = u"Macro & more";
  ExchangeKeyItem launch;
  launch.key_code = 59;
  launch.layout_value = -3;
  launch.macro_type = 8;
  launch.macro_value = 12;
  // The int32 extremes and a negative layout value check that numbers are written and read back in
  // full.
  launch.macro_value2 = INT32_MIN;
  launch.macro_value3 = INT32_MAX;
  launch.has_payload = true;
  launch.payload_type = 8;
  launch.payload_desc = u"Editor";
  launch.payload_param = u"/usr/bin/editor --line\n2";  // texts a key types may span lines
  file.keys = {key, macro_key, launch};
  // Two equal macros: reading back must keep both entries rather than merge them.
  file.macros = {SampleMacro(u"Combo \"A\"", 7, 3), SampleMacro(u"Combo \"A\"", 7, 3)};
  return file;
}

// ---------------------------------------------------------------------------
// Writing and reading back
// ---------------------------------------------------------------------------

TEST(ExchangeFiles, AProfileFileIsWrittenAsTheFormatSays) {
  // The expected bytes fix the format: CR LF line ends, every key attribute written even when zero
  // or empty, & written as &amp;, and each macro's events nested inside its own macroinfo.
  ProfileExchangeFile file;
  file.name = u"P&1";
  ExchangeKeyItem key;
  key.key_code = 4;
  key.macro_type = 3;
  key.macro_value = 9;
  file.keys = {key};
  file.macros = {SampleMacro(u"M", 9, 1)};
  ScratchFolder scratch;
  ASSERT_TRUE(file.Write(U16(scratch.path() / "p.xml")).ok());
  EXPECT_EQ(Read(scratch.path() / "p.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<profile>\r\n"
            "<profileinfo name=\"P&amp;1\"/>\r\n"
            "<keyitems>\r\n"
            "<item fn_layer=\"0\" key_code=\"4\" layout_value=\"0\" layout_desc=\"\" macro_type=\"3\" "
            "macro_value=\"9\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"\"/>\r\n"
            "</keyitems>\r\n"
            "<macroinfo name=\"M\" macro_id=\"9\" times=\"3\" type=\"3\" delaytime=\"50\">\r\n"
            "<macroitems>\r\n"
            "<item desc=\"Key 0\" type=\"2\" value=\"65\" delay_time=\"0\"/>\r\n"
            "</macroitems>\r\n"
            "</macroinfo>\r\n"
            "</profile>\r\n");
}

// Unlike the profile format, macroinfo closes on itself, macroitems follows as its sibling and no
// macro_id is written.
TEST(ExchangeFiles, AMacroFileHoldsItsEventsBesideTheInformation) {
  MacroExchangeFile file;
  file.macro = SampleMacro(u"Fire", 0, 2);
  EXPECT_EQ(Velum::Utf16ToUtf8(file.Text()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
            "<macro>\r\n"
            "<macroinfo name=\"Fire\" times=\"3\" type=\"3\" delaytime=\"50\"/>\r\n"
            "<macroitems>\r\n"
            "<item desc=\"Key 0\" type=\"2\" value=\"65\" delay_time=\"0\"/>\r\n"
            "<item desc=\"Key 1\" type=\"3\" value=\"66\" delay_time=\"10\"/>\r\n"
            "</macroitems>\r\n"
            "</macro>\r\n");
}

// The 40-event macro and the name with < and > check that long macros and escaped names survive a
// write and a read.
TEST(ExchangeFiles, WhatIsWrittenReadsBackUnchanged) {
  ScratchFolder scratch;
  const ProfileExchangeFile written = SampleProfile();
  ASSERT_TRUE(written.Write(U16(scratch.path() / "profile.xml")).ok());
  ProfileExchangeFile read;
  ASSERT_TRUE(read.Read(U16(scratch.path() / "profile.xml")).ok());
  EXPECT_EQ(read.name, written.name);
  EXPECT_EQ(read.keys, written.keys);
  EXPECT_EQ(read.macros, written.macros) << "both copies of the macro two keys play";

  MacroExchangeFile macro;
  macro.macro = SampleMacro(u"宏 <1>", 0, 40);
  ASSERT_TRUE(macro.Write(U16(scratch.path() / "macro.xml")).ok());
  MacroExchangeFile back;
  ASSERT_TRUE(back.Read(U16(scratch.path() / "macro.xml")).ok());
  EXPECT_EQ(back.macro, macro.macro);
}

// The reader has to find the encoding from the byte order mark, accept macros before keys, and
// fill absent attributes with defaults.
TEST(ExchangeFiles, FilesInOtherEncodingsAndOrdersAreRead) {
  ScratchFolder scratch;
  // UTF-16 with its mark, macros before the keys, missing values as 0.
  std::u16string text =
      u"\uFEFF<profile><macroinfo name=\"M\" macro_id=\"4\"><macroitems><item desc=\"A\" type=\"2\" value=\"65\"/>"
      u"</macroitems></macroinfo><keyitems><item key_code=\"30\" macro_type=\"3\" macro_value=\"4\"/></keyitems>"
      u"</profile>";
  // The char16_t buffer is written as raw bytes, two per unit in the machine's byte order, so the
  // file begins with the mark in that order.
  std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  WriteBytes(scratch.path() / "utf16.xml", bytes);
  ProfileExchangeFile file;
  ASSERT_TRUE(file.Read(U16(scratch.path() / "utf16.xml")).ok());
  ASSERT_EQ(file.keys.size(), 1u);
  EXPECT_EQ(file.keys[0].key_code, 30);
  EXPECT_EQ(file.keys[0].macro_value, 4);
  ASSERT_EQ(file.macros.size(), 1u);
  EXPECT_EQ(file.macros[0].play_times, 1) << "a missing play count plays once";
  EXPECT_EQ(file.macros[0].events, (std::vector<ExchangeEvent>{{2, u"A", 65, 0}}));
}

// ---------------------------------------------------------------------------
// Hostile files
// ---------------------------------------------------------------------------

std::string Repeat(const std::string& piece, size_t times) {
  // Reserving the full size first keeps the multi-megabyte hostile strings from being grown piece
  // by piece.
  std::string out;
  out.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// A valid key comes first, so a refusal caused by the second item also shows that the good key
// read before it is dropped.
std::string ProfileWithKey(const std::string& attributes) {
  return "<profile><profileinfo name=\"x\"/><keyitems><item key_code=\"4\" macro_type=\"2\" macro_value=\"5\"/>"
         "<item " + attributes + "/></keyitems></profile>";
}

// With no events the macro has an empty macroitems element.
std::string ProfileWithMacro(const std::string& attributes, const std::string& events = "") {
  return "<profile><keyitems/><macroinfo " + attributes + "><macroitems>" + events +
         "</macroitems></macroinfo></profile>";
}

// The depth counts only the unknown elements; profile and keyitems add two more levels above them.
std::string Nested(size_t depth) {
  return "<profile><keyitems>" + Repeat("<a>", depth) + Repeat("</a>", depth) + "</keyitems></profile>";
}

struct HostileCase {
  const char* what;
  std::function<std::string()> content;
  ExchangeStatus expected;
};

// Every case reads into a file object already filled with the sample profile, so the emptiness
// check after it shows a refused read clears earlier content instead of keeping a part of it.
TEST(ExchangeFiles, HostileProfileFilesAreRefusedWholeWithTheirReason) {
  // One valid event, repeated to build the cases with many events.
  const std::string event = "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"1\"/>";
  // Worked sizes: "<profile>" is 9 bytes and "</profile>\n" 11, so those 20 bytes plus (16 << 20)
  // + 1 - 20 spaces make 16 MiB + 1 bytes, one over the size the next test accepts. "2^31" is
  // 2147483648, one past INT32_MAX, and key code 256 is one past 255, which the next test accepts.
  const HostileCase cases[] = {
      {"16 MB and one byte",
       [] { return "<profile>" + std::string((16u << 20) + 1 - 20, ' ') + "</profile>\n"; },
       ExchangeStatus::kTooLarge},
      {"not XML", [] { return std::string("hello"); }, ExchangeStatus::kNotExchangeFile},
      {"a macro file", [] { return std::string("<macro><macroinfo name=\"m\"/></macro>"); },
       ExchangeStatus::kNotExchangeFile},
      {"cut short", [] { return std::string("<profile><keyitems><item key_code=\"4\"/>"); },
       ExchangeStatus::kNotExchangeFile},
      {"two roots", [] { return std::string("<profile/><profile/>"); }, ExchangeStatus::kNotExchangeFile},
      {"nested 50,000 deep", [] { return Nested(50000); }, ExchangeStatus::kTooDeep},
      {"nested one level too deep", [] { return Nested(ExchangeLimit::kDepth); }, ExchangeStatus::kTooDeep},
      {"300,000 empty elements", [] { return "<profile>" + Repeat("<x/>", 300000) + "</profile>"; },
       ExchangeStatus::kTooMany},
      {"30,000 macros",
       [] { return "<profile>" + Repeat("<macroinfo name=\"m\" macro_id=\"1\"/>", 30000) + "</profile>"; },
       ExchangeStatus::kTooMany},
      {"30,000 events in one macro", [&] { return ProfileWithMacro("name=\"m\"", Repeat(event, 30000)); },
       ExchangeStatus::kTooMany},
      {"9,000 events in each of three macros",
       [&] {
         // Three macros of 9,000 events each, built through one shared string.
         std::string macro = "<macroinfo name=\"m\"><macroitems>" + Repeat(event, 9000) + "</macroitems></macroinfo>";
         return "<profile>" + Repeat(macro, 3) + "</profile>";
       },
       ExchangeStatus::kTooMany},
      {"2,000 keys",
       [] { return "<profile><keyitems>" + Repeat("<item key_code=\"4\"/>", 2000) + "</keyitems></profile>"; },
       ExchangeStatus::kTooMany},
      {"key code 256", [] { return ProfileWithKey("key_code=\"256\""); }, ExchangeStatus::kOutOfRange},
      {"negative key code", [] { return ProfileWithKey("key_code=\"-1\""); }, ExchangeStatus::kOutOfRange},
      {"a number past 64 bits",
       [] { return ProfileWithKey("key_code=\"4\" macro_value2=\"99999999999999999999999\""); },
       ExchangeStatus::kOutOfRange},
      {"2^31", [] { return ProfileWithKey("key_code=\"4\" macro_value3=\"2147483648\""); },
       ExchangeStatus::kOutOfRange},
      {"not a number", [] { return ProfileWithKey("key_code=\"12abc\""); }, ExchangeStatus::kOutOfRange},
      {"hexadecimal", [] { return ProfileWithKey("key_code=\"0x10\""); }, ExchangeStatus::kOutOfRange},
      {"an unknown function type", [] { return ProfileWithKey("key_code=\"4\" macro_type=\"13\""); },
       ExchangeStatus::kOutOfRange},
      {"a mouse button that is none",
       [] { return ProfileWithKey("key_code=\"4\" macro_type=\"5\" macro_value=\"9\""); },
       ExchangeStatus::kOutOfRange},
      {"a key beyond the key codes",
       [] { return ProfileWithKey("key_code=\"4\" macro_type=\"2\" macro_value=\"300\""); },
       ExchangeStatus::kOutOfRange},
      {"a play count of 0", [] { return ProfileWithMacro("name=\"m\" times=\"0\""); }, ExchangeStatus::kOutOfRange},
      {"two billion plays", [] { return ProfileWithMacro("name=\"m\" times=\"2000000000\""); },
       ExchangeStatus::kOutOfRange},
      {"a delay of days",
       [] { return ProfileWithMacro("name=\"m\"", "<item type=\"2\" value=\"65\" delay_time=\"300000000\"/>"); },
       ExchangeStatus::kOutOfRange},
      {"a bell in a macro name", [] { return ProfileWithMacro("name=\"a&#7;b\""); }, ExchangeStatus::kBadText},
      {"a line break in an event's name",
       [] { return ProfileWithMacro("name=\"m\"", "<item desc=\"a&#10;b\" type=\"2\" value=\"65\"/>"); },
       ExchangeStatus::kBadText},
      {"a right-to-left override in a key's text",
       [] { return ProfileWithKey("key_code=\"4\" macro_desc=\"&#x202E;exe.txt\""); }, ExchangeStatus::kBadText},
      {"a lone surrogate in a UTF-16 file",
       [] {
         // The '?' is only a marker for where the bad unit goes.
         std::u16string text = u"\uFEFF<profile><keyitems><item key_code=\"4\" layout_desc=\"a?b\"/></keyitems></profile>";
         // 0xD800 is a high surrogate with no low surrogate after it, which is not valid UTF-16.
         text[text.find(u'?')] = 0xD800;
         return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
       },
       ExchangeStatus::kBadText},
      {"a name of 300 characters",
       [] { return ProfileWithMacro("name=\"" + std::string(300, 'n') + "\""); }, ExchangeStatus::kBadText},
  };
  // One path serves every case, rewritten each time, so each read sees only that case's bytes.
  ScratchFolder scratch;
  for (const HostileCase& c : cases) {
    const fs::path path = scratch.path() / "hostile.xml";
    WriteBytes(path, c.content());
    ProfileExchangeFile file = SampleProfile();
    ExchangeResult result = file.Read(U16(path));
    // result.where is printed to show where in the file the reader stopped.
    EXPECT_EQ(result.status, c.expected) << c.what << " at " << Velum::Utf16ToUtf8(result.where);
    EXPECT_TRUE(file.keys.empty() && file.macros.empty() && file.name.empty()) << c.what << ": nothing is kept";
  }
}

// Each limit reached exactly must still be accepted: a file of exactly kFileBytes holding one
// macro of kEventsPerMacro events, nesting one level shallower than the refused case, and key code
// 255 with the int32 extremes.
TEST(ExchangeFiles, TheLimitsThemselvesAreAccepted) {
  ScratchFolder scratch;
  const std::string event = "<item desc=\"A\" type=\"2\" value=\"65\" delay_time=\"99999\"/>";
  const std::string head = "<profile><keyitems/><macroinfo name=\"m\" times=\"99\"><macroitems>";
  const std::string tail = "</macroitems></macroinfo></profile>";
  std::string body = head + Repeat(event, ExchangeLimit::kEventsPerMacro) + tail;
  // The newlines after the root pad the file to exactly kFileBytes; the subtraction needs the
  // markup to be shorter than the limit.
  body += std::string(ExchangeLimit::kFileBytes - body.size(), '\n');  // exactly 16 MB
  WriteBytes(scratch.path() / "full.xml", body);
  ProfileExchangeFile file;
  ExchangeResult result = file.Read(U16(scratch.path() / "full.xml"));
  ASSERT_TRUE(result.ok()) << Velum::Utf16ToUtf8(result.where);
  ASSERT_EQ(file.macros.size(), 1u);
  EXPECT_EQ(file.macros[0].events.size(), ExchangeLimit::kEventsPerMacro);

  WriteBytes(scratch.path() / "deep.xml", Nested(ExchangeLimit::kDepth - 1));
  // The same file object is reused, so this read must replace what the full file left in it.
  EXPECT_TRUE(file.Read(U16(scratch.path() / "deep.xml")).ok()) << "unknown elements within the depth are passed over";

  WriteBytes(scratch.path() / "ends.xml",
             ProfileWithKey("key_code=\"255\" layout_value=\"-2147483648\" macro_value2=\"2147483647\""));
  ASSERT_TRUE(file.Read(U16(scratch.path() / "ends.xml")).ok());
  // Index 1, because ProfileWithKey always puts its fixed key first.
  EXPECT_EQ(file.keys[1].layout_value, INT32_MIN);
  EXPECT_EQ(file.keys[1].macro_value2, INT32_MAX);
}

// A FIFO, a folder and a missing path must all give kUnreadable for both file kinds; the test
// would hang if a read opened the FIFO and waited for a writer.
TEST(ExchangeFiles, WhatIsNotAPlainFileIsNotReadAndDoesNotBlock) {
  ScratchFolder scratch;
  const fs::path fifo = scratch.path() / "pipe.xml";
  // mkfifo returns 0 on success; mode 0600 lets the owner read and write.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path paths[] = {fifo, scratch.path(), scratch.path() / "missing.xml"};
  for (const fs::path& path : paths) {
    ProfileExchangeFile profile;
    EXPECT_EQ(profile.Read(U16(path)).status, ExchangeStatus::kUnreadable) << path;
    MacroExchangeFile macro;
    EXPECT_EQ(macro.Read(U16(path)).status, ExchangeStatus::kUnreadable) << path;
  }
}

// A macro file needs a macro root with macroinfo and is checked against the same ranges and text
// rules as a profile; an event value of 666 passes here, while a key's macro_value of 300 is
// refused in the profile cases.
TEST(ExchangeFiles, AMacroFileNeedsItsInformationAndIsCheckedLikeAProfile) {
  ScratchFolder scratch;
  const struct {
    const char* content;
    ExchangeStatus expected;
  } cases[] = {
      {"<macro><macroitems/></macro>", ExchangeStatus::kNotExchangeFile},
      {"<profile/>", ExchangeStatus::kNotExchangeFile},
      {"<macro><macroinfo name=\"m\" type=\"4\"/></macro>", ExchangeStatus::kOutOfRange},
      {"<macro><macroinfo name=\"m\"/><macroitems><item desc=\"&#27;[2J\" type=\"2\"/></macroitems></macro>",
       ExchangeStatus::kBadText},
      {"<macro><macroinfo name=\"m\"/><macroitems><item type=\"2\" value=\"70000\"/></macroitems></macro>",
       ExchangeStatus::kOutOfRange},
      {"<macro><macroinfo name=\"m\"/><macroitems><item type=\"2\" value=\"666\"/></macroitems></macro>",
       ExchangeStatus::kOk},
  };
  for (const auto& c : cases) {
    WriteBytes(scratch.path() / "m.xml", c.content);
    MacroExchangeFile file;
    EXPECT_EQ(file.Read(U16(scratch.path() / "m.xml")).status, c.expected) << c.content;
  }
  // One event past kEventsPerMacro must give kTooMany.
  std::string many = "<macro><macroinfo name=\"m\"/><macroitems>" +
                     Repeat("<item type=\"2\" value=\"65\"/>", ExchangeLimit::kEventsPerMacro + 1) +
                     "</macroitems></macro>";
  WriteBytes(scratch.path() / "many.xml", many);
  MacroExchangeFile file;
  EXPECT_EQ(file.Read(U16(scratch.path() / "many.xml")).status, ExchangeStatus::kTooMany);
  // A refused macro file leaves no events behind in the object.
  EXPECT_TRUE(file.macro.events.empty());
}

// Three paths cannot be written: a parent folder that does not exist, a parent that is a plain
// file, and a target that is itself a folder; each must be reported as kUnreadable.
TEST(ExchangeFiles, AFileThatCannotBeWrittenIsReported) {
  ScratchFolder scratch;
  fs::create_directories(scratch.path() / "taken.xml");
  WriteBytes(scratch.path() / "plain", "a file, not a folder");
  MacroExchangeFile file;
  file.macro = SampleMacro(u"m", 0, 1);
  for (const fs::path& path : {scratch.path() / "no-such-folder" / "m.xml", scratch.path() / "plain" / "m.xml",
                               scratch.path() / "taken.xml"}) {
    EXPECT_EQ(file.Write(U16(path)).status, ExchangeStatus::kUnreadable) << path;
  }
  // The plain file used as a parent must come through the failed writes unchanged.
  EXPECT_EQ(Read(scratch.path() / "plain"), "a file, not a folder");
}

}  // namespace
}  // namespace OrvaneTest
