// The whole main window with captures the test watches: the music and screen
// lighting run only while the user sees the light page with such an effect,
// never with the window in the tray or another page shown.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "app/main_window_state.h"
#include "e2e/main_window_fixture.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "store/light_store.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;

constexpr int32_t kMusicMode = 13;   // the T880 layout's music effect
constexpr int32_t kScreenMode = 14;  // and its screen effect
constexpr int32_t kPlainMode = 1;

class WatchedAudio final : public AudioCapture {
 public:
  void Start(AudioSink&) override { running = true; }
  void Stop() override { running = false; }
  void StopAndWait() override { running = false; }
  Status GetStatus() const override { return running ? Status::kCapturing : Status::kStopped; }
  std::string SourceName() const override { return {}; }
  std::atomic<bool> running{false};
};

class WatchedScreen final : public ScreenCapture {
 public:
  bool Open() override {
    opened = true;
    return true;
  }
  const uint32_t* Capture() override {
    ++captures;
    return section.data();
  }
  void Close() override { opened = false; }
  std::atomic<bool> opened{false};
  std::atomic<int> captures{0};
  std::vector<uint32_t> section = std::vector<uint32_t>(kSectionPixels, 0xFF808080);
};

class MusicWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    audio = &watched_audio;
    screen = &watched_screen;
  }
  // As the light page chooses an effect: stored as the selected one, then made current.
  void Choose(int32_t mode) {
    ASSERT_TRUE(SelectLightMode(1, mode));
    window->SetCurrentLightingMode(mode);
  }
  bool Capturing(bool wanted) { return PumpUntil([&] { return watched_audio.running == wanted; }); }
  bool Sampling(bool wanted) {
    const int from = watched_screen.captures;
    return PumpUntil([&] {
      return wanted ? watched_screen.captures > from + 2 : !watched_screen.opened;
    });
  }

  WatchedAudio watched_audio;
  WatchedScreen watched_screen;
};

TEST_F(MusicWindow, TheLightingRunsOnlyWhileTheLightPageShowsItsEffect) {
  Open();
  EXPECT_FALSE(watched_audio.running);
  window->SelectPage(Page::kLight);
  Choose(kMusicMode);
  EXPECT_TRUE(Capturing(true));
  Choose(kPlainMode);
  EXPECT_TRUE(Capturing(false));
  Choose(kMusicMode);
  EXPECT_TRUE(Capturing(true));

  window->ShowWindow(Velum::SW_HIDE);  // in the tray
  EXPECT_TRUE(Capturing(false));
  window->ShowWindow(Velum::SW_SHOW);
  EXPECT_TRUE(Capturing(true));
  window->SelectPage(Page::kCustomKey);
  EXPECT_TRUE(Capturing(false));

  Choose(kScreenMode);
  EXPECT_FALSE(watched_screen.opened) << "not while another page shows";
  window->SelectPage(Page::kLight);
  EXPECT_TRUE(Sampling(true));
  EXPECT_FALSE(watched_audio.running);
  window->ShowWindow(Velum::SW_HIDE);
  EXPECT_TRUE(Sampling(false));
  const int captured = watched_screen.captures;
  EXPECT_TRUE(Settle());
  EXPECT_EQ(watched_screen.captures, captured) << "nothing is sampled in the tray";
}

}  // namespace
}  // namespace OrvaneTest
