// The recorder's decisions as short scripts of hooked keys with their times,
// read back from a list that keeps what the recorder wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/macro_recorder.h"

namespace Orvane {
namespace {

// What the page's event list would hold.
struct Row {
  std::u16string name;
  int action;
  int key;
  int delay;
  bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << "{" << std::string(row.name.begin(), row.name.end()) << ", " << row.action << ", " << row.key << ", "
      << row.delay << "}";
}

class ListSink final : public MacroRecordSink {
 public:
  bool SetLastDelay(int delay_ms) override {
    if (rows.empty()) return false;
    rows.back().delay = delay_ms;
    return true;
  }
  void AppendEvent(const std::u16string& name, int action, int virtual_key) override {
    rows.push_back({name, action, virtual_key, 0});
  }
  std::vector<Row> rows;
};

constexpr unsigned kDown = MacroRecorder::kKeyDown, kUp = MacroRecorder::kKeyUp;
constexpr unsigned kSysDown = MacroRecorder::kSysKeyDown, kSysUp = MacroRecorder::kSysKeyUp;

HookedKey Key(unsigned message, int vk, int scan = 0, int flags = -1) {
  bool up = message == kUp || message == kSysUp;
  return {message, vk, scan, flags >= 0 ? flags : (up ? 0x80 : 0)};
}

class MacroRecorderTest : public testing::Test {
 protected:
  // Types `keys` (down then up of each) at `step` ms apart from t = 1000.
  void Type(const std::string& keys, int step) {
    for (char c : keys) {
      int vk = c - 'a' + 'A';
      Feed(Key(kDown, vk));
      now += step;
      Feed(Key(kUp, vk));
      now += step;
    }
  }
  bool Feed(const HookedKey& key) { return recorder.OnHookedKey(key, now, sink); }

  MacroRecorder recorder;
  ListSink sink;
  int64_t now = 1000;
};

TEST_F(MacroRecorderTest, EachDelayModeGivesTheEventsBeforeTheLastTheirDelay) {
  const struct {
    MacroDelayMode mode;
    int fixed;
    std::vector<int> delays;
  } cases[] = {
      {MacroDelayMode::kMeasured, 50, {30, 30, 30, 30, 30, 0}},
      {MacroDelayMode::kNone, 50, {0, 0, 0, 0, 0, 0}},
      {MacroDelayMode::kFixed, 50, {50, 50, 50, 50, 50, 0}},
      {MacroDelayMode::kFixed, 0, {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    sink.rows.clear();
    recorder.Start(c.mode, c.fixed);
    Type("abc", 30);
    recorder.Stop();
    ASSERT_EQ(sink.rows.size(), 6u);
    const char16_t* names[] = {u"A", u"A", u"B", u"B", u"C", u"C"};
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(sink.rows[i], (Row{names[i], i % 2 == 0 ? 2 : 3, 'A' + static_cast<int>(i / 2), c.delays[i]})) << i;
    }
  }
}

TEST_F(MacroRecorderTest, AHeldKeyRecordsOneDownHoweverLongItRepeats) {
  recorder.Start(MacroDelayMode::kMeasured, 10);
  EXPECT_TRUE(Feed(Key(kDown, 'A')));
  for (int i = 0; i < 20; ++i) {
    now += 33;
    EXPECT_TRUE(Feed(Key(kDown, 'A'))) << "a repeat is still taken";
  }
  now += 40;
  Feed(Key(kUp, 'A'));
  // The delay runs from the first down: repeats are not events.
  EXPECT_EQ(sink.rows, (std::vector<Row>{{u"A", 2, 'A', 700}, {u"A", 3, 'A', 0}}));
  // Pressed again after the release, it records again.
  now += 5;
  Feed(Key(kDown, 'A'));
  EXPECT_EQ(sink.rows.size(), 3u);
}

TEST_F(MacroRecorderTest, KeysAreNamedAndRecordedByTheirKeypadScanCodeAndSide) {
  const struct {
    HookedKey key;
    std::u16string name;
    int recorded;
  } cases[] = {
      {Key(kDown, 0x24, 71, 0), u"Num 7", 103},      // keypad 7 with Num Lock off (Home)
      {Key(kDown, 0x24, 71, 1), u"Home", 0x24},      // the navigation block's Home is extended
      {Key(kDown, 0x2D, 82, 0), u"Num 0", 96},       // keypad 0 as Insert
      {Key(kDown, 0x2E, 83, 0), u"Num Del", 110},    // keypad . as Delete
      {Key(kDown, 0x28, 80, 0), u"Num 2", 98},
      {Key(kDown, 0x0D, 28, 1), u"Num Enter", 108},  // keypad Enter
      {Key(kDown, 0x0D, 28, 0), u"Enter", 0x0D},
      {Key(kDown, 0x24, 71, 0x20), u"Home", 0x24},   // Alt held: the flags are not plain
      {Key(kDown, 0xA1, 54, 0), u"RShift", 161},
      {Key(kDown, 0x10, 42, 0), u"Shift", 160},      // the generic Shift as the left one
      {Key(kDown, 0x11, 29, 0), u"Ctrl", 162},
      {Key(kSysDown, 0x12, 56, 0x20), u"Alt", 164},
      {Key(kDown, 0xAD, 0, 1), u"Vol Mute", 0xAD},
      {Key(kDown, 0x70, 59, 0), u"F1", 0x70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
    sink.rows.clear();
    recorder.Start(MacroDelayMode::kMeasured, 10);
    EXPECT_TRUE(Feed(c.key));
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0].name, c.name);
    EXPECT_EQ(sink.rows[0].key, c.recorded);
    EXPECT_EQ(sink.rows[0].action, 2);
  }
  // The up of keypad 7 (flags 128) is the same key, so it ends the hold.
  sink.rows.clear();
  recorder.Start(MacroDelayMode::kNone, 0);
  Feed(Key(kDown, 0x24, 71, 0));
  Feed(Key(kUp, 0x24, 71, 0x80));
  Feed(Key(kDown, 0x24, 71, 0));
  EXPECT_EQ(sink.rows, (std::vector<Row>{{u"Num 7", 2, 103, 0}, {u"Num 7", 3, 103, 0}, {u"Num 7", 2, 103, 0}}));
}

TEST_F(MacroRecorderTest, SystemKeyMessagesRecordAndOtherMessagesAreSwallowedUnrecorded) {
  recorder.Start(MacroDelayMode::kNone, 0);
  EXPECT_TRUE(Feed(Key(kSysDown, 'X', 45, 0x20)));
  EXPECT_TRUE(Feed(Key(0x0102 /* a character message */, 'X')));
  EXPECT_TRUE(Feed(Key(kSysUp, 'X', 45, 0xA0)));
  EXPECT_EQ(sink.rows, (std::vector<Row>{{u"X", 2, 'X', 0}, {u"X", 3, 'X', 0}}));
}

TEST_F(MacroRecorderTest, LongPausesAndAClockThatWentBackGiveTheCap) {
  const struct {
    int64_t pause;
    int delay;
  } cases[] = {{60000, 31000}, {31000, 31000}, {31001, 31000}, {30999, 30999}, {-5, 31000}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pause);
    sink.rows.clear();
    recorder.Start(MacroDelayMode::kMeasured, 10);
    Feed(Key(kDown, 'A'));
    now += c.pause;
    Feed(Key(kUp, 'A'));
    EXPECT_EQ(sink.rows.front().delay, c.delay);
  }
}

TEST_F(MacroRecorderTest, ANewRecordingAppendsAndLeavesTheOldLastDelayInMeasuredMode) {
  sink.rows.push_back({u"Z", 3, 'Z', 0});  // the macro's earlier last event
  recorder.Start(MacroDelayMode::kMeasured, 10);
  now += 5000;
  Type("a", 20);
  EXPECT_EQ(sink.rows, (std::vector<Row>{{u"Z", 3, 'Z', 0}, {u"A", 2, 'A', 20}, {u"A", 3, 'A', 0}}));

  // A second recording starts its time afresh: its first event gives no delay.
  recorder.Stop();
  recorder.Start(MacroDelayMode::kMeasured, 10);
  now += 9000;
  Feed(Key(kDown, 'B'));
  EXPECT_EQ(sink.rows[2].delay, 0);
  EXPECT_EQ(sink.rows.size(), 4u);
}

TEST_F(MacroRecorderTest, NothingIsRecordedOrTakenOutsideARecordingAndHeldKeysEndWithIt) {
  EXPECT_FALSE(Feed(Key(kDown, 'A')));
  recorder.Start(MacroDelayMode::kNone, 0);
  Feed(Key(kDown, 'A'));
  recorder.Stop();
  EXPECT_FALSE(Feed(Key(kUp, 'A')));
  // Held before the stop, the key records its down again in the next recording.
  recorder.Start(MacroDelayMode::kNone, 0);
  Feed(Key(kDown, 'A'));
  EXPECT_EQ(sink.rows.size(), 2u);
  EXPECT_EQ(sink.rows[1].action, 2);
}

TEST_F(MacroRecorderTest, TheKeyBoxNamesRawKeysOnlyWhileItCapturesAndKeepsMediaKeysSystemNames) {
  EXPECT_FALSE(recorder.OnRawKey(kDown, 'A'));
  recorder.StartKeyBox();
  EXPECT_EQ(recorder.GetState(), MacroRecorder::State::kKeyBox);
  const struct {
    unsigned message;
    int vk;
    std::u16string name;
    int recorded;
  } cases[] = {
      {kDown, 'A', u"A", 'A'},
      {kUp, 0xA1, u"RShift", 0xA1},
      {kSysDown, 0x10, u"Shift", 0xA0},
      {kDown, 0xAD, u"Volume Mute", 0xAD},  // the hook calls it "Vol Mute"
      {kDown, 0xA6, u"Browser Back", 0xA6},
  };
  for (const auto& c : cases) {
    auto named = recorder.OnRawKey(c.message, c.vk);
    ASSERT_TRUE(named) << c.vk;
    EXPECT_EQ(named->name, c.name) << c.vk;
    EXPECT_EQ(named->recorded_key, c.recorded) << c.vk;
  }
  EXPECT_FALSE(recorder.OnRawKey(0x0102, 'A'));
  recorder.StopKeyBox();
  EXPECT_FALSE(recorder.OnRawKey(kDown, 'A'));
  // A recording is not a key box capture.
  recorder.Start(MacroDelayMode::kNone, 0);
  recorder.StartKeyBox();
  EXPECT_TRUE(recorder.IsRecording());
  EXPECT_FALSE(recorder.OnRawKey(kDown, 'A'));
}

}  // namespace
}  // namespace Orvane
