// The spectrum analyser on sound as the capture delivers it (5 ms blocks of
// 48 kHz stereo floats, three per 15 ms frame): which columns a tone lights,
// how silence lets them fall, and how the canvas is put together.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "lighting/lighting_test_support.h"
#include "lighting/music_analyser.h"
#include "ui/support/golden.h"

namespace OrvaneTest {
namespace {

using Orvane::AnalyserTuning;
using Orvane::kCanvasHeight;
using Orvane::kCanvasWidth;
using Orvane::MusicAnalyser;
using Orvane::MusicCanvas;

constexpr int kBlockFrames = 240;  // 5 ms at 48 kHz
constexpr int kBlocksPerFrame = 3;
// The input gain of gain slider 10: a tone of half the full scale lifts its
// band well above the rest without filling the canvas.
constexpr int kAmplitude = 50;

// Feeds `frames` analyser frames of the source and updates after each.
void Feed(MusicAnalyser& analyser, ToneSource& source, int frames) {
  for (int f = 0; f < frames; ++f) {
    for (int b = 0; b < kBlocksPerFrame; ++b) {
      std::vector<float> block = source.Block(kBlockFrames);
      analyser.AddBuffer(block.data(), kBlockFrames, block.size());
    }
    analyser.Update();
  }
}

int Loudest(const std::array<float, MusicAnalyser::kBins>& bins) {
  return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

float MeanOf(const std::array<float, MusicAnalyser::kBins>& bins, int first, int last) {
  return std::accumulate(bins.begin() + first, bins.begin() + last + 1, 0.0f) / static_cast<float>(last - first + 1);
}

TEST(MusicAnalyser, APureToneLightsTheColumnsOfItsBand) {
  // 93.75 Hz per spectrum pair at 48 kHz, each pair drawn 4 columns wide.
  const struct {
    double frequency;
    int first, last;  // where the loudest column must be
    int quiet_first, quiet_last;  // columns far from the band
  } cases[] = {
      {440, 12, 28, 100, 255},
      {1500, 56, 72, 0, 30},
      {3000, 120, 140, 0, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    MusicAnalyser analyser;
    analyser.SetLayer(9, kAmplitude, 0, 100);
    ToneSource tone(c.frequency, 0.5);
    Feed(analyser, tone, 12);
    const auto& smooth = analyser.Smooth();
    const int loudest = Loudest(smooth);
    EXPECT_GE(loudest, c.first);
    EXPECT_LE(loudest, c.last);
    EXPECT_GT(smooth[loudest], 0.4f);
    EXPECT_LT(MeanOf(smooth, c.quiet_first, c.quiet_last), smooth[loudest] / 4);
  }
}

TEST(MusicAnalyser, SilenceLetsEveryColumnFallAndALoudBandJumpsUpAtOnce) {
  MusicAnalyser analyser;
  analyser.SetLayer(9, kAmplitude, 0, 100);
  ToneSource tone(440, 0.5);
  Feed(analyser, tone, 8);
  ToneSource silence(440, 0.0);
  Feed(analyser, silence, 4);  // the ring is silent from here on
  float peak = *std::max_element(analyser.Level().begin(), analyser.Level().end());
  ASSERT_GT(peak, 0.0f);
  for (int frame = 0; frame < 60; ++frame) {
    Feed(analyser, silence, 1);
    const float now = *std::max_element(analyser.Level().begin(), analyser.Level().end());
    ASSERT_LE(now, peak * 0.8f + 1e-6f) << "frame " << frame;
    peak = now;
  }
  EXPECT_LT(peak, 1e-4f);
  EXPECT_EQ(analyser.Smooth(), analyser.Level()) << "the filter constant 1 follows the level at once";

  ToneSource loud(440, 0.5);
  Feed(analyser, loud, 4);  // the ring fills within a frame or two
  EXPECT_GT(analyser.Smooth()[Loudest(analyser.Smooth())], 0.4f);
}

TEST(MusicAnalyser, BlockAveragingGivesEqualBlocksOfEight) {
  AnalyserTuning tuning;
  tuning.averaging_mode = 0;
  MusicAnalyser analyser(tuning);
  analyser.SetLayer(9, kAmplitude, 0, 100);
  ToneSource tone(440, 0.5);
  Feed(analyser, tone, 6);
  const auto& level = analyser.Level();
  for (int block = 0; block < MusicAnalyser::kBins / 8; ++block) {
    for (int i = 1; i < 8; ++i) EXPECT_EQ(level[block * 8 + i], level[block * 8]) << "block " << block;
  }
}

TEST(MusicAnalyser, WindowAndNormalisationTables) {
  MusicAnalyser analyser;
  const struct {
    int window, index;
    float value;
  } cases[] = {
      {1, 0, 0.0f}, {1, 64, 0.5f}, {1, 128, 1.0f}, {2, 0, 0.08f}, {2, 128, 1.0f}, {3, 0, 0.0f}, {3, 128, 1.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(analyser.WindowTable(c.window)[c.index], c.value, 1e-6) << c.window << " at " << c.index;
  }
  EXPECT_FLOAT_EQ(analyser.NormalisationTable()[0], 0.04f);
  EXPECT_FLOAT_EQ(analyser.NormalisationTable()[128], 0.29f);
  EXPECT_FLOAT_EQ(analyser.NormalisationTable()[255], 0.04f + 0.5f * 255 / 256);
}

TEST(MusicAnalyser, TheCanvasShowsTheForegroundUpToEachColumnsLevelOverTheBackground) {
  MusicAnalyser analyser;
  analyser.SetLayer(13, kAmplitude, 17, 30);
  ToneSource tone(440, 0.5);
  Feed(analyser, tone, 10);
  analyser.SetHueOffset(120);
  analyser.Draw();
  auto fore = std::make_unique<MusicCanvas>();
  auto back = std::make_unique<MusicCanvas>();
  Orvane::DrawMusicPattern(13, 100, 120, *fore);
  Orvane::DrawMusicPattern(17, 30, 120, *back);
  const MusicCanvas& out = analyser.Output();
  const auto& smooth = analyser.Smooth();
  int lit = 0;
  for (int y = 1; y < kCanvasHeight; ++y) {
    for (int x = 0; x < kCanvasWidth; ++x) {
      const bool fg = static_cast<float>(64 - y) / 64.0f < smooth[x];
      lit += fg;
      ASSERT_EQ(out[y * kCanvasWidth + x], (fg ? *fore : *back)[y * kCanvasWidth + x]) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 100) << "the tone raised some columns";
  const float bar = smooth[5] - 0.05f;
  for (int x = 0; x < kCanvasWidth; ++x) {
    const bool fg = x <= 127 ? bar > static_cast<float>(127 - x) / 128.0f : static_cast<float>(x - 128) / 128.0f < bar;
    ASSERT_EQ(out[x], (fg ? *fore : *back)[x]) << "level bar at " << x;
  }
  cairo_surface_t* picture = CanvasPicture(out);
  VelumTest::ExpectGolden(GoldenFolder(), picture, "analyser_tone_440.png");
  cairo_surface_destroy(picture);
}

TEST(MusicAnalyser, EachDrawFinishesTheOtherCanvasAndTurnsTheHue) {
  MusicAnalyser analyser;
  analyser.SetLayer(19, kAmplitude, 19, 100);
  analyser.SetHueOffset(350);
  analyser.Draw();
  const MusicCanvas* first = &analyser.Output();
  EXPECT_FLOAT_EQ(analyser.HueOffset(), 355);
  const uint32_t drawn_at_350 = (*first)[kCanvasWidth * 10];
  analyser.Draw();
  EXPECT_NE(&analyser.Output(), first) << "a draw fills the canvas not being read";
  EXPECT_EQ((*first)[kCanvasWidth * 10], drawn_at_350) << "the finished canvas stays as it was";
  EXPECT_FLOAT_EQ(analyser.HueOffset(), 360);
  analyser.Draw();  // 360 wraps to 0 before drawing
  EXPECT_EQ(&analyser.Output(), first);
  EXPECT_EQ(analyser.Output()[kCanvasWidth * 10], Orvane::HueColour(0, 255));
  EXPECT_FLOAT_EQ(analyser.HueOffset(), 5);
}

}  // namespace
}  // namespace OrvaneTest
