// Orvane --simulate on the gtk backend under a private Xvfb: the main window
// shows (a screenshot is kept in build/tests/artifacts), a second start hands
// over and ends with 0, and the exit message over the socket ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/instance_channel.h"
#include "program_process.h"
#include "support/scratch_folder.h"
#include "tests/ui/host/xvfb_server.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 20s;

TEST(GuiMainWindow, ShowsOnTheDesktopHandsOverToNoSecondAndEndsOnTheExitMessage) {
  Velum::Testing::XvfbServer x;
  ASSERT_TRUE(x.Start(1280, 800)) << x.Error();
  ScratchUserFolders user;  // after the server, whose start points the runtime folder elsewhere
  ScratchFolder scratch;
  const std::map<std::string, std::string> env = {
      {"VELUM_HOST", "gtk"},
      {"XDG_CONFIG_HOME", user.config().string()},
      {"XDG_DATA_HOME", user.data().string()},
      {"XDG_RUNTIME_DIR", user.runtime().string()},
  };
  const std::string log = (scratch.path() / "orvane.log").string();
  const std::string frame = (scratch.path() / "first-frame").string();

  ProgramProcess first;
  ASSERT_TRUE(first.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, env, log, frame));
  ASSERT_TRUE(first.WaitForFirstFrame(kBound).has_value()) << "no first frame";

  // The window is mapped under its name; the screen shows it.
  std::string found;
  auto deadline = std::chrono::steady_clock::now() + kBound;
  std::optional<int> search;
  while (std::chrono::steady_clock::now() < deadline) {
    search = RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$"}, 5s, &found);
    if (search == 0) break;
  }
  ASSERT_EQ(search, 0) << "the window is not mapped";
  // Centred on 1280 x 800: the caption band at the top of the window, the
  // dark page area below; neither is the server's black.
  deadline = std::chrono::steady_clock::now() + kBound;
  while (std::chrono::steady_clock::now() < deadline && x.RootPixel(640, 40 + 300) == 0) {
    std::this_thread::sleep_for(10ms);  // the first picture reaches the server
  }
  EXPECT_NE(x.RootPixel(640, 40 + 300), 0u);
  EXPECT_NE(x.RootPixel(1244, 40 + 35), 0u) << "the close button's cross";

  std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  const std::string shot = ORVANE_BINARY_DIR "/tests/artifacts/main_window.png";
  std::filesystem::remove(shot);
  EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", shot}, 20s), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Out of sight (as a window hidden to the tray is), the first comes back
  // when a second start hands over to it.
  std::string id = found.substr(0, found.find('\n'));
  ASSERT_EQ(RunToEnd({"xdotool", "windowunmap", "--sync", id}, 5s), 0);
  ASSERT_NE(RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$"}, 5s), 0);
  ProgramProcess second;
  ASSERT_TRUE(second.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, env, log, ""));
  EXPECT_EQ(second.WaitForExit(kBound), 0);
  EXPECT_TRUE(first.Running());
  deadline = std::chrono::steady_clock::now() + kBound;
  do {
    search = RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$"}, 5s);
  } while (search != 0 && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(search, 0) << "the first window did not come forward";

  setenv("XDG_RUNTIME_DIR", user.runtime().c_str(), 1);
  ASSERT_TRUE(Orvane::SendToInstance(u"Orvane", "message 1691 0 610"));
  EXPECT_EQ(first.WaitForExit(kBound), 0);
  if (HasFailure()) {
    std::string text;
    RunToEnd({"cat", log}, 5s, &text);
    ADD_FAILURE() << "program log:\n" << text;
  }
}

}  // namespace
}  // namespace OrvaneTest
