// The main window's music and screen lighting with captures the test drives:
// what runs for which page and effect, the level reports, and the stream
// frames the worker sends to the simulated keyboard.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "app/main_window_state.h"
#include "app/music_lighting.h"
#include "device/keyboard_protocol.h"
#include "platform/audio_capture.h"
#include "platform/screen_capture.h"
#include "tests/sim/sim_link_fixture.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using std::chrono::milliseconds;
using Clock = AudioSink::Clock;

// Model 101 is family A and model 201 is family B; the stream checks below expect frames only
// while the model is at most 199, so 101 streams and 201 gets level reports instead.
constexpr int32_t kFamilyA = 101;
constexpr int32_t kFamilyB = 201;
constexpr int32_t kMusicEffect = 13;
constexpr int32_t kScreenEffect = 14;
constexpr int32_t kPlainEffect = 1;

// The test calls the sink itself, as the capture thread would.
class FakeAudio final : public AudioCapture {
 public:
  // Start keeps the sink so the test can call OnTick and OnAudio itself, as the capture thread
  // would; starts counts every start, including the restart after the page is shown again.
  void Start(AudioSink& s) override {
    sink = &s;
    started = true;
    ++starts;
  }
  void Stop() override { started = false; }
  void StopAndWait() override { started = false; }
  Status GetStatus() const override { return started ? Status::kCapturing : Status::kStopped; }
  std::string SourceName() const override { return {}; }

  AudioSink* sink = nullptr;
  bool started = false;
  int starts = 0;
};

// Capture can run on a thread other than the test's, so the section and the count are kept under
// the mutex, and each capture wakes WaitForCaptures.
class FakeScreen final : public ScreenCapture {
 public:
  bool Open() override { return true; }
  const uint32_t* Capture() override {
    std::lock_guard lock(mutex);
    // Every pixel of the section gets the same value, so each LED should stream the same colour.
    section.assign(kSectionPixels, 0xFF204060);
    ++captures;
    changed.notify_all();
    return section.data();
  }
  void Close() override {}
  bool WaitForCaptures(int count) {
    std::unique_lock lock(mutex);
    // Waits at most five seconds and gives false on timeout, so the caller's ASSERT fails instead
    // of hanging.
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return captures >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<uint32_t> section;
  int captures = 0;
};

// Three keys in a 2 x 2 grid, on LEDs 0, 1 and 5.
LayoutModel SmallLayout() {
  // Cell [1][0] holds no key.
  LayoutModel layout;
  layout.row_count = 2;
  layout.col_count = 2;
  layout.key_grid[0][0] = 41;
  layout.key_grid[0][1] = 58;
  layout.key_grid[1][1] = 44;
  layout.light_index_map = {{41, 0}, {58, 1}, {44, 5}};
  return layout;
}

class MusicLightingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The catalogue goes in before the cable is plugged, and the rescan must find the keyboard
    // before any test talks to it.
    sim.AddT880Catalogue();
    keyboard = sim.PlugCable();
    ASSERT_TRUE(sim.link.Rescan().present);
    state.PublishLayout(SmallLayout());
    state.current_model = kFamilyA;
  }
  // Update reads the model and flags just set, and only then is the page's visibility given, so
  // each call leaves the captures as that page and effect call for.
  void Show(int32_t model, int32_t flags, bool seen = true) {
    state.current_model = model;
    state.lighting_flags = flags;
    lighting.Update();
    lighting.SetLightPageSeen(seen);
  }
  // Reads the streamed colour of each laid-out LED, for keys 41, 58 and 44 in that order.
  std::vector<uint32_t> Frame() {
    const SimFirmwareState s = keyboard->State();
    return {s.FrameColour(0), s.FrameColour(1), s.FrameColour(5)};
  }

  SimLink sim;
  std::shared_ptr<SimKeyboard> keyboard;
  // protocol is built on sim's link and sleeper, so sim has to be declared before it.
  KeyboardProtocol protocol{sim.link, sim.sleeper};
  MainWindowState state;
  FakeAudio audio;
  FakeScreen screen;
  int connection_mode = 0;
  // lighting is declared after everything it holds a reference to, and its lambda reads
  // connection_mode on each call, so a test can switch the connection at any time.
  MusicLighting lighting{state, audio, screen, protocol, [this] { return connection_mode; }};
};

TEST_F(MusicLightingTest, CapturesOnlyWhileTheLightPageShowsAMusicEffect) {
  const struct {
    bool seen;
    int32_t flags;
    bool audio, screen;
  } cases[] = {
      {true, kMusicLightingFlag, true, false},  {true, kScreenLightingFlag, false, true},
      {true, 0x0003, false, false},             {false, kMusicLightingFlag, false, false},
      {false, kScreenLightingFlag, false, false}, {true, kMusicLightingFlag, true, false},
  };
  // The cases run in order on one lighting object; the last repeats the first, so audio capture
  // must start again after the page was hidden, and 0x0003 starts neither capture.
  for (const auto& c : cases) {
    Show(kFamilyA, c.flags, c.seen);
    EXPECT_EQ(audio.started, c.audio) << c.seen << " " << c.flags;
    EXPECT_EQ(lighting.CapturingAudio(), c.audio);
    EXPECT_EQ(lighting.SamplingScreen(), c.screen) << c.seen << " " << c.flags;
  }
}

TEST_F(MusicLightingTest, FamilyBSendsTheLevelWithItsEffectAndColourEveryInterval) {
  state.music.effect = 2;
  state.music.colour_index = 3;
  state.music.gain = 2.0f;
  Show(kFamilyB, kMusicLightingFlag);
  ASSERT_NE(audio.sink, nullptr);
  const Clock::time_point t0{};
  // The first tick sends nothing and schedules the first report 33 ms on.
  EXPECT_EQ(audio.sink->OnTick(t0), t0 + milliseconds(33));
  std::vector<float> loud(40, -0.5f);
  // The 40 samples are 20 frames of 2 channels, each at -0.5; with a gain of 2 the report carries
  // 128.
  audio.sink->OnAudio(loud.data(), 20, 2);
  audio.sink->OnTick(t0 + milliseconds(33));
  SimFirmwareState s = keyboard->State();
  EXPECT_EQ(s.music_reports, 1);
  EXPECT_EQ(s.music_effect, 2);
  EXPECT_EQ(s.music_colour_index, 3);
  EXPECT_EQ(s.music_level, 128) << "64 times the gain";

  state.music.interval_ms = 99;
  // Changing interval_ms does not move the report already due at 66 ms; once that report is sent,
  // the next is scheduled 99 ms later, at 165.
  EXPECT_EQ(audio.sink->OnTick(t0 + milliseconds(40)), t0 + milliseconds(66)) << "the report due keeps its time";
  EXPECT_EQ(audio.sink->OnTick(t0 + milliseconds(66)), t0 + milliseconds(165));
  s = keyboard->State();
  EXPECT_EQ(s.music_reports, 2);
  EXPECT_EQ(s.music_level, 0) << "nothing heard since the last report";
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 0) << "a family B keyboard animates by itself";
}

TEST_F(MusicLightingTest, FamilyAStreamsTheAnalysersKeysToACableKeyboardWhenAKeyIsLit) {
  state.music.back_mode = 1;  // white behind silent columns
  state.music.back_brightness = 100;
  state.music.layer_version = 1;
  Show(kFamilyA, kMusicLightingFlag);
  // Before StartVisualiser this tick gives the analyser nothing, so no frame goes out.
  audio.sink->OnTick(Clock::time_point{});
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 0) << "the analyser starts with the first scan";

  lighting.StartVisualiser();
  audio.sink->OnTick(Clock::time_point{} + milliseconds(15));
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 1);
  EXPECT_EQ(Frame(), (std::vector<uint32_t>{0xFEFEFE, 0xFEFEFE, 0xFEFEFE}));

  // With connection_mode 1 nothing streams; it is set back to 0 so the later steps can stream.
  connection_mode = 1;
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 1) << "nothing streams over a wireless connection";
  connection_mode = 0;

  state.music.back_mode = 0;  // black: every key dark
  state.music.layer_version = 2;
  audio.sink->OnTick(Clock::time_point{} + milliseconds(30));
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 1) << "a dark keyboard gets no frames";

  state.music.back_mode = 2;  // red
  state.music.layer_version = 3;
  audio.sink->OnTick(Clock::time_point{} + milliseconds(45));
  // The frame from the 45 ms tick is held back while the model reads as family B, and is sent once
  // it reads as family A again.
  state.current_model = kFamilyB;
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 1) << "no stream above 199";
  state.current_model = kFamilyA;
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 2);
  EXPECT_EQ(Frame(), (std::vector<uint32_t>{0x0000FE, 0x0000FE, 0x0000FE}));
}

TEST_F(MusicLightingTest, AScreenEffectStreamsTheScreensColours) {
  Show(kFamilyA, kScreenLightingFlag);
  // Waiting for two captures gives the sampling time to finish at least one capture before
  // StreamFrame runs.
  lighting.Start();
  ASSERT_TRUE(screen.WaitForCaptures(2));
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 1);
  // Each LED gets the fill pixel 0xFF204060 with its top byte dropped and its other three bytes in
  // reverse order.
  EXPECT_EQ(Frame(), (std::vector<uint32_t>{0x604020, 0x604020, 0x604020}));
  // Shutdown runs while the fixture's fakes are still alive.
  lighting.Shutdown();
}

TEST_F(MusicLightingTest, LeavingThePageStopsTheCaptureAndTheStream) {
  Show(kFamilyA, kMusicLightingFlag);
  lighting.StartVisualiser();
  state.music.back_mode = 1;
  state.music.layer_version = 5;
  audio.sink->OnTick(Clock::time_point{});
  // Hiding the page stops the audio capture and drops what the 0 ms tick sampled.
  lighting.SetLightPageSeen(false);
  EXPECT_FALSE(audio.started);
  lighting.StreamFrame();
  EXPECT_EQ(keyboard->State().stream_frames, 0) << "what was sampled before is not streamed";
  lighting.SetLightPageSeen(true);
  EXPECT_TRUE(audio.started);
}

}  // namespace
}  // namespace OrvaneTest
