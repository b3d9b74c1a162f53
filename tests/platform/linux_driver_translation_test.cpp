// The in-process driver's virtual device: reports to evdev events, and the
// tables between HID usages and evdev codes.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <array>

#include "platform/linux/evdev_key_table.h"
#include "platform/linux/uinput_report_translator.h"
#include "tests/platform/linux_driver_fakes.h"

namespace Orvane {
namespace {

using OrvaneTest::FakeUinputSink;

// Builds a 64-byte buffer as the virtual device receives it. Byte 0 is the 0x05 marker, byte 1 is
// the report id, and each (at, value) pair lands at byte 2 + at. For example, Report(3, {{0,
// 0xE9}}) puts 0xE9 at byte 2.
std::array<uint8_t, 64> Report(int id, std::initializer_list<std::pair<size_t, uint8_t>> data = {}) {
  std::array<uint8_t, 64> buffer{};
  buffer[0] = 0x05;
  buffer[1] = static_cast<uint8_t>(id);
  for (auto [at, value] : data) buffer[2 + at] = value;
  return buffer;
}

// A keyboard report with the given usages down.
std::array<uint8_t, 64> Keys(std::initializer_list<int> usages) {
  std::array<uint8_t, 64> buffer = Report(1);
  // Keyboard reports keep one bit per usage from byte 3 on. Usage 25 sets bit 1 of byte 6, and
  // usage 224 sets bit 0 of byte 31.
  for (int usage : usages) buffer[3 + usage / 8] |= static_cast<uint8_t>(1u << (usage % 8));
  return buffer;
}

constexpr EvdevEvent kSyn{EV_SYN, SYN_REPORT, 0};

TEST(EvdevKeyTable, KeyboardTablesMirrorEachOther) {
  // Every keyboard usage that has a code must map back to itself, with the one exception below.
  // Usages without a code map to 0 and are skipped.
  for (int usage = 0; usage < 256; ++usage) {
    uint16_t code = KeyboardUsageToEvdev(usage);
    if (!code) continue;
    int back = EvdevToKeyboardUsage(code);
    // Only the non-US "#" key shares its code with another usage.
    if (usage == 0x32) EXPECT_EQ(back, 0x31);
    else EXPECT_EQ(back, usage) << "usage " << usage;
  }
  EXPECT_EQ(KeyboardUsageToEvdev(0x04), KEY_A);
  EXPECT_EQ(KeyboardUsageToEvdev(0x27), KEY_0);
  EXPECT_EQ(KeyboardUsageToEvdev(0x45), KEY_F12);
  EXPECT_EQ(KeyboardUsageToEvdev(0x62), KEY_KP0);
  EXPECT_EQ(KeyboardUsageToEvdev(0xE3), KEY_LEFTMETA);
  EXPECT_EQ(KeyboardUsageToEvdev(0xE7), KEY_RIGHTMETA);
  EXPECT_EQ(KeyboardUsageToEvdev(0), 0);
  EXPECT_EQ(KeyboardUsageToEvdev(175), 0);  // the Fn label is no key of the page
}

TEST(EvdevKeyTable, EveryConsumerFunctionOfTheProgramHasAKey) {
  // Each of these consumer usages must map to a nonzero evdev code.
  for (int usage : {0x183, 0x0EA, 0x0E9, 0x0E2, 0x0B7, 0x0B6, 0x0CD, 0x0B5, 0x18A, 0x223, 0x192, 0x224, 0x225,
                    0x226, 0x227, 0x221, 0x22A, 0x194})
    EXPECT_NE(ConsumerUsageToEvdev(usage), 0) << "usage " << usage;
  EXPECT_EQ(ConsumerUsageToEvdev(0x0E9), KEY_VOLUMEUP);
  EXPECT_EQ(ConsumerUsageToEvdev(0x0CD), KEY_PLAYPAUSE);
  // Mouse report bits 0 to 4 map in order to the left, right, middle, side and extra buttons.
  EXPECT_EQ(MouseBitToEvdev(0), BTN_LEFT);
  EXPECT_EQ(MouseBitToEvdev(1), BTN_RIGHT);
  EXPECT_EQ(MouseBitToEvdev(2), BTN_MIDDLE);
  EXPECT_EQ(MouseBitToEvdev(3), BTN_SIDE);
  EXPECT_EQ(MouseBitToEvdev(4), BTN_EXTRA);
}

TEST(UinputReportTranslator, KeyboardReportsAreDiffedIntoKeyEvents) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  // The translator compares each report with the previous one. Adding usage 5 emits only KEY_B,
  // the repeated report emits nothing, and the empty report releases A and B in one frame closed
  // by a single SYN_REPORT.
  ASSERT_TRUE(translator.HandleReport(Keys({4})));
  ASSERT_TRUE(translator.HandleReport(Keys({4, 5})));
  ASSERT_TRUE(translator.HandleReport(Keys({4, 5})));  // no change, no events
  ASSERT_TRUE(translator.HandleReport(Keys({})));
  EXPECT_EQ(sink.Events(), (std::vector<EvdevEvent>{{EV_KEY, KEY_A, 1}, kSyn,
                                                    {EV_KEY, KEY_B, 1}, kSyn,
                                                    {EV_KEY, KEY_A, 0}, {EV_KEY, KEY_B, 0}, kSyn}));
  EXPECT_TRUE(translator.NothingHeld());
}

TEST(UinputReportTranslator, ModifiersGoDownFirstAndUpLast) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  // Both keys arrive in one report, yet Ctrl must be pressed before V and released after it, so
  // the receiver sees a Ctrl+V chord.
  translator.HandleReport(Keys({25, 224}));  // V and left Ctrl in one report
  translator.HandleReport(Keys({}));
  EXPECT_EQ(sink.Events(), (std::vector<EvdevEvent>{{EV_KEY, KEY_LEFTCTRL, 1}, {EV_KEY, KEY_V, 1}, kSyn,
                                                    {EV_KEY, KEY_V, 0}, {EV_KEY, KEY_LEFTCTRL, 0}, kSyn}));
}

TEST(UinputReportTranslator, MouseAndConsumerReports) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  // Mouse report 2 carries the button bits in byte 2, so 0x02 is bit 1, the right button.
  translator.HandleReport(Report(2, {{0, 0x02}}));
  translator.HandleReport(Report(2, {{0, 0x00}}));
  // Consumer report 3 carries one usage as a low byte then a high byte. So 0xE9, 0x00 reads as
  // 0x0E9, volume up, and 0x23, 0x02 reads as 0x223, which gives KEY_HOMEPAGE.
  translator.HandleReport(Report(3, {{0, 0xE9}, {1, 0x00}}));
  translator.HandleReport(Report(3, {{0, 0x23}, {1, 0x02}}));  // another usage replaces it
  translator.HandleReport(Report(3));
  translator.HandleReport(Report(4));  // the fourth report carries nothing
  EXPECT_EQ(sink.Events(), (std::vector<EvdevEvent>{{EV_KEY, BTN_RIGHT, 1}, kSyn, {EV_KEY, BTN_RIGHT, 0}, kSyn,
                                                    {EV_KEY, KEY_VOLUMEUP, 1}, kSyn,
                                                    {EV_KEY, KEY_VOLUMEUP, 0}, {EV_KEY, KEY_HOMEPAGE, 1}, kSyn,
                                                    {EV_KEY, KEY_HOMEPAGE, 0}, kSyn}));
}

TEST(UinputReportTranslator, ForeignBuffersAreRefused) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  // Refused inputs are a buffer whose marker is not 0x05, a report id of 9, and a buffer cut to 10
  // bytes. None of them may emit anything.
  auto wrong_marker = Keys({4});
  wrong_marker[0] = 0x01;
  auto wrong_id = Report(9);
  EXPECT_FALSE(translator.HandleReport(wrong_marker));
  EXPECT_FALSE(translator.HandleReport(wrong_id));
  EXPECT_FALSE(translator.HandleReport(std::span<const uint8_t>(Keys({4}).data(), 10)));
  EXPECT_TRUE(sink.Events().empty());
}

TEST(UinputReportTranslator, ReleaseAllLeavesNothingHeld) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  // The keyboard, mouse and consumer reports each hold something before the release, so ReleaseAll
  // has to cover all three.
  translator.HandleReport(Keys({4, 225, 44}));
  translator.HandleReport(Report(2, {{0, 0x1F}}));
  translator.HandleReport(Report(3, {{0, 0xCD}}));
  ASSERT_FALSE(sink.Held().empty());
  translator.ReleaseAll();
  EXPECT_TRUE(sink.Held().empty());
  EXPECT_TRUE(translator.NothingHeld());
  // The release ends with one SYN_REPORT, and a second ReleaseAll with nothing held emits nothing
  // at all.
  EXPECT_EQ(sink.Events().back(), kSyn);
  sink.Clear();
  translator.ReleaseAll();  // nothing more to release, nothing emitted
  EXPECT_TRUE(sink.Events().empty());
}

TEST(UinputReportTranslator, WhatReleaseAllLetGoStaysUpUntilTheWriterLetsGoToo) {
  FakeUinputSink sink;
  UinputReportTranslator translator(sink);
  translator.HandleReport(Keys({4, 225}));
  translator.HandleReport(Report(2, {{0, 0x01}}));
  translator.HandleReport(Report(3, {{0, 0xCD}}));
  // After ReleaseAll, each released key stays suppressed while later reports still hold it. So
  // only KEY_B and the right button that 0x03 adds are emitted below.
  translator.ReleaseAll();
  sink.Clear();
  // The writer does not know: its next reports still hold all of it, plus a new key.
  translator.HandleReport(Keys({4, 225, 5}));
  translator.HandleReport(Report(2, {{0, 0x03}}));
  translator.HandleReport(Report(3, {{0, 0xCD}}));
  EXPECT_EQ(sink.Events(), (std::vector<EvdevEvent>{{EV_KEY, KEY_B, 1}, kSyn, {EV_KEY, BTN_RIGHT, 1}, kSyn}));
  // Once a report lets a key go, the next press of it types again.
  sink.Clear();
  // Keys({5}) lets usage 4 go, which ends its suppression, so the next report holding it presses
  // KEY_A. Likewise the empty consumer report frees 0xCD, and mouse 0x02 frees bit 0 before 0x03
  // presses BTN_LEFT again.
  translator.HandleReport(Keys({5}));
  translator.HandleReport(Keys({4, 5}));
  translator.HandleReport(Report(3));
  translator.HandleReport(Report(3, {{0, 0xCD}}));
  translator.HandleReport(Report(2, {{0, 0x02}}));
  translator.HandleReport(Report(2, {{0, 0x03}}));
  EXPECT_EQ(sink.Events(), (std::vector<EvdevEvent>{{EV_KEY, KEY_A, 1}, kSyn, {EV_KEY, KEY_PLAYPAUSE, 1}, kSyn,
                                                    {EV_KEY, BTN_LEFT, 1}, kSyn}));
}

}  // namespace
}  // namespace Orvane
