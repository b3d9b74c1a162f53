// What an effect row means to the light page (areas, directions, typed
// numbers, which effects are listed and sent) and how LightSender coalesces
// its commands, on a fake host whose queue the test plays the worker on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window_state.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/light_effect.h"
#include "app/pages/light_preview.h"
#include "app/pages/light_sender.h"
#include "app/pages/page_set.h"

namespace OrvaneTest {
namespace {

using Orvane::LightRecord;
using Orvane::WorkerCommand;

// Each case starts from the same row. Areas 2 to 5 each change one nibble of direction or
// colorindex (area 2: 0xA5 to 0xA6). Areas 1 and 6 both change speed's high nibble (0x03 to 0x63).
// Area 7 changes nothing, and brightness never changes.
TEST(LightEffect, AnAreaIndexGoesIntoItsOwnNibbleOnly) {
  const struct {
    int area;
    int index;
    int32_t speed, direction, colorindex;
  } cases[] = {
      {1, 6, 0x63, 0xA5, 0xC4}, {2, 6, 0x03, 0xA6, 0xC4}, {3, 6, 0x03, 0x65, 0xC4},
      {4, 6, 0x03, 0xA5, 0xC6}, {5, 6, 0x03, 0xA5, 0x64}, {6, 6, 0x63, 0xA5, 0xC4},
      {7, 6, 0x03, 0xA5, 0xC4},  // no such area: nothing changes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    LightRecord row;
    row.speed = 0x03;
    row.direction = 0xA5;
    row.colorindex = 0xC4;
    row.brightness = 0x55;
    Orvane::SetAreaIndex(row, c.area, c.index);
    EXPECT_EQ(row.speed, c.speed);
    EXPECT_EQ(row.direction, c.direction);
    EXPECT_EQ(row.colorindex, c.colorindex);
    EXPECT_EQ(row.brightness, 0x55);
    // The read-back is checked only for areas up to kAreaCount.
    if (c.area <= Orvane::kAreaCount) {
      EXPECT_EQ(Orvane::AreaIndex(row, c.area), c.index);
    }
  }
}

// Text that is not all digits after trimming spaces reads 0 ("12a", "-5", ""). Leading zeros are
// plain decimal ("007" is 7). Anything past 255 clamps to 255, even a number too large for a
// 64-bit integer.
TEST(LightEffect, ATypedColourNumberReadsAsItsValueClampedTo255) {
  const struct {
    std::u16string text;
    int value;
  } cases[] = {
      {u"0", 0},   {u"7", 7},     {u"255", 255}, {u"256", 255},       {u"300", 255},
      {u"", 0},    {u"abc", 0},   {u"12a", 0},   {u" 42 ", 42},        {u"007", 7},
      {u"-5", 0},  {u"99999999999999999999", 255},
  };
  // The trace message turns each UTF-16 unit into a char, which prints these ASCII cases as
  // written.
  for (const auto& c : cases) EXPECT_EQ(Orvane::ColourComponent(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

// Connection modes 1 and 2 must give the same answer. Among these cases, music on its own is the
// only effect hidden over them, and adding kBrightness lists it again. Music and screen effects
// are not sent when chosen, except that kPerKey makes a music effect sent.
TEST(LightEffect, WhichEffectsAreListedAndWhichAreSentWhenChosen) {
  using namespace Orvane::EffectFlag;
  const struct {
    int32_t config_func;
    bool listed_cable, listed_wireless, sent;
  } cases[] = {
      {kBrightness | kSpeed, true, true, true},
      {kMusic, true, false, false},
      {kMusic | kBrightness, true, true, false},
      {kScreen, true, true, false},
      {kMusic | kPerKey, true, true, true},
      {kPerKey | kColourButton, true, true, true},
      {kAreas | kBrightness, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config_func);
    EXPECT_EQ(Orvane::ListedOver(c.config_func, 0), c.listed_cable);
    EXPECT_EQ(Orvane::ListedOver(c.config_func, 1), c.listed_wireless);
    EXPECT_EQ(Orvane::ListedOver(c.config_func, 2), c.listed_wireless);
    EXPECT_EQ(Orvane::SendsEffect(c.config_func), c.sent);
  }
}

// ---------------------------------------------------------------------------
// The view's preview
// ---------------------------------------------------------------------------

// The key with the most light in a frame.
size_t Brightest(const std::vector<uint8_t>& frames, size_t keys, int frame) {
  // Frames are stored one after another with `keys` values each, so frame f starts at f * keys.
  // The result is a position within that frame, the first key on a tie.
  auto begin = frames.begin() + static_cast<long>(frame * keys);
  return static_cast<size_t>(std::max_element(begin, begin + static_cast<long>(keys)) - begin);
}

// Five keys lie 100 apart along a row or down a column. Running forward, the band lights key 1 at
// a quarter of the cycle and key 3 at three quarters. towards_start swaps the two.
TEST(LightPreview, ABandSweepsTheWayTheEffectRunsAndWithoutSpeedNothingMoves) {
  using namespace Orvane::EffectFlag;
  std::vector<Velum::CRect> row, column;
  for (int i = 0; i < 5; ++i) {
    row.emplace_back(i * 100, 0, i * 100 + 30, 30);     // left to right
    column.emplace_back(0, i * 100, 30, i * 100 + 30);  // top to bottom
  }
  const int quarter = Orvane::kPreviewFrames / 4;
  const struct {
    const std::vector<Velum::CRect>* keys;
    int32_t flags;
    bool towards_start;
    size_t at_quarter, at_three_quarters;
  } cases[] = {
      {&row, kSpeed | kLeftRight, false, 1, 3},
      {&row, kSpeed | kLeftRight, true, 3, 1},
      {&column, kSpeed | kUpDown, false, 1, 3},
      {&column, kSpeed | kUpDown, true, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flags << " " << c.towards_start);
    std::vector<uint8_t> frames = Orvane::PreviewFrames(*c.keys, c.flags, c.towards_start);
    ASSERT_EQ(frames.size(), c.keys->size() * Orvane::kPreviewFrames);
    EXPECT_EQ(Brightest(frames, 5, quarter), c.at_quarter);
    EXPECT_EQ(Brightest(frames, 5, 3 * quarter), c.at_three_quarters);
    // Every sweep covers the whole range, from kPreviewFloor up to 255.
    EXPECT_EQ(*std::min_element(frames.begin(), frames.end()), Orvane::kPreviewFloor);
    EXPECT_EQ(*std::max_element(frames.begin(), frames.end()), 255);
  }

  // kSpeed without a direction breathes: in each frame all five keys share one value. The cycle
  // starts at the floor and peaks at 255 halfway through.
  std::vector<uint8_t> breathing = Orvane::PreviewFrames(row, kSpeed | kBrightness, false);
  ASSERT_EQ(breathing.size(), 5u * Orvane::kPreviewFrames);
  for (int f = 0; f < Orvane::kPreviewFrames; ++f) {
    EXPECT_EQ(std::count(breathing.begin() + f * 5, breathing.begin() + f * 5 + 5, breathing[f * 5]), 5) << f;
  }
  EXPECT_EQ(breathing[0], Orvane::kPreviewFloor);
  // 2 * quarter * 5 is the first key of the middle frame.
  EXPECT_EQ(breathing[2 * quarter * 5], 255);

  // Without kSpeed nothing moves. At full light there is nothing to draw, and at 0.5 one frame
  // holds 128 for each key (255 * 0.5 = 127.5, rounded).
  EXPECT_TRUE(Orvane::PreviewFrames(row, kBrightness | kLeftRight, false).empty()) << "steady at full light";
  EXPECT_EQ(Orvane::PreviewFrames(row, kBrightness, false, 0.5), std::vector<uint8_t>(5, 128)) << "steady, dimmed";
  EXPECT_TRUE(Orvane::PreviewFrames({}, kSpeed, false).empty());

  // Brightness 0.5 caps a sweep at 128 but leaves the band where it was.
  std::vector<uint8_t> dim = Orvane::PreviewFrames(row, kSpeed | kLeftRight, false, 0.5);
  std::vector<uint8_t> full = Orvane::PreviewFrames(row, kSpeed | kLeftRight, false, 1.0);
  ASSERT_EQ(dim.size(), full.size());
  EXPECT_EQ(*std::max_element(dim.begin(), dim.end()), 128) << "the brightness scales the light";
  EXPECT_EQ(Brightest(dim, 5, quarter), Brightest(full, 5, quarter)) << "and moves it nowhere else";
}

// ---------------------------------------------------------------------------
// LightSender
// ---------------------------------------------------------------------------

class LightSenderTest : public testing::Test {
 protected:
  // Waiting() counts the commands after `taken`, the ones the fake worker has not yet taken.
  size_t Waiting() const { return host.commands.size() - host.taken; }
  void WorkerTakesAll() { host.taken = host.commands.size(); }

  Orvane::PageSet pages;
  // Members are built in declaration order: pages, then host from pages, then sender on host.
  FakePageHost host{pages};
  Orvane::LightSender sender{host};
};

// Two WithDialog calls, a Quiet and an Effect add up to one waiting command and one dialog. Effect
// still marks effect_chosen while it queues nothing.
TEST_F(LightSenderTest, WhileALightingCommandWaitsNoOtherIsQueuedAndNoDialogShown) {
  sender.WithDialog();
  sender.WithDialog();
  sender.Quiet();
  sender.Effect();
  EXPECT_EQ(Waiting(), 1u);
  EXPECT_EQ(host.wait_dialogs, 1);
  EXPECT_TRUE(host.State().effect_chosen) << "the waiting command selects the effect";
  WorkerTakesAll();
  sender.Quiet();
  EXPECT_EQ(Waiting(), 1u) << "taken: the next change queues again";
  EXPECT_EQ(host.wait_dialogs, 1) << "a quiet send shows no dialog";
}

// kApplyLighting is appended behind kRefreshPages and kCustomColours. KeyColours then adds
// nothing, and shows no dialog, while kCustomColours waits.
TEST_F(LightSenderTest, AnotherWaitingCommandDoesNotHoldALightingChangeBack) {
  host.QueueCommand(WorkerCommand::kRefreshPages);
  host.QueueCommand(WorkerCommand::kCustomColours);
  sender.WithDialog();
  ASSERT_EQ(host.commands.size(), 3u);
  EXPECT_EQ(host.commands.back(), WorkerCommand::kApplyLighting);
  sender.KeyColours();  // a key colour write waits already
  EXPECT_EQ(host.commands.size(), 3u);
  EXPECT_EQ(host.wait_dialogs, 1);
}

// Release with nothing held queues nothing. Two Holds and one Release queue one command with one
// dialog, and a second Release queues nothing more.
TEST_F(LightSenderTest, AHeldChangeGoesOutOnceWhenReleasedAndNotAfterAnotherSendCarriedIt) {
  sender.Release(true);
  EXPECT_TRUE(host.commands.empty()) << "nothing held";
  sender.Hold();
  sender.Hold();
  EXPECT_TRUE(host.commands.empty());
  sender.Release(true);
  EXPECT_EQ(Waiting(), 1u);
  EXPECT_EQ(host.wait_dialogs, 1);
  sender.Release(true);
  EXPECT_EQ(host.commands.size(), 1u) << "released once";

  WorkerTakesAll();
  sender.Hold();
  // After the worker takes everything, a Quiet send covers the held change, so the Release after
  // it adds no second command.
  sender.Quiet();  // a click elsewhere sent the stored row, the held change with it
  sender.Release(false);
  EXPECT_EQ(Waiting(), 1u);
}

// CustomLighting sets custom_lighting_chosen in the window state and queues one command with no
// wait dialog.
TEST_F(LightSenderTest, ACustomLightingSlotIsFlaggedForTheNextLightingCommand) {
  sender.CustomLighting();
  EXPECT_TRUE(host.State().custom_lighting_chosen);
  EXPECT_EQ(Waiting(), 1u);
  EXPECT_EQ(host.wait_dialogs, 0);
}

}  // namespace
}  // namespace OrvaneTest
