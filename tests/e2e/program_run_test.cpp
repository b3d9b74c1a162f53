// The real Orvane binary with --simulate on the headless window system, in
// scratch user folders: the exit message ends it with code 0, a second start
// hands over and ends with 0, and closing the window normally ends with 1.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "app/main_window_parts.h"
#include "app/main_window_run.h"
#include "app/outside_message.h"
#include "app/program.h"
#include "platform/instance_channel.h"
#include "program_process.h"
#include "support/scratch_folder.h"
#include "ui/host/window_system.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 10s;

class ProgramRun : public testing::Test {
 protected:
  std::map<std::string, std::string> Env() {
    return {{"VELUM_HOST", "headless"},
            {"XDG_CONFIG_HOME", user.config().string()},
            {"XDG_DATA_HOME", user.data().string()},
            {"XDG_RUNTIME_DIR", user.runtime().string()}};
  }
  bool StartFirst() {
    if (!first.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, Env(), log(), frame())) return false;
    return first.WaitForFirstFrame(kBound).has_value();
  }
  std::string log() { return (scratch.path() / "orvane.log").string(); }
  std::string frame() { return (scratch.path() / "first-frame").string(); }

  ScratchUserFolders user;  // also this process's environment, for SendToInstance
  ScratchFolder scratch;
  ProgramProcess first;
};

TEST_F(ProgramRun, TheExitMessageEndsTheSimulatedProgramWithCodeZero) {
  ASSERT_TRUE(StartFirst());
  EXPECT_TRUE(first.Running());
  ASSERT_TRUE(Orvane::SendToInstance(u"Orvane", "message 1691 0 610"));
  EXPECT_EQ(first.WaitForExit(kBound), 0);
}

TEST_F(ProgramRun, ASecondStartHandsOverAndEndsWithCodeZero) {
  ASSERT_TRUE(StartFirst());
  ProgramProcess second;
  ASSERT_TRUE(second.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, Env(), log(), ""));
  EXPECT_EQ(second.WaitForExit(kBound), 0);
  EXPECT_TRUE(first.Running()) << "the first instance carries on";
  // An exit message with another code is refused and changes nothing.
  EXPECT_FALSE(Orvane::SendToInstance(u"Orvane", "message 1691 0 611"));
  EXPECT_TRUE(first.Running());
  ASSERT_TRUE(Orvane::SendToInstance(u"Orvane", "message 1691 0 610"));
  EXPECT_EQ(first.WaitForExit(kBound), 0);
}

// In this process: the window closed by the system (not an exit path) ends
// the run with code 1.
TEST_F(ProgramRun, ClosingTheWindowOtherwiseEndsWithCodeOne) {
  setenv("VELUM_HOST", "headless", 1);
  // This thread is the window thread; the closer only looks and posts.
  ASSERT_TRUE(Velum::InitWindowSystem("headless"));
  std::thread closer([] {
    Velum::HWND main = nullptr;
    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (std::chrono::steady_clock::now() < deadline) {
      main = Velum::FindWindow(u"VelumClient", u"Orvane");
      if (main != nullptr && Velum::IsWindowVisible(main)) break;
      std::this_thread::sleep_for(5ms);  // looking for the window, from outside its thread
    }
    if (main != nullptr) Velum::PostMessage(main, Velum::WM_CLOSE, 0, 0);
  });
  int code = Orvane::RunProgram({"--simulate"});
  closer.join();
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace OrvaneTest
