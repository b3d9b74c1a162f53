// Orvane --simulate on the gtk backend under a private Xvfb: the settings
// page's language list switches the running program to Chinese and to
// Portuguese with real clicks; each switch is stored and changes what the
// screen shows at once. Screenshots are kept in build/artefacts.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/instance_channel.h"
#include "program_process.h"
#include "support/scratch_folder.h"
#include "tests/ui/host/xvfb_server.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 20s;

// Where things are on the screen: the 1280 x 720 window is centred on the
// 1280 x 800 screen, 40 pixels down; the settings page lays out its controls
// from the page area's corner (80, 50).
constexpr int kTop = 40;
constexpr int kConfigTabX = 40, kConfigTabY = kTop + 720 - 71;
constexpr int kComboX = 330, kComboY = kTop + 531;
constexpr int kRowX = 234, kFirstRowY = kTop + 552 + 6 + 15;  // the drop-down opens 2 pixels under the box
constexpr int kRowHeight = 30;
// The panel with the captions and buttons of the page.
constexpr int kPanelLeft = 140, kPanelTop = kTop + 430, kPanelWidth = 1080, kPanelHeight = 230;

std::vector<uint32_t> Region(const std::string& display, int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  ::Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr) return pixels;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, width, height, AllPlanes, ZPixmap);
  if (image != nullptr) {
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, i, j)) & 0xFFFFFF);
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return pixels;
}

bool Visible(const std::string& name) {
  return RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, 5s) == 0;
}

template <class Done>
bool Within(std::chrono::milliseconds bound, Done done) {
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);  // polling the other process's screen, with a bound
  }
  return done();
}

class GuiSettings : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.Start(1280, 800)) << x.Error();
    user = std::make_unique<ScratchUserFolders>();  // after the server, which points the runtime folder elsewhere
    env = {{"VELUM_HOST", "gtk"},
           {"LANGUAGE", "en_US"},
           {"XDG_CONFIG_HOME", user->config().string()},
           {"XDG_DATA_HOME", user->data().string()},
           {"XDG_RUNTIME_DIR", user->runtime().string()}};
    log = (scratch.path() / "orvane.log").string();
    ASSERT_TRUE(program.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, env, log, (scratch.path() / "frame").string()));
    ASSERT_TRUE(program.WaitForFirstFrame(kBound).has_value()) << "no first frame";
    ASSERT_TRUE(Within(kBound, [] { return Visible("Orvane"); })) << "the window is not mapped";
  }
  void TearDown() override {
    setenv("XDG_RUNTIME_DIR", user->runtime().c_str(), 1);
    Orvane::SendToInstance(u"Orvane", "message 1691 0 610");
    EXPECT_EQ(program.WaitForExit(kBound), 0);
    if (HasFailure()) {
      std::ifstream in(log);
      std::stringstream text;
      text << in.rdbuf();
      ADD_FAILURE() << "program log:\n" << text.str();
    }
  }

  void Click(int sx, int sy) { ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(sx), std::to_string(sy), "click", "1"})); }
  std::string StoredLanguage() {
    std::ifstream in(user->config() / "Orvane" / "settings");
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("LCID=", 0) == 0) return line.substr(5);
    }
    return "";
  }
  std::vector<uint32_t> Panel() { return Region(x.Display(), kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight); }
  // The panel once it stopped changing.
  std::vector<uint32_t> SettledPanel() {
    std::vector<uint32_t> last = Panel();
    Within(kBound, [&] {
      std::vector<uint32_t> now = Panel();
      bool same = now == last;
      last = std::move(now);
      return same;
    });
    return last;
  }
  // Opens the language list (showing the settings page first, as often as it
  // takes the program to find the keyboard) and picks row `row`.
  void PickRow(int row) {
    ASSERT_TRUE(Within(kBound, [&] {
      // A press that found the tab bar still hidden began a drag of the
      // window; Escape ends it.
      x.Xdotool({"key", "Escape"});
      Click(kConfigTabX, kConfigTabY);
      Click(kComboX, kComboY);
      return Within(2s, [] { return Visible("ComboWnd"); });
    })) << "the language list does not open";
    Click(kRowX, kFirstRowY + row * kRowHeight);
    ASSERT_TRUE(Within(kBound, [] { return !Visible("ComboWnd"); }));
  }
  void Screenshot(const std::string& name) {
    std::filesystem::create_directories(ORVANE_BINARY_DIR "/artefacts");
    const std::string shot = ORVANE_BINARY_DIR "/artefacts/" + name;
    std::filesystem::remove(shot);
    EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", shot}, 20s), 0);
    EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
  }

  Velum::Testing::XvfbServer x;
  std::unique_ptr<ScratchUserFolders> user;
  ScratchFolder scratch;
  std::map<std::string, std::string> env;
  std::string log;
  ProgramProcess program;
};

TEST_F(GuiSettings, TheLanguageListSwitchesTheRunningProgramToChineseAndToPortuguese) {
  // Rows in the list's order: English, Português (Brasil), 简体中文.
  PickRow(0);
  ASSERT_TRUE(Within(kBound, [&] { return StoredLanguage() == "1033"; }));
  const std::vector<uint32_t> english = SettledPanel();
  Screenshot("config_page_1033.png");

  PickRow(2);
  ASSERT_TRUE(Within(kBound, [&] { return StoredLanguage() == "2052"; }));
  ASSERT_TRUE(Within(kBound, [&] { return Panel() != english; })) << "the page still shows English";
  const std::vector<uint32_t> chinese = SettledPanel();
  Screenshot("config_page_2052.png");

  PickRow(1);
  ASSERT_TRUE(Within(kBound, [&] { return StoredLanguage() == "1046"; }));
  ASSERT_TRUE(Within(kBound, [&] { return Panel() != chinese; })) << "the page still shows Chinese";
  const std::vector<uint32_t> portuguese = SettledPanel();
  EXPECT_NE(portuguese, english);
  Screenshot("config_page_1046.png");
}

}  // namespace
}  // namespace OrvaneTest
