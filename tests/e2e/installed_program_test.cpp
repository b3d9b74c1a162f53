// The program as `cmake --install` lays it out in a prefix of the test's own:
// the installed binary starts headless with the simulator and reads its files
// from the share folder; its private files keep private modes; the desktop
// entry, the icons and the udev rules are what desktops and udev expect.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "files/xml_document.h"
#include "platform/instance_channel.h"
#include "platform/start_on_login.h"
#include "program_process.h"
#include "support/scratch_folder.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Time limits: one for the single `cmake --install` run, the other for each program run and each
// tool call.
constexpr auto kInstallBound = 120s;
constexpr auto kBound = 15s;
// Each size n is expected as an n-by-n PNG under share/icons/hicolor/nxn/apps.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// assertions below then reject.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps the permission bits (07777) and drops the file type, so a directory compares equal to
// 0700; a failed stat gives 0, which matches no expected mode.
mode_t ModeOf(const fs::path& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The width and height a PNG file declares (its IHDR chunk).
std::pair<int, int> PngSize(const fs::path& path) {
  // After the 8-byte signature ("PNG" at bytes 1 to 3) come the first chunk's 4-byte length and
  // its type at 12, then width at 16 and height at 20; anything shorter than 24 bytes or not
  // shaped so gives {0, 0}.
  std::string data = ReadText(path);
  if (data.size() < 24 || data.compare(1, 3, "PNG") != 0 || data.compare(12, 4, "IHDR") != 0) return {0, 0};
  // Big-endian: bytes 00 00 01 00 make 256.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(data[at]) << 24) | (static_cast<unsigned char>(data[at + 1]) << 16) |
           (static_cast<unsigned char>(data[at + 2]) << 8) | static_cast<unsigned char>(data[at + 3]);
  };
  return {be32(16), be32(20)};
}

class InstalledProgram : public testing::Test {
 protected:
  // One installation for the suite: installing is the slow part.
  static void SetUpTestSuite() {
    // Static state outlives each test, so the scratch root and the output live on the heap until
    // TearDownTestSuite.
    root_ = new ScratchFolder;
    std::string output;
    install_code_ = RunToEnd({ORVANE_CMAKE_COMMAND, "--install", ORVANE_BINARY_DIR, "--prefix", Prefix().string()},
                             kInstallBound, &output);
    // Kept so that every test's SetUp can print the installer's output when the install failed.
    install_output_ = new std::string(output);
  }
  static void TearDownTestSuite() {
    delete install_output_;
    delete root_;
  }
  // Fails every test of the suite on a failed install; an empty install_code_ is not equal to 0
  // either.
  void SetUp() override { ASSERT_EQ(install_code_, 0) << *install_output_; }

  // These paths hang off root_, so they are valid only between SetUpTestSuite and
  // TearDownTestSuite.
  static fs::path Prefix() { return root_->path() / "prefix"; }
  static fs::path Files() { return Prefix() / "share" / "orvane"; }
  static fs::path DesktopEntry() { return Prefix() / "share" / "applications" / "Orvane.desktop"; }

  static ScratchFolder* root_;
  static std::optional<int> install_code_;
  static std::string* install_output_;
};

ScratchFolder* InstalledProgram::root_ = nullptr;
std::optional<int> InstalledProgram::install_code_;
std::string* InstalledProgram::install_output_ = nullptr;

TEST_F(InstalledProgram, StartsFromThePrefixWithItsSharedFilesAndKeepsItsFilesPrivate) {
  // The binary stands alone in bin/: the toolkit comes through its run path.
  std::set<std::string> in_bin;
  for (const auto& entry : fs::directory_iterator(Prefix() / "bin")) in_bin.insert(entry.path().filename());
  // Exactly one entry, the binary itself.
  EXPECT_EQ(in_bin, std::set<std::string>{"Orvane"});
  // Either library layout is accepted, with or without the multiarch folder.
  EXPECT_TRUE(fs::exists(Prefix() / "lib" / "orvane" / "libvelum.so") ||
              fs::exists(Prefix() / "lib" / "x86_64-linux-gnu" / "orvane" / "libvelum.so"));
  // A name of its own in the installed catalogue shows that the program read it.
  fs::path config = Files() / "config.xml";
  std::string text = ReadText(config);
  // The new name is expected to show up in the user folders and the socket name below; the ASSERT
  // catches a catalogue where the pattern did not match.
  text = std::regex_replace(text, std::regex("<software name=\"Orvane\""), "<software name=\"OrvaneInstalled\"");
  ASSERT_NE(text.find("OrvaneInstalled"), std::string::npos);
  // This edits the installation shared by the suite, so later tests read the renamed catalogue.
  std::ofstream(config, std::ios::trunc) << text;

  ScratchUserFolders user;
  ScratchFolder scratch;
  ProgramProcess program;
  // The most open mask: the private modes must not come from it.
  mode_t mask = umask(0);
  // An empty LD_LIBRARY_PATH keeps the build tree's libraries out of reach.
  bool started = program.Start((Prefix() / "bin").string(), {"--simulate"},
                               {{"VELUM_HOST", "headless"},
                                {"XDG_CONFIG_HOME", user.config().string()},
                                {"XDG_DATA_HOME", user.data().string()},
                                {"XDG_RUNTIME_DIR", user.runtime().string()},
                                {"LD_LIBRARY_PATH", ""}},
                               (scratch.path() / "orvane.log").string(), (scratch.path() / "first-frame").string());
  umask(mask);
  ASSERT_TRUE(started);
  ASSERT_TRUE(program.WaitForFirstFrame(kBound).has_value()) << ReadText(scratch.path() / "orvane.log");

  // With mask 0, these modes can only come from the program setting them itself.
  EXPECT_EQ(ModeOf(user.config() / "OrvaneInstalled"), 0700u);
  EXPECT_EQ(ModeOf(user.config() / "OrvaneInstalled" / "settings"), 0600u);
  EXPECT_EQ(ModeOf(user.data() / "OrvaneInstalled Files"), 0700u);
  EXPECT_EQ(ModeOf(user.data() / "OrvaneInstalled Files" / "db"), 0700u);
  fs::path socket = user.runtime() / "orvane-instance-OrvaneInstalled.socket";
  EXPECT_TRUE(fs::is_socket(socket));
  EXPECT_EQ(ModeOf(socket), 0600u);

  // The program is expected to exit with code 0 once it receives this message through its instance
  // socket.
  ASSERT_TRUE(Orvane::SendToInstance(u"OrvaneInstalled", "message 1691 0 610"));
  EXPECT_EQ(program.WaitForExit(kBound), 0);
}

TEST_F(InstalledProgram, TheDesktopEntryIsValidAndStartsTheInstalledBinaryWithItsIcon) {
  std::string output;
  EXPECT_EQ(RunToEnd({"desktop-file-validate", DesktopEntry().string()}, kBound, &output), 0) << output;
  EXPECT_EQ(output, "") << "no warnings either";
  std::string entry = ReadText(DesktopEntry());
  // Newlines on both sides make this a whole line with the absolute installed path.
  EXPECT_NE(entry.find("\nExec=" + (Prefix() / "bin" / "Orvane").string() + "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("\nIcon=Orvane\n"), std::string::npos) << entry;
  for (int size : kIconSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    fs::path icon = Prefix() / "share" / "icons" / "hicolor" / folder / "apps" / "Orvane.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }

  // The autostart entry is the same entry, under the application's name.
  ScratchUserFolders user;
  std::u16string files = Velum::Utf8ToUtf16(Files().string() + "/");
  // The executable path given here differs from the installed one, yet the written file must equal
  // the installed entry byte for byte.
  auto autostart = Orvane::CreateStartOnLogin({u"Orvane", u"/elsewhere/Orvane", Orvane::DesktopEntryFile(files)});
  ASSERT_TRUE(autostart->Enable());
  fs::path written = user.config() / "autostart" / "Orvane.desktop";
  EXPECT_EQ(ReadText(written), entry);
  EXPECT_EQ(RunToEnd({"desktop-file-validate", written.string()}, kBound, &output), 0) << output;
}

// The rules the driver set-up installs: one a catalogued keyboard, for the
// user at the seat, and the virtual-device node; nothing open to everyone.
TEST_F(InstalledProgram, TheUdevRulesGrantEachCatalogueModeAndTheVirtualDeviceToTheSeatUser) {
  fs::path rules_file = Files() / "driver" / "70-orvane-vhidev.rules";
  std::string rules = ReadText(rules_file);
  ASSERT_FALSE(rules.empty());
  // The installed rules must be the source folder's copy unchanged.
  EXPECT_EQ(rules, ReadText(fs::path(ORVANE_PROGRAM_DIR) / "driver" / "70-orvane-vhidev.rules"));

  // A set, so a vid/pid pair listed under two keyboards counts once.
  std::set<std::pair<std::string, std::string>> modes;
  Orvane::XmlDocument doc;
  ASSERT_TRUE(doc.LoadFile(Velum::Utf8ToUtf16((Files() / "config.xml").string())));
  // Walks config, then device.info, then each keyboard and each of its mode elements.
  ASSERT_TRUE(doc.FindElement(u"config") && doc.IntoElement() && doc.FindElement(u"device.info"));
  doc.IntoElement();
  while (doc.FindElement(u"keyboard")) {
    doc.IntoElement();
    while (doc.FindElement(u"mode")) {
      auto id = [&](const char16_t* name) {
        char hex[8];
        // Lower-case hex padded to four digits, as the rules write it: a parsed 0x1A2B gives
        // "1a2b".
        snprintf(hex, sizeof hex, "%04llx", Velum::ParseHex(doc.GetAttribute(name)));
        return std::string(hex);
      };
      modes.insert({id(u"vid"), id(u"pid")});
    }
    // Back to the device.info level before looking for the next keyboard.
    doc.OutOfElement();
  }
  ASSERT_FALSE(modes.empty());

  // Each line: comma-separated KEY{attr}<op>"value" pairs.
  const std::string pair = R"re(\s*[A-Z_]+(\{[^}]*\})?(==|!=|\+=|-=|:=|=)"[^"]*"\s*)re";
  const std::regex udev_line(pair + "(," + pair + ")*");
  // Groups 1 and 2 capture vendor and product, to match them against the catalogue's pairs.
  const std::regex keyboard_rule(R"re(SUBSYSTEM=="hidraw\|input", ATTRS\{idVendor\}=="([0-9a-f]{4})", )re"
                                 R"re(ATTRS\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess")re");
  std::map<std::pair<std::string, std::string>, int> rules_per_mode;
  int uinput_rules = 0;
  std::istringstream lines(rules);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    EXPECT_TRUE(std::regex_match(line, udev_line)) << "not udev's syntax: " << line;
    // Any MODE text at all fails the line, so access goes only through the uaccess tag.
    EXPECT_EQ(line.find("MODE"), std::string::npos) << "access goes to the seat's user, not by mode: " << line;
    EXPECT_NE(line.find("TAG+=\"uaccess\""), std::string::npos) << line;
    std::smatch m;
    if (std::regex_match(line, m, keyboard_rule)) {
      // Counted per pair, so a duplicated rule gives 2 and fails the comparison below.
      ++rules_per_mode[{m[1], m[2]}];
    } else if (line.find("KERNEL==\"uinput\"") != std::string::npos) {
      ++uinput_rules;
    } else {
      ADD_FAILURE() << "a rule for neither a catalogued keyboard nor the virtual device: " << line;
    }
  }
  EXPECT_EQ(uinput_rules, 1);
  std::map<std::pair<std::string, std::string>, int> expected;
  for (const auto& mode : modes) expected[mode] = 1;
  // Exactly one rule per catalogued pair, with no missing and no extra pairs.
  EXPECT_EQ(rules_per_mode, expected);

  // udev's own check, where this system's udevadm has it.
  std::string output;
  // Skipped with a printed note, not failed, when udevadm or its verify command is absent.
  if (RunToEnd({"udevadm", "--version"}, kBound, &output) != 0) {
    printf("udevadm verify skipped: no udevadm on this system\n");
  } else if (RunToEnd({"udevadm", "verify", "--help"}, kBound, &output) != 0) {
    printf("udevadm verify skipped: this udevadm has no verify command (it came with systemd 253)\n");
  } else {
    EXPECT_EQ(RunToEnd({"udevadm", "verify", rules_file.string()}, kBound, &output), 0) << output;
  }
}

}  // namespace
}  // namespace OrvaneTest
