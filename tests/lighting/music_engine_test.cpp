// When the music lighting's parts run and what they report: the level sender
// and the analyser's frames under a clock the test moves.
#include <gtest/gtest.h>

#include <vector>

#include "lighting/lighting_test_support.h"
#include "lighting/music_engine.h"
#include "lighting/music_level_sender.h"

namespace OrvaneTest {
namespace {

using Orvane::MusicEngine;
using Orvane::MusicEngineConfig;
using Orvane::MusicLevelSender;
using std::chrono::milliseconds;
using Clock = MusicEngine::Clock;

// Records each level report in order and counts drawn canvases, so tests can check what ran and
// when.
class RecordingOutput final : public Orvane::MusicEngineOutput {
 public:
  void LevelReport(uint8_t level) override { levels.push_back(level); }
  void CanvasDrawn(const Orvane::MusicCanvas&) override { ++canvases; }
  std::vector<int> levels;
  int canvases = 0;
};

// Turns a brace list into a vector for the case table.
std::vector<float> Samples(std::initializer_list<float> values) { return values; }

TEST(MusicLevelSender, TheLevelIsTheTenthLastSampleShiftedAndScaled) {
  const struct {
    std::vector<float> block;
    double gain;
    int level;
    const char* what;
  } cases[] = {
      {std::vector<float>(20, -1.0f), 1.0, 128, "-32768 gives 128"},
      {std::vector<float>(20, 1.0f), 1.0, 127, "32767 (clamped) gives 127"},
      {std::vector<float>(20, -1.0f), 4.0, 255, "gain 4 caps at 255"},
      {std::vector<float>(20, 0.25f), 4.0, 128, "level 32 x 4"},
      {std::vector<float>(20, 0.25f), 0.5, 16, "gain 0.5"},
      {Samples({0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1.0, 64, "index count - 10 of ten"},
      {Samples({0.9f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 1.0, 64, "not the first, the tenth from the end"},
      {std::vector<float>(20, 0.001f), 1.0, 0, "below one step of 256"},
  };
  // Uses a fresh sender per case. The expected levels scale a sample to 16 bits and divide by 256.
  // For example, 0.25 becomes 8192, giving 32, and gain 4 makes it 128. The sign is dropped, so
  // -1.0 gives 32768 / 256 = 128.
  for (const auto& c : cases) {
    MusicLevelSender sender;
    sender.OnSamples(c.block.data(), c.block.size());
    EXPECT_EQ(sender.TakeLevel(c.gain), c.level) << c.what;
  }
}

// The short block of 3 puts the tenth-last sample 7 places back, inside the loud block of 12.
// After Reset, only the 3 silent samples are known.
TEST(MusicLevelSender, NothingNewGivesZeroAndAShortBlockReachesBackIntoTheLastOne) {
  MusicLevelSender sender;
  std::vector<float> loud(12, -0.5f);
  sender.OnSamples(loud.data(), loud.size());
  EXPECT_EQ(sender.TakeLevel(1.0), 64);
  EXPECT_EQ(sender.TakeLevel(1.0), 0) << "no samples since the last report";
  std::vector<float> short_block(3, 0.0f);
  sender.OnSamples(short_block.data(), short_block.size());
  EXPECT_EQ(sender.TakeLevel(1.0), 64) << "the tenth-last sample heard is still a loud one";
  sender.Reset();
  sender.OnSamples(short_block.data(), short_block.size());
  EXPECT_EQ(sender.TakeLevel(1.0), 0) << "fewer than ten samples heard in all";
}

TEST(MusicEngine, LevelsComeEveryIntervalFromTheMomentTheyStart) {
  RecordingOutput out;
  MusicEngine engine(out);
  const Clock::time_point t0{};
  // OnTick returns when it next wants to be called; the maximum time point means nothing is
  // scheduled.
  EXPECT_EQ(engine.OnTick(t0), Clock::time_point::max()) << "nothing runs";
  engine.Configure({.levels = true, .interval = milliseconds(33), .gain = 1.0}, t0);
  EXPECT_EQ(engine.OnTick(t0), t0 + milliseconds(33));
  EXPECT_TRUE(out.levels.empty());
  std::vector<float> loud(20, -0.5f);
  // Ten stereo frames are 20 floats; the tenth-last, -0.5, gives level 64.
  engine.OnAudio(loud.data(), 10, 2);
  EXPECT_EQ(engine.OnTick(t0 + milliseconds(33)), t0 + milliseconds(66));
  EXPECT_EQ(engine.OnTick(t0 + milliseconds(66)), t0 + milliseconds(99));
  EXPECT_EQ(out.levels, (std::vector<int>{64, 0})) << "the second interval heard nothing";

  // Held up for 100 ms: one report, then on from there.
  EXPECT_EQ(engine.OnTick(t0 + milliseconds(200)), t0 + milliseconds(233));
  // The reports due at 99 through 198 are not caught up. The late tick sends one, and the schedule
  // restarts from 200.
  EXPECT_EQ(out.levels.size(), 3u);

  // A new interval does not move the report already due at 233; only the reports after it are 99
  // ms apart: 233 + 99 = 332.
  engine.Configure({.levels = true, .interval = milliseconds(99), .gain = 1.0}, t0 + milliseconds(210));
  EXPECT_EQ(engine.OnTick(t0 + milliseconds(210)), t0 + milliseconds(233)) << "the report due keeps its time";
  EXPECT_EQ(engine.OnTick(t0 + milliseconds(233)), t0 + milliseconds(332));
}

TEST(MusicEngine, TheAnalyserDrawsAFrameEvery15MsOnlyWhileItRuns) {
  RecordingOutput out;
  MusicEngine engine(out);
  const Clock::time_point t0{};
  // Runs the analyser and 33 ms levels together. Each step feeds one 5 ms block of tone, then
  // ticks, and the clock moves 5 ms.
  engine.Configure({.analyser = true, .levels = true, .interval = milliseconds(33)}, t0);
  ToneSource tone(440, 0.5);
  Clock::time_point now = t0;
  for (int step = 0; step < 20; ++step) {
    std::vector<float> block = tone.Block(240);
    engine.OnAudio(block.data(), 240, 2);
    engine.OnTick(now);
    now += milliseconds(5);
  }
  // 0..95 ms: frames at 0, 15, ..., 90 and levels at 33, 66.
  EXPECT_EQ(out.canvases, 7);
  EXPECT_EQ(out.levels.size(), 2u);
  // The tone fed through the engine has raised the analyser's smoothed spectrum.
  EXPECT_GT(*std::max_element(engine.Analyser().Smooth().begin(), engine.Analyser().Smooth().end()), 0.5f);

  // Levels only: the next tick is due one interval on, and no canvas is drawn, even 500 ms later.
  engine.Configure({.levels = true, .interval = milliseconds(33)}, now);
  const int drawn = out.canvases;
  EXPECT_EQ(engine.OnTick(now + milliseconds(500)), now + milliseconds(533));
  EXPECT_EQ(out.canvases, drawn);
}

}  // namespace
}  // namespace OrvaneTest
