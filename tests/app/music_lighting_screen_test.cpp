// The screen lighting end to end under Xvfb: a window fills the screen in
// red, then its left half turns green, and the key colours the worker
// streams to the simulated keyboard follow. Without an X11 display the
// lighting says so and streams nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/main_window_state.h"
#include "app/music_lighting.h"
#include "app/screen_painter.h"
#include "device/keyboard_protocol.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "tests/sim/sim_link_fixture.h"
#include "ui/host/xvfb_server.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using Clock = std::chrono::steady_clock;

constexpr int kColumns = 21;  // three past the screen's 18 cells
constexpr int kRows = 6;
constexpr int kKeyRows = 5;
// The X server's colours are exact and both halves end on a cell's edge;
// the tolerance only covers rounding in the reduction.
constexpr int kTolerance = 4;

class NoAudio final : public AudioCapture {
 public:
  void Start(AudioSink&) override {}
  void Stop() override {}
  void StopAndWait() override {}
  Status GetStatus() const override { return Status::kStopped; }
  std::string SourceName() const override { return {}; }
};

// A 21 x 6 grid whose first five rows hold keys (the stream carries 110
// LEDs); key (c, r) has code 100 + 5c + r and LED 5c + r.
LayoutModel GridLayout() {
  LayoutModel layout;
  layout.row_count = kRows;
  layout.col_count = kColumns;
  for (int c = 0; c < kColumns; ++c) {
    for (int r = 0; r < kKeyRows; ++r) {
      const int led = c * kKeyRows + r;
      layout.key_grid[r][c] = static_cast<uint8_t>(100 + led);
      layout.light_index_map[100 + led] = led;
    }
  }
  return layout;
}

bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 24; shift += 8) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > kTolerance) return false;
  }
  return true;
}

class ScreenLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.AddT880Catalogue();
    keyboard = sim.PlugCable();
    ASSERT_TRUE(sim.link.Rescan().present);
    state.PublishLayout(GridLayout());
    state.current_model = 101;
    state.lighting_flags = kScreenLightingFlag;
  }
  // Streams a frame every 16 ms, as the worker does, until the keyboard's
  // frame satisfies `wanted` (or the bound passes).
  template <class Wanted>
  bool StreamUntil(Wanted wanted) {
    for (auto deadline = Clock::now() + std::chrono::seconds(5); Clock::now() < deadline;) {
      lighting->StreamFrame();
      if (keyboard->State().stream_frames > 0 && wanted(keyboard->State())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the worker's step
    }
    return false;
  }
  uint32_t Key(const SimFirmwareState& s, int c, int r) { return s.FrameColour(c * kKeyRows + r); }

  SimLink sim;
  std::shared_ptr<SimKeyboard> keyboard;
  KeyboardProtocol protocol{sim.link, sim.sleeper};
  MainWindowState state;
  NoAudio audio;
  std::unique_ptr<ScreenCapture> screen = CreateX11ScreenCapture();
  std::unique_ptr<MusicLighting> lighting;
};

TEST_F(ScreenLightingTest, TheStreamedKeyColoursFollowTheScreen) {
  Velum::Testing::XvfbServer xvfb;
  ASSERT_TRUE(xvfb.Start(1280, 800)) << xvfb.Error();
  ScreenPainter painter(1280, 800);
  ASSERT_TRUE(painter.Ok());
  painter.Fill(0, 1280, 0xFF0000);

  lighting = std::make_unique<MusicLighting>(state, audio, *screen, protocol, [] { return 0; });
  lighting->SetLightPageSeen(true);
  lighting->Start();
  constexpr uint32_t kRed = 0x0000FF, kGreen = 0x00FF00;  // 0x00BBGGRR
  EXPECT_TRUE(StreamUntil([&](const SimFirmwareState& s) {
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kKeyRows; ++r)
        if (!Near(Key(s, c, r), kRed)) return false;
    return true;
  })) << "every key red";
  EXPECT_EQ(state.music.screen_access, 1);

  painter.Fill(0, 640, 0x00FF00);
  EXPECT_TRUE(StreamUntil([&](const SimFirmwareState& s) {
    for (int c = 0; c < kColumns; ++c)
      for (int r = 0; r < kKeyRows; ++r)
        if (!Near(Key(s, c, r), c < 9 ? kGreen : kRed)) return false;
    return true;
  })) << "the left nine columns green, the rest (and the three past the cells) red";
  lighting->Shutdown();
}

TEST_F(ScreenLightingTest, WithoutAnX11DisplayItSaysSoAndStreamsNothing) {
  const char* display = getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
  lighting = std::make_unique<MusicLighting>(state, audio, *screen, protocol, [] { return 0; });
  lighting->SetLightPageSeen(true);
  lighting->Start();
  for (auto deadline = Clock::now() + std::chrono::seconds(5);
       state.music.screen_access == 0 && Clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polling the sampler's answer
  }
  EXPECT_EQ(state.music.screen_access, -1);
  for (int step = 0; step < 10; ++step) lighting->StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 0);
  lighting->Shutdown();
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace OrvaneTest
