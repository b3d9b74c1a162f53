// Where an installed program finds its files, its desktop entry and the
// autostart entry made from it, and the modes of the user's private files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/instance_channel.h"
#include "platform/settings_store.h"
#include "platform/start_on_login.h"
#include "platform/system_folders.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

namespace fs = std::filesystem;

// The platform functions take UTF-16 paths, so each path is converted through UTF-8.
std::u16string U16(const fs::path& path) { return Velum::Utf8ToUtf16(path.string()); }

// Parent folders are made first so one call lays out a whole tree; the stream closes at the end of
// the statement, so the file is complete before the next check.
void Touch(const fs::path& path, const std::string& text = "") {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only permission bits are kept, so file type bits do not upset comparisons with 0700 or 0600; a
// failed stat gives 0, which none of the expected modes equals.
mode_t ModeOf(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A config.xml beside the executable marks the build tree; otherwise prefix/share/orvane is used
// when it holds one.
TEST(ProgramFiles, TheBuildTreeKeepsThemBesideTheProgramAnInstallationInItsShareFolder) {
  ScratchFolder root;
  fs::path build = root.path() / "build" / "bin";
  Touch(build / "config.xml");
  EXPECT_EQ(Orvane::ProgramFilesFolderFor(U16(build)), U16(build));

  fs::path bin = root.path() / "prefix" / "bin";
  fs::create_directories(bin);
  Touch(root.path() / "prefix" / "share" / "orvane" / "config.xml");
  EXPECT_EQ(Orvane::ProgramFilesFolderFor(U16(bin)), U16(root.path() / "prefix" / "share" / "orvane"));

  // Neither: the executable's folder, whose missing files are reported as such.
  fs::path bare = root.path() / "bare" / "bin";
  fs::create_directories(bare);
  EXPECT_EQ(Orvane::ProgramFilesFolderFor(U16(bare)), U16(bare));
}

TEST(StartOnLogin, TheAutostartEntryIsTheProgramsOwnDesktopFileUnderTheApplicationsName) {
  ScratchUserFolders user;
  ScratchFolder root;
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Orvane\nExec=/opt/x/bin/Orvane\n";
  fs::path files = root.path() / "prefix" / "share" / "orvane";
  fs::create_directories(files);
  std::u16string folder = U16(files) + u"/";
  // With no desktop entry anywhere the result is empty.
  EXPECT_EQ(Orvane::DesktopEntryFile(folder), u"");

  // The build tree's entry in the program folder, the installed one beside the share folder.
  Touch(files / "Orvane.desktop", entry + "X-Tree=build\n");
  EXPECT_EQ(Orvane::DesktopEntryFile(folder), U16(files / "Orvane.desktop"));
  fs::path installed = root.path() / "prefix" / "share" / "applications" / "Orvane.desktop";
  Touch(installed, entry);
  // Once both exist, the installed entry wins over the build tree's.
  EXPECT_EQ(Orvane::DesktopEntryFile(folder), U16(installed));
  EXPECT_EQ(Orvane::DesktopEntryFile(U16(files)), U16(installed)) << "with or without the trailing separator";

  // The given name names the autostart file; the written text equals the installed entry, keeping
  // its own Exec line and not the path passed here.
  auto named = Orvane::CreateStartOnLogin({u"Brindle Center", u"/elsewhere/Orvane", Orvane::DesktopEntryFile(folder)});
  EXPECT_FALSE(named->IsEnabled());
  ASSERT_TRUE(named->Enable());
  EXPECT_TRUE(named->IsEnabled());
  fs::path written = user.config() / "autostart" / "Brindle Center.desktop";
  EXPECT_EQ(ReadText(written), entry);
  ASSERT_TRUE(named->Disable());
  EXPECT_FALSE(fs::exists(written));
}

TEST(PrivateFiles, TheSettingsTheDataFolderAndTheInstanceSocketArePrivateWhateverTheMask) {
  ScratchUserFolders user;
  // A zero mask means the modes checked below come from the code itself and not from the mask.
  mode_t mask = umask(0);
  auto settings = Orvane::CreateUserSettingsStore();
  bool created = settings->Create(u"SOFTWARE\\Orvane");
  bool written = settings->Write(u"SOFTWARE\\Orvane", u"LCID", u"1033");
  bool folder = Orvane::CreateOneFolder(U16(user.data() / "Orvane Files"));
  bool running = false;
  auto channel = Orvane::AcquireInstance(u"Orvane", &running);
  // Restored before any assert, since a failing ASSERT would return and leave the mask at zero.
  umask(mask);

  ASSERT_TRUE(created && written && folder);
  EXPECT_EQ(ModeOf(user.config() / "Orvane"), 0700u);
  EXPECT_EQ(ModeOf(user.config() / "Orvane" / "settings"), 0600u);
  EXPECT_EQ(ModeOf(user.data() / "Orvane Files"), 0700u);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(ModeOf(user.runtime() / "orvane-instance-Orvane.socket"), 0600u);
  EXPECT_EQ(ModeOf(user.runtime() / "orvane-instance-Orvane.lock"), 0600u);
}

}  // namespace
}  // namespace OrvaneTest
