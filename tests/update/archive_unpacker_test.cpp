// Unpacking update archives: entry names that would land outside the target
// refuse the whole archive, damaged data never counts as unpacked, and the
// executable bit of a program survives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_folder.h"
#include "ui/text.h"
#include "update/archive_unpacker.h"
#include "update/zip_writer.h"

namespace OrvaneTest {
namespace {

namespace fs = std::filesystem;
using Orvane::UnpackResult;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsExecutable(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

class Unpacking : public ::testing::Test {
 protected:
  UnpackResult Unpack(const std::vector<ZipEntry>& entries) {
    EXPECT_TRUE(WriteZip(archive_, entries));
    return Orvane::UnpackArchive(Velum::Utf8ToUtf16(archive_.string()), Velum::Utf8ToUtf16(target_.string()));
  }

  ScratchFolder scratch_;
  fs::path archive_ = scratch_.path() / "update.zip";
  fs::path target_ = scratch_.path() / "data" / "temp";  // made by the unpacking
};

TEST(EntryNames, OnlyNamesInsideTheFolderAreSafe) {
  struct Case {
    const char* name;
    const char* path;  // null: refused
  };
  const Case cases[] = {
      {"setup", "setup"},
      {"bin/tool", "bin/tool"},
      {"bin\\tool", "bin/tool"},   // a Windows separator
      {"a/./b/../c", "a/c"},       // stays inside
      {"a//b", "a/b"},
      {"docs/", "docs"},
      {"./", ""},                  // the folder itself
      {"../x", nullptr},
      {"..\\x", nullptr},
      {"a/../../x", nullptr},
      {"..", nullptr},
      {"/etc/passwd", nullptr},
      {"\\x", nullptr},
      {"C:\\x", nullptr},
      {"C:x", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> path = Orvane::SafeEntryPath(c.name);
    if (c.path == nullptr) {
      EXPECT_FALSE(path.has_value()) << c.name;
    } else {
      EXPECT_EQ(path, std::string(c.path)) << c.name;
    }
  }
}

TEST_F(Unpacking, EveryEntryLandsUnderTheFolderAndProgramsStayExecutable) {
  const std::string program = "#!/bin/sh\nexit 0\n";
  ASSERT_EQ(Unpack({{"Keyboard-Software-1.0.2", program, 0755},
                    {"docs/", "", 0755},
                    {"docs/readme.txt", "read me", 0644},
                    {"lib\\data.bin", std::string(100000, 'x'), 0600, false}}),
            UnpackResult::kUnpacked);
  EXPECT_EQ(ReadAll(target_ / "Keyboard-Software-1.0.2"), program);
  EXPECT_TRUE(IsExecutable(target_ / "Keyboard-Software-1.0.2"));
  EXPECT_EQ(ReadAll(target_ / "docs" / "readme.txt"), "read me");
  EXPECT_FALSE(IsExecutable(target_ / "docs" / "readme.txt"));
  EXPECT_EQ(ReadAll(target_ / "lib" / "data.bin"), std::string(100000, 'x'));
}

TEST_F(Unpacking, AnEntryClimbingOutRefusesTheWholeArchive) {
  for (const char* bad : {"../escaped.txt", "sub/../../escaped.txt", "/tmp/orvane-absolute-entry.txt"}) {
    fs::remove_all(target_);
    // The safe entry comes first: nothing may be written before the refusal.
    EXPECT_EQ(Unpack({{"Keyboard-Software-1.0.2", "#!/bin/sh\n", 0755}, {bad, "outside"}}),
              UnpackResult::kUnsafeName)
        << bad;
    EXPECT_FALSE(fs::exists(target_ / "Keyboard-Software-1.0.2")) << bad;
    EXPECT_FALSE(fs::exists(scratch_.path() / "data" / "escaped.txt")) << bad;
    fs::remove(archive_);
  }
  EXPECT_FALSE(fs::exists("/tmp/orvane-absolute-entry.txt"));
}

TEST_F(Unpacking, DamagedDataIsNotUnpacked) {
  // A stored entry with one byte changed: it reads whole, but its checksum fails.
  ASSERT_TRUE(WriteZip(archive_, {{"Keyboard-Software-1.0.2", std::string(4096, 'a'), 0755, false}}));
  {
    std::fstream file(archive_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(30 + 23 + 2000);  // local header, name, then into the data
    file.put('b');
  }
  EXPECT_EQ(Orvane::UnpackArchive(Velum::Utf8ToUtf16(archive_.string()), Velum::Utf8ToUtf16(target_.string())),
            UnpackResult::kBadEntry);

  // Cut short: no central directory at all.
  ASSERT_TRUE(WriteZip(archive_, {{"Keyboard-Software-1.0.2", std::string(4096, 'a'), 0755}}));
  fs::resize_file(archive_, fs::file_size(archive_) / 2);
  EXPECT_EQ(Orvane::UnpackArchive(Velum::Utf8ToUtf16(archive_.string()), Velum::Utf8ToUtf16(target_.string())),
            UnpackResult::kCannotOpen);

  // An error page instead of an archive.
  std::ofstream(archive_) << "<html>Not found</html>";
  EXPECT_EQ(Orvane::UnpackArchive(Velum::Utf8ToUtf16(archive_.string()), Velum::Utf8ToUtf16(target_.string())),
            UnpackResult::kCannotOpen);
}

TEST_F(Unpacking, AnOldLinkInTheFolderIsReplacedNotFollowed) {
  fs::create_directories(target_);
  const fs::path outside = scratch_.path() / "outside.txt";
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, target_ / "notes.txt");
  ASSERT_EQ(Unpack({{"notes.txt", "new notes"}}), UnpackResult::kUnpacked);
  EXPECT_EQ(ReadAll(outside), "keep");
  EXPECT_FALSE(fs::is_symlink(target_ / "notes.txt"));
  EXPECT_EQ(ReadAll(target_ / "notes.txt"), "new notes");
}

}  // namespace
}  // namespace OrvaneTest
