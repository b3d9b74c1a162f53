// The in-process driver's filter decisions against a fake event source (the
// events fed in) and fake pass-through sinks.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <chrono>

#include "platform/linux/evdev_filter_core.h"
#include "tests/platform/linux_driver_fakes.h"

namespace Orvane {
namespace {

using OrvaneTest::FakeFilterOutput;
using Intercept = FakeFilterOutput::Key;
using namespace std::chrono_literals;

constexpr EvdevEvent kSyn{EV_SYN, SYN_REPORT, 0};
constexpr uint16_t kUsageA = 0x04, kUsageB = 0x05;
constexpr int kNode = 1, kOtherNode = 2;

class FilterCoreTest : public ::testing::Test {
 protected:
  // One frame of the node: the event and a SYN_REPORT, as a keyboard sends them.
  // A node not grabbed hands its keys to the system as well.
  void Key(int node, uint16_t code, int value, std::optional<uint16_t> scan_usage = std::nullopt) {
    if (!core.IsGrabbed(node)) out.seen_by_system.push_back({EV_KEY, code, value});
    if (scan_usage) core.OnEvent(node, {EV_MSC, MSC_SCAN, 0x70000 | *scan_usage}, now);
    core.OnEvent(node, {EV_KEY, code, value}, now);
    core.OnEvent(node, kSyn, now);
  }
  void Tap(int node, uint16_t code) {
    Key(node, code, 1);
    Key(node, code, 0);
  }
  std::set<uint16_t> PassedHeld(int node) { return out.pass_through[node].Held(); }

  FakeFilterOutput out;
  EvdevFilterCore core{out};
  EvdevFilterCore::TimePoint now{};
};

TEST_F(FilterCoreTest, NothingIsGrabbedWithoutATable) {
  core.AddSource(kNode, {}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  Key(kNode, KEY_A, 1);
  EXPECT_TRUE(out.intercepted.empty());
  EXPECT_TRUE(out.pass_through.empty());
  core.SetInterceptedUsages({kUsageA}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));  // A is still down on the node
}

TEST_F(FilterCoreTest, GrabWaitsUntilNoKeyOfTheNodeIsDown) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {KEY_LEFTSHIFT}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  Key(kNode, KEY_X, 1);
  Key(kNode, KEY_LEFTSHIFT, 0);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  Key(kNode, KEY_X, 0);
  EXPECT_TRUE(core.IsGrabbed(kNode));
  // What happened before the grab reached the system by itself.
  EXPECT_TRUE(out.pass_through.empty());
}

TEST_F(FilterCoreTest, AKeyPressedJustBeforeTheGrabUndoesIt) {
  core.SetInterceptedUsages({kUsageA}, now);
  out.keys_down[kNode] = {KEY_X};  // pressed, its event not read yet
  core.AddSource(kNode, {}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  EXPECT_TRUE(out.grabbed.empty());
  Key(kNode, KEY_X, 1);
  out.keys_down[kNode] = {};
  Key(kNode, KEY_X, 0);  // its release reached the system
  EXPECT_TRUE(core.IsGrabbed(kNode));
  EXPECT_EQ(out.seen_by_system, (std::vector<EvdevEvent>{{EV_KEY, KEY_X, 1}, {EV_KEY, KEY_X, 0}}));
}

TEST_F(FilterCoreTest, InterceptedKeysAreReportedOthersPassThrough) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  ASSERT_TRUE(core.IsGrabbed(kNode));
  Key(kNode, KEY_A, 1, kUsageA);
  Key(kNode, KEY_A, 2);  // repeats of an intercepted key are dropped
  Key(kNode, KEY_A, 2);
  Key(kNode, KEY_B, 1, kUsageB);
  Key(kNode, KEY_B, 2);
  Key(kNode, KEY_B, 0, kUsageB);
  Key(kNode, KEY_A, 0, kUsageA);
  EXPECT_EQ(out.intercepted, (std::vector<Intercept>{{kUsageA, true}, {kUsageA, false}}));
  // B's frames pass whole (with its scan codes); A's leave no trace, not even a lone SYN.
  EXPECT_EQ(out.pass_through[kNode].Events(),
            (std::vector<EvdevEvent>{{EV_MSC, MSC_SCAN, 0x70005}, {EV_KEY, KEY_B, 1}, kSyn,
                                     {EV_KEY, KEY_B, 2}, kSyn,
                                     {EV_MSC, MSC_SCAN, 0x70005}, {EV_KEY, KEY_B, 0}, kSyn}));
  EXPECT_TRUE(PassedHeld(kNode).empty());
}

TEST_F(FilterCoreTest, TheScanCodeNamesTheUsage) {
  // The non-US "#" key shares KEY_BACKSLASH with "\"; its scan code tells them apart.
  core.SetInterceptedUsages({0x32}, now);
  core.AddSource(kNode, {}, now);
  Key(kNode, KEY_BACKSLASH, 1, 0x31);
  Key(kNode, KEY_BACKSLASH, 0, 0x31);
  Key(kNode, KEY_BACKSLASH, 1, 0x32);
  Key(kNode, KEY_BACKSLASH, 0, 0x32);
  EXPECT_EQ(out.intercepted, (std::vector<Intercept>{{0x32, true}, {0x32, false}}));
  // Without a scan code the evdev code decides.
  core.SetInterceptedUsages({kUsageA}, now);
  Key(kNode, KEY_A, 1);
  EXPECT_EQ(out.intercepted.back(), (Intercept{kUsageA, true}));
  Key(kNode, KEY_A, 0);
}

TEST_F(FilterCoreTest, OtherEventsOfTheNodePassThrough) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  core.OnEvent(kNode, {EV_REL, REL_X, 3}, now);
  core.OnEvent(kNode, {EV_KEY, KEY_A, 1}, now);  // in the same frame as the motion
  core.OnEvent(kNode, kSyn, now);
  EXPECT_EQ(out.pass_through[kNode].Events(), (std::vector<EvdevEvent>{{EV_REL, REL_X, 3}, kSyn}));
  EXPECT_EQ(out.intercepted, (std::vector<Intercept>{{kUsageA, true}}));
}

TEST_F(FilterCoreTest, AReleaseGoesWhereItsPressWent) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Key(kNode, KEY_B, 1);                // passed through
  Key(kNode, KEY_A, 1);                // intercepted
  core.SetInterceptedUsages({kUsageB}, now);  // the table changes while both are held
  Key(kNode, KEY_B, 0);
  Key(kNode, KEY_A, 0);
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_EQ(out.intercepted, (std::vector<Intercept>{{kUsageA, true}, {kUsageA, false}}));
}

TEST_F(FilterCoreTest, AnEmptyTableUngrabsAndReleasesEverything) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  core.AddSource(kOtherNode, {}, now);
  Key(kNode, KEY_B, 1);
  Key(kNode, KEY_LEFTSHIFT, 1);
  Key(kOtherNode, KEY_A, 1);
  ASSERT_EQ(PassedHeld(kNode).size(), 2u);
  core.SetInterceptedUsages({}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  EXPECT_FALSE(core.IsGrabbed(kOtherNode));
  EXPECT_EQ(out.open_pass_through, (std::set<int>{kNode, kOtherNode}));  // kept for the next table
  EXPECT_TRUE(out.grabbed.empty());
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_TRUE(out.intercepted_held.empty());
  EXPECT_EQ(core.HeldCount(kNode), 0u);
}

TEST_F(FilterCoreTest, ARemovedNodeReleasesWhatCameFromIt) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  core.AddSource(kOtherNode, {}, now);
  Key(kNode, KEY_B, 1);
  Key(kNode, KEY_A, 1);
  Key(kOtherNode, KEY_C, 1);
  core.RemoveSource(kNode);  // unplugged, or a read error
  EXPECT_FALSE(core.HasSource(kNode));
  EXPECT_EQ(out.open_pass_through, std::set<int>{kOtherNode});
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_EQ(out.intercepted.back(), (Intercept{kUsageA, false}));
  EXPECT_EQ(PassedHeld(kOtherNode), std::set<uint16_t>{KEY_C});  // the other node is untouched
  EXPECT_TRUE(core.IsGrabbed(kOtherNode));
}

TEST_F(FilterCoreTest, StopReleasesEverythingButKeepsTheTable) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Key(kNode, KEY_B, 1);
  Key(kNode, KEY_A, 1);
  core.Stop();
  EXPECT_FALSE(core.IsGrabbed(kNode));
  EXPECT_TRUE(out.open_pass_through.empty());
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_TRUE(out.intercepted_held.empty());
  EXPECT_TRUE(core.HasTable());
}

TEST_F(FilterCoreTest, DroppedEventsAreResynchronised) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Key(kNode, KEY_B, 1);
  Key(kNode, KEY_A, 1);
  // The buffer overflowed; both keys went up meanwhile, the releases are lost.
  core.OnEvent(kNode, {EV_SYN, SYN_DROPPED, 0}, now);
  core.OnEvent(kNode, {EV_KEY, KEY_B, 0}, now);  // stale until the next report
  out.keys_down[kNode] = {};
  core.OnEvent(kNode, kSyn, now);
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_TRUE(out.intercepted_held.empty());
}

TEST_F(FilterCoreTest, AFailedGrabIsTriedAgainAndPassesNothing) {
  out.refuse_grab = true;  // another program holds the keyboard
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  Key(kNode, KEY_A, 1);
  Key(kNode, KEY_A, 0);
  EXPECT_TRUE(out.intercepted.empty());  // not grabbed: the system has the key
  out.refuse_grab = false;
  // Frames within a second of the refusal do not try again.
  now += EvdevFilterCore::kGrabRetry - 1ms;
  Tap(kNode, KEY_B);
  EXPECT_EQ(out.GrabTries(kNode), 1);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  now += 1ms;
  Tap(kNode, KEY_B);
  EXPECT_TRUE(core.IsGrabbed(kNode));
  EXPECT_EQ(out.GrabTries(kNode), 2);
  // The pass-through device made before the first try served the second.
  EXPECT_EQ(out.pass_throughs_made, 1);
}

TEST_F(FilterCoreTest, ANewTableTriesARefusedGrabAtOnce) {
  out.refuse_grab = true;
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Tap(kNode, KEY_B);
  EXPECT_EQ(out.GrabTries(kNode), 1);
  out.refuse_grab = false;
  core.SetInterceptedUsages({kUsageB}, now);
  EXPECT_TRUE(core.IsGrabbed(kNode));
}

TEST_F(FilterCoreTest, NoGrabWithoutAPassThroughDevice) {
  out.refuse_pass_through = true;  // uinput refused
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Tap(kNode, KEY_B);
  EXPECT_EQ(out.GrabTries(kNode), 0);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  out.refuse_pass_through = false;
  now += EvdevFilterCore::kGrabRetry;
  Tap(kNode, KEY_B);
  EXPECT_TRUE(core.IsGrabbed(kNode));
}

TEST_F(FilterCoreTest, ARebuildKeepsThePassThroughDeviceAndLosesNoKey) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  ASSERT_TRUE(core.IsGrabbed(kNode));
  Tap(kNode, KEY_B);
  // A rebuild clears the table, then sends the new one; keys come in between.
  core.SetInterceptedUsages({}, now);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  Tap(kNode, KEY_C);
  core.SetInterceptedUsages({kUsageB}, now);
  EXPECT_TRUE(core.IsGrabbed(kNode));
  Tap(kNode, KEY_A);
  Tap(kNode, KEY_B);  // now intercepted
  EXPECT_EQ(out.pass_throughs_made, 1);
  EXPECT_EQ(out.open_pass_through, std::set<int>{kNode});
  EXPECT_EQ(out.seen_by_system, (std::vector<EvdevEvent>{{EV_KEY, KEY_B, 1}, {EV_KEY, KEY_B, 0},
                                                         {EV_KEY, KEY_C, 1}, {EV_KEY, KEY_C, 0},
                                                         {EV_KEY, KEY_A, 1}, {EV_KEY, KEY_A, 0}}));
  EXPECT_EQ(out.intercepted, (std::vector<Intercept>{{kUsageB, true}, {kUsageB, false}}));
}

TEST_F(FilterCoreTest, EmergencyChordHeldOneSecondDropsEverything) {
  core.SetInterceptedUsages({kUsageA, 0x29}, now);  // A and Esc
  core.AddSource(kNode, {}, now);
  core.AddSource(kOtherNode, {}, now);
  Key(kNode, KEY_B, 1);
  EXPECT_FALSE(core.Deadline());
  Key(kNode, KEY_BACKSPACE, 1);
  Key(kNode, KEY_ESC, 1);  // intercepted, still counts
  Key(kOtherNode, KEY_ENTER, 1);
  ASSERT_TRUE(core.Deadline());
  EXPECT_EQ(*core.Deadline(), now + 1s);
  core.OnTime(now + 999ms);
  EXPECT_TRUE(core.IsGrabbed(kNode));
  core.OnTime(now + 1s);
  EXPECT_FALSE(core.IsGrabbed(kNode));
  EXPECT_FALSE(core.IsGrabbed(kOtherNode));
  EXPECT_FALSE(core.HasTable());
  EXPECT_EQ(out.dropped, 1);
  EXPECT_TRUE(out.open_pass_through.empty());
  EXPECT_TRUE(PassedHeld(kNode).empty());
  EXPECT_TRUE(PassedHeld(kOtherNode).empty());
  EXPECT_TRUE(out.intercepted_held.empty());
  EXPECT_FALSE(core.Deadline());
  // Nothing is grabbed again until a new table comes.
  Key(kNode, KEY_BACKSPACE, 0);
  Key(kNode, KEY_ESC, 0);
  Key(kNode, KEY_B, 0);
  EXPECT_FALSE(core.IsGrabbed(kNode));
}

TEST_F(FilterCoreTest, ChordLetGoEarlyDropsNothing) {
  core.SetInterceptedUsages({kUsageA}, now);
  core.AddSource(kNode, {}, now);
  Key(kNode, KEY_BACKSPACE, 1);
  Key(kNode, KEY_ESC, 1);
  Key(kNode, KEY_ENTER, 1);
  now += 500ms;
  Key(kNode, KEY_ENTER, 0);
  EXPECT_FALSE(core.Deadline());
  core.OnTime(now + 2s);
  EXPECT_TRUE(core.IsGrabbed(kNode));
  EXPECT_EQ(out.dropped, 0);
}

}  // namespace
}  // namespace Orvane
