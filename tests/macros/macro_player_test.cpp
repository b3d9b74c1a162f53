// Macro playback through the simulated virtual device, on a fake clock, with
// macros from a real store.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "device/vhidev.h"
#include "macros/macro_player.h"
#include "sim/sim_driver_link.h"
#include "store/macro_store.h"
#include "store/store_fixture.h"
#include "tests/keys/fake_pause_clock.h"

namespace Orvane {
namespace {

using namespace std::chrono_literals;
using Kind = SimTransition::Kind;
using Clock = OrvaneTest::FakePauseClock;

class MacroPlayerTest : public Test::StoreTest {
 protected:
  int AddMacroWith(int play_times, std::vector<std::tuple<int, int, int>> events) {
    MacroRecord macro{0, play_times, 1, 0, 0, std::u16string(u"m")};
    int id = static_cast<int>(AddMacroFull(macro));
    SetEvents(id, events);
    return id;
  }
  // Events as (type, virtual key, delay).
  static void SetEvents(int id, const std::vector<std::tuple<int, int, int>>& events) {
    DeleteMacroEvents(id);
    int index = 0;
    for (auto [type, vk, delay] : events) {
      MacroEventRecord event;
      event.macro_id = id;
      event.type = type;
      event.record_index = index++;
      event.value = vk;
      event.delay_time = delay;
      AddMacroEvent(event);
    }
  }
  // The times of every key or consumer change, from the fake clock.
  void RecordTimes() {
    out().SetWriteObserver([this](std::span<const uint8_t>) { write_times.push_back(clock.Now()); });
  }
  std::string Typed() {
    std::string typed;
    for (const SimTransition& t : out().Transitions())
      if (t.kind == Kind::kKey && t.down) typed += static_cast<char>('a' + t.code - 4);
    return typed;
  }
  SimVirtualDevice& out() { return link.VirtualDevice(); }

  SimDriverLink link;
  VHidev device{link};
  Clock clock;
  MacroPlayer player{device, clock};
  std::vector<Clock::TimePoint> write_times;
};

TEST_F(MacroPlayerTest, PlayCountThreeTypesThreeTimesAtLeastFiveMsApart) {
  int id = AddMacroWith(3, {{2, 0x41, 0}, {3, 0x41, 0}});
  RecordTimes();
  ASSERT_TRUE(player.Play(id));
  EXPECT_EQ(Typed(), "aaa");
  EXPECT_TRUE(out().NothingHeld());
  // Released before the first pass and after every pass.
  auto reports = out().Reports();
  ASSERT_EQ(reports.size(), 4u + 3 * (2 + 4));
  for (size_t pass = 0; pass < 3; ++pass) {
    size_t at = 4 + pass * 6;
    EXPECT_EQ(reports[at].keys_down, std::set<int>{4});
    EXPECT_TRUE(reports[at + 1].keys_down.empty());
    for (size_t i = at + 2; i < at + 6; ++i) EXPECT_EQ(reports[i].report_id, static_cast<int>(i - at - 1));
  }
  // Between one key event and the next, at least 5 ms.
  std::vector<Clock::TimePoint> key_times;
  for (size_t i = 0; i < reports.size(); ++i)
    if (reports[i].report_id == 1 && (i < 4 || (i - 4) % 6 < 2)) key_times.push_back(write_times[i]);
  key_times.erase(key_times.begin());  // the release before the first pass
  ASSERT_EQ(key_times.size(), 6u);
  for (size_t i = 1; i < key_times.size(); ++i) EXPECT_GE(key_times[i] - key_times[i - 1], 5ms) << i;
}

TEST_F(MacroPlayerTest, DelaysFollowTheScheduleWhenAWakeUpIsLate) {
  int id = AddMacroWith(1, {{2, 0x41, 100}, {3, 0x41, 100}, {2, 0x42, 100}, {3, 0x42, 0}});
  int key_reports = 0;
  out().SetWriteObserver([&](std::span<const uint8_t> buffer) {
    if (buffer[1] != 1) return;
    write_times.push_back(clock.Now());
    if (++key_reports == 2) clock.Advance(30ms);  // the first event's report took 30 ms
  });
  ASSERT_TRUE(player.Play(id));
  // Key reports: the release before the pass, then the four events, then the release after it.
  ASSERT_EQ(write_times.size(), 6u);
  Clock::TimePoint start = write_times[1];
  EXPECT_EQ(write_times[2] - start, 100ms);  // not 130: the deadline does not move
  EXPECT_EQ(write_times[3] - start, 200ms);
  EXPECT_EQ(write_times[4] - start, 300ms);
}

TEST_F(MacroPlayerTest, ConsumerCodesGoThroughTheConsumerPage) {
  int id = AddMacroWith(1, {{2, 0xAF, 10}, {3, 0xAF, 10}, {2, 0x5B, 10}, {3, 0x5B, 10}});
  ASSERT_TRUE(player.Play(id));
  EXPECT_EQ(out().Transitions(), (std::vector<SimTransition>{{Kind::kConsumer, 0x0E9, true},
                                                             {Kind::kConsumer, 0x0E9, false},
                                                             {Kind::kKey, 227, true},
                                                             {Kind::kKey, 227, false}}));
}

TEST_F(MacroPlayerTest, EventsAreReadAgainForEveryPass) {
  int id = AddMacroWith(2, {{2, 0x41, 0}, {3, 0x41, 0}});
  size_t reports = 0;
  out().SetWriteObserver([&](std::span<const uint8_t>) {
    // After the first pass's release (4 + 2 + 4 reports) the page changes the macro.
    if (++reports == 10) SetEvents(id, {{2, 0x42, 0}, {3, 0x42, 0}});
  });
  ASSERT_TRUE(player.Play(id));
  EXPECT_EQ(Typed(), "ab");
}

TEST_F(MacroPlayerTest, AMacroThatNoLongerExistsPlaysNothing) {
  int id = AddMacroWith(1, {{2, 0x41, 0}, {3, 0x41, 0}});
  ASSERT_TRUE(DeleteMacro(id));
  EXPECT_FALSE(player.Play(id));
  EXPECT_TRUE(out().Transitions().empty());
  EXPECT_TRUE(clock.Sleeps().empty());
}

TEST_F(MacroPlayerTest, WithoutTheVirtualDeviceNothingIsPlayed) {
  int id = AddMacroWith(1, {{2, 0x41, 0}, {3, 0x41, 0}});
  out().SetPresent(false);
  EXPECT_FALSE(player.Play(id));
  out().SetPresent(true);
  EXPECT_EQ(out().ReportCount(), 0u);
}

}  // namespace
}  // namespace Orvane
