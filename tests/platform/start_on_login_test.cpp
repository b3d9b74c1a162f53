// The start-on-login entry: an autostart desktop file under the user's
// configuration folder, read whole, written whole, and naming the program so
// that the desktop starts exactly it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/start_on_login.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, because
// the stream yields nothing.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates missing parent folders first, so a test can plant an entry before the autostart folder
// exists. Binary mode keeps the \r\n cases byte-exact.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Splits the text on '\n' and keeps key=value pairs, split at the first '='. Lines without '=',
// such as the group header, are skipped, and a repeated key keeps its last value. For "A=1\nB=x=y"
// the result is {A: "1", B: "x=y"}. A trailing '\r' stays in the value.
std::map<std::string, std::string> Keys(const std::string& entry) {
  std::map<std::string, std::string> keys;
  size_t start = 0;
  while (start < entry.size()) {
    size_t end = entry.find('\n', start);
    std::string line = entry.substr(start, end - start);
    size_t equals = line.find('=');
    if (equals != std::string::npos) keys[line.substr(0, equals)] = line.substr(equals + 1);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return keys;
}

// What a desktop makes of an Exec value holding one quoted argument: the
// string escapes first, then the quoting, then "%%".
std::string ProgramOf(const std::string& exec) {
  std::string value;
  for (size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      char c = exec[++i];
      value += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      value += exec[i];
    }
  }
  // After unescaping, the value must be exactly one double-quoted argument. Anything else returns
  // a marker that never equals a real path, so the comparison fails with a readable message.
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return "<not one quoted argument>";
  std::string program;
  // Second pass walks inside the quotes. A backslash takes the next character literally, "%%"
  // gives one '%', any other '%' pair is a field code the desktop would expand, and a bare quote
  // would end the argument early. Example: /opt/100%%/%%f yields /opt/100%/%f.
  for (size_t i = 1; i + 1 < value.size(); ++i) {
    if (value[i] == '\\') {
      program += value[++i];
    } else if (value[i] == '%') {
      program += value[++i] == '%' ? "%" : "<field code>";
    } else if (value[i] == '"') {
      return "<unescaped quote>";
    } else {
      program += value[i];
    }
  }
  return program;
}

class StartOnLoginTest : public testing::Test {
 protected:
  // Builds the service from a name, an executable path and an installed desktop file path. The
  // installed path defaults to empty, so the entry is written from the executable.
  std::unique_ptr<StartOnLogin> Service(const std::u16string& name = u"Orvane",
                                        const std::u16string& executable = u"/opt/orvane/Orvane",
                                        const std::u16string& installed = u"") {
    return CreateStartOnLogin({name, executable, installed});
  }
  // The entry the service is expected to manage: <config>/autostart/<name>.desktop under the
  // fixture's user folders.
  fs::path Entry(const std::string& name = "Orvane") { return user.config() / "autostart" / (name + ".desktop"); }

  ScratchUserFolders user;
};

TEST_F(StartOnLoginTest, EnableWritesTheEntryAndDisableRemovesIt) {
  auto service = Service();
  EXPECT_FALSE(service->IsEnabled());
  EXPECT_TRUE(service->Disable()) << "clearing when there is nothing changes nothing";
  ASSERT_TRUE(service->Enable());
  EXPECT_TRUE(service->IsEnabled());
  auto keys = Keys(Read(Entry()));
  // rfind with position 0 can only match at the start, so this checks that the file begins with
  // the group header.
  EXPECT_EQ(Read(Entry()).rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_EQ(keys["Type"], "Application");
  EXPECT_EQ(keys["Name"], "Orvane");
  EXPECT_EQ(ProgramOf(keys["Exec"]), "/opt/orvane/Orvane");
  ASSERT_TRUE(service->Enable()) << "an entry that is there is replaced";
  ASSERT_TRUE(service->Disable());
  EXPECT_FALSE(fs::exists(Entry()));
  EXPECT_FALSE(service->IsEnabled());
  // After Disable the autostart folder must be empty, so replacing the entry left no temporary or
  // backup file.
  for (const fs::directory_entry& left : fs::directory_iterator(Entry().parent_path())) {
    ADD_FAILURE() << "left behind: " << left.path();
  }
}

// However long the program's path, the entry is read whole.
TEST_F(StartOnLoginTest, ALongEntryIsReadWhole) {
  std::u16string deep = u"/home/user";
  while (deep.size() < 600) deep += u"/a folder with a rather long name";
  auto service = Service(u"Orvane", deep + u"/Orvane");
  ASSERT_TRUE(service->Enable());
  ASSERT_GT(fs::file_size(Entry()), 600u);
  EXPECT_TRUE(service->IsEnabled());
  EXPECT_EQ(ProgramOf(Keys(Read(Entry()))["Exec"]), Velum::Utf16ToUtf8(deep) + "/Orvane");
}

TEST_F(StartOnLoginTest, TheProgramIsQuotedSoThatTheDesktopStartsExactlyIt) {
  const char16_t* paths[] = {
      u"/opt/my programs/Orvane",  u"/opt/\"quoted\"/Orvane", u"/opt/$HOME/`id`/Orvane",
      u"/opt/back\\slash/Orvane",  u"/opt/100%/%f/Orvane",   u"/opt/new\nline/Orvane",
      u"/opt/程序/Orvane",          u"/opt/'single'/Orvane",  u"/opt/semi;colon&amp/Orvane",
  };
  for (const char16_t* path : paths) {
    ASSERT_TRUE(Service(u"Orvane", path)->Enable());
    std::string entry = Read(Entry());
    EXPECT_EQ(ProgramOf(Keys(entry)["Exec"]), Velum::Utf16ToUtf8(path)) << entry;
    // The written entry has five key lines. A value whose newline was not escaped would start a
    // line of its own and change this count or the Exec value.
    EXPECT_EQ(Keys(entry).size(), 5u) << "no value spills onto a line of its own: " << entry;
  }
}

TEST_F(StartOnLoginTest, EntriesTheDesktopWouldNotStartCountAsAbsent) {
  const struct {
    const char* text;
    bool enabled;
  } cases[] = {
      {"[Desktop Entry]\nType=Application\nExec=/opt/Orvane\n", true},
      {"[Desktop Entry]\r\nExec = /opt/Orvane\r\n", true},
      {"[Desktop Entry]\nExec=/opt/Orvane\nHidden=true\n", false},
      {"[Desktop Entry]\nExec=/opt/Orvane\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nType=Application\n", false},
      {"[Other]\nExec=/opt/Orvane\n", false},
      {"[Desktop Entry]\n[Desktop Action x]\nExec=/opt/Orvane\n", false},
      {"", false},
  };
  auto service = Service();
  // Each case overwrites the same entry file, and IsEnabled gives a different answer per case, so
  // it reads the file again each time. Spaces around '=' and \r\n endings are still accepted. A
  // Hidden or autostart-disabled flag, a missing Exec, a different group, or an Exec under a later
  // group each make the entry count as absent.
  for (const auto& c : cases) {
    Write(Entry(), c.text);
    EXPECT_EQ(service->IsEnabled(), c.enabled) << c.text;
  }
  // One megabyte of anything is not an entry, and is not read into memory.
  Write(Entry(), "[Desktop Entry]\nExec=/opt/Orvane\n" + std::string(2u << 20, '#'));
  EXPECT_FALSE(service->IsEnabled());
}

TEST_F(StartOnLoginTest, TheInstalledDesktopFileIsCopiedWhenItStartsAProgram) {
  const std::string installed =
      "[Desktop Entry]\nType=Application\nName=Orvane\nIcon=orvane\nExec=/usr/lib/orvane/Orvane\n";
  // The installed file is looked for in the applications folder under the data folder, by the
  // entry name.
  Write(user.data() / "applications" / "Orvane.desktop", installed);
  ASSERT_TRUE(Service()->Enable());
  // A usable installed file is copied byte for byte, not rewritten.
  EXPECT_EQ(Read(Entry()), installed);

  // An installed file that is hidden or names no program is not copied.
  Write(user.data() / "applications" / "Orvane.desktop", "[Desktop Entry]\nExec=/x\nHidden=true\n");
  ASSERT_TRUE(Service()->Enable());
  // The hidden installed file is skipped, and the entry falls back to one built from the
  // executable path.
  EXPECT_EQ(ProgramOf(Keys(Read(Entry()))["Exec"]), "/opt/orvane/Orvane");

  // The file the installation names wins over the search.
  const fs::path named = user.root() / "elsewhere.desktop";
  Write(named, "[Desktop Entry]\nExec=/elsewhere/Orvane\n");
  ASSERT_TRUE(Service(u"Orvane", u"/opt/orvane/Orvane", Velum::Utf8ToUtf16(named.string()))->Enable());
  // With an installed path given, that file is copied, even though the search would still find the
  // applications file written earlier.
  EXPECT_EQ(Read(Entry()), Read(named));
}

TEST_F(StartOnLoginTest, WhatCannotBeWrittenIsReportedAndLeavesNothing) {
  // The autostart folder is a file.
  Write(user.config() / "autostart", "not a folder");
  auto service = Service();
  EXPECT_FALSE(service->Enable());
  EXPECT_FALSE(service->IsEnabled());
  fs::remove(user.config() / "autostart");

  // The entry's name is a folder: it can be neither written nor removed.
  fs::create_directories(Entry());
  EXPECT_FALSE(service->Enable());
  EXPECT_FALSE(service->Disable());
  EXPECT_FALSE(service->IsEnabled());
  fs::remove(Entry());

  // A name that would leave the folder names no entry at all.
  for (const char16_t* name : {u"../Orvane", u"", u"..", u"a\nb"}) {
    auto odd = Service(name);
    EXPECT_FALSE(odd->Enable());
    EXPECT_FALSE(odd->IsEnabled());
    EXPECT_TRUE(odd->Disable());
  }
  // '../Orvane' must not have produced Orvane.desktop one level above the autostart folder.
  EXPECT_FALSE(fs::exists(user.config() / "Orvane.desktop"));
  size_t left = 0;
  // Counts regular files anywhere under the config folder. Every earlier write must have failed or
  // been removed.
  for (auto it = fs::recursive_directory_iterator(user.config()); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_regular_file()) ++left;
  }
  EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace OrvaneTest
