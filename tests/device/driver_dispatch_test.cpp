// Intercepted key presses end to end: simulated filter, polling thread,
// handler, virtual device client, simulated virtual device; assignments from a
// real store.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/device/driver_fixture.h"

namespace Orvane {
namespace {

using Kind = SimTransition::Kind;
using OrvaneTest::DriverTest;

TEST_F(DriverTest, AnotherKeyGoesDownAndUpWithTheKey) {
  Assign(4, 2, 5);  // A types B
  Apply();
  // Read after Apply, so the count compared below covers only the press and release of this test.
  size_t opens = link.VirtualDeviceOpens();
  // Clears the reports from setup and the rebuild, so the count of two below is exactly one report
  // for the press and one for the release.
  out().ClearReports();
  Press(4);
  EXPECT_EQ(out().KeysDown(), std::set<int>{5});
  Release(4);
  EXPECT_EQ(out().Transitions(),
            (std::vector<SimTransition>{{Kind::kKey, 5, true}, {Kind::kKey, 5, false}}));
  EXPECT_EQ(out().ReportCount(), 2u);
  EXPECT_EQ(link.VirtualDeviceOpens(), opens + 2);  // found again for the press and for the release
  // The intercepted key never reaches the system: only the assigned usage 5 appears, on the
  // virtual device.
  EXPECT_TRUE(sim().PassedThrough().empty());
}

TEST_F(DriverTest, ConsumerFunctionSendsItsUsageThenZero) {
  Assign(58, 2, 234);  // F1 is volume up
  Apply();
  out().ClearReports();
  Press(58);
  // The stored value 234 is not written as it stands: the consumer usage seen is 0x0E9, so the
  // handler translates the dialog value before it calls the device.
  EXPECT_EQ(out().Consumer(), 0x0E9);
  Release(58);
  auto reports = out().Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].report_id, 3);
  EXPECT_EQ(reports[0].consumer, 0x0E9);
  // The release sends the consumer report again with usage 0, not a second usage, so the consumer
  // channel holds one usage at a time.
  EXPECT_EQ(reports[1].report_id, 3);
  EXPECT_EQ(reports[1].consumer, 0);
  EXPECT_TRUE(out().KeysDown().empty());
}

TEST_F(DriverTest, MouseButtonsUseTheirBits) {
  Assign(30, 5, 3);  // 1 is the right button (bit 1)
  Assign(31, 5, 8);  // 2 is back (bit 3)
  Apply();
  out().ClearReports();
  Press(30);
  // Value 3 lands on bit 1, so the buttons byte is 0x02.
  EXPECT_EQ(out().Buttons(), 0x02);
  Press(31);
  // Buttons add up in the one byte: bit 1 plus bit 3 gives 0x02 | 0x08 = 0x0A.
  EXPECT_EQ(out().Buttons(), 0x0A);
  Release(30);
  Release(31);
  EXPECT_EQ(out().Transitions(),
            (std::vector<SimTransition>{{Kind::kButton, 1, true},
                                        {Kind::kButton, 3, true},
                                        {Kind::kButton, 1, false},
                                        {Kind::kButton, 3, false}}));
  // Every mouse change, press or release, goes out on report id 2.
  for (const SimVirtualReport& report : out().Reports()) EXPECT_EQ(report.report_id, 2);
}

TEST_F(DriverTest, ShortcutThirteenPlaysOnPressAndLeavesNothingHeld) {
  Assign(59, 7, 13);
  Apply();
  out().ClearReports();
  Press(59);
  // The whole shortcut plays on the press: the keys go down in order and come up in reverse order,
  // so the first key down is the last key up.
  EXPECT_EQ(out().Transitions(), (std::vector<SimTransition>{{Kind::kKey, 226, true},
                                                             {Kind::kKey, 44, true},
                                                             {Kind::kKey, 27, true},
                                                             {Kind::kKey, 27, false},
                                                             {Kind::kKey, 44, false},
                                                             {Kind::kKey, 226, false}}));
  EXPECT_TRUE(out().NothingHeld());
  // Six steps, 10 ms apart, then the four reports of the release of everything.
  EXPECT_EQ(clock.Sleeps(), std::vector<OrvaneTest::FakePauseClock::Duration>(5, std::chrono::milliseconds(10)));
  EXPECT_EQ(out().ReportCount(), 6u + 4u);
  size_t after_press = out().ReportCount();
  Release(59);
  // The release of a shortcut key writes nothing, because the sequence already finished on the
  // press.
  EXPECT_EQ(out().ReportCount(), after_press);
}

TEST_F(DriverTest, MacroIsQueuedOnPressOnly) {
  Assign(20, 3, 42);
  Apply();
  out().ClearReports();
  Press(20);
  Release(20);
  Press(20);
  Release(20);
  EXPECT_EQ(Macros(), (std::vector<int>{42, 42}));
  // A macro goes to the host's queue, not to the virtual device, and a release queues nothing.
  EXPECT_EQ(out().ReportCount(), 0u);
}

TEST_F(DriverTest, SwallowingTypesProduceNothing) {
  Assign(21, 6, 1);   // media value from the dialog list
  Assign(22, 1, 1);   // disabled
  Assign(23, 12, 600);  // picker item with a high code
  Apply();
  out().ClearReports();
  for (int key : {21, 22, 23}) {
    Press(key);
    Release(key);
  }
  // Keys of these types are still intercepted, since nothing passes through, but each of them
  // yields no report, macro or payload.
  EXPECT_EQ(out().ReportCount(), 0u);
  EXPECT_TRUE(sim().PassedThrough().empty());
  EXPECT_TRUE(Macros().empty());
  EXPECT_TRUE(Payloads().empty());
}

TEST_F(DriverTest, PayloadKeysHandTheirActionToTheMainWindowOnPress) {
  // Keys 68 to 71 get types 8 to 11, each with value 100 plus its type, so every payload can be
  // matched to its key.
  for (int type = 8; type <= 11; ++type) Assign(60 + type, type, 100 + type);
  Apply();
  for (int type = 8; type <= 11; ++type) {
    Press(60 + type);
    Release(60 + type);
  }
  // One payload per key, in press order; the releases hand over nothing.
  EXPECT_EQ(Payloads(), (std::vector<int>{108, 109, 110, 111}));
}

TEST_F(DriverTest, KeysWithoutAssignmentPassThrough) {
  Assign(4, 2, 5);
  Apply();
  // Calls the simulated filter directly, because the fixture's Press asserts that the key is
  // taken; false means the key was passed through.
  EXPECT_FALSE(sim().Press(6));
  EXPECT_FALSE(sim().Release(6));
  EXPECT_EQ(sim().PassedThrough(),
            (std::vector<SimFilterDriver::KeyEvent>{{6, true}, {6, false}}));
}

TEST_F(DriverTest, ActionsAreDroppedWhileTheVirtualDeviceIsGone) {
  Assign(4, 2, 5);
  Assign(5, 7, 2);
  Apply();
  out().ClearReports();
  out().SetPresent(false);
  Press(4);
  Release(4);
  Press(5);
  // The handler closes the client after it fails to find the device, and it writes nothing in the
  // meantime.
  EXPECT_FALSE(device.IsOpen());
  out().SetPresent(true);
  EXPECT_EQ(out().ReportCount(), 0u);
  EXPECT_TRUE(clock.Sleeps().empty());  // the shortcut was not played
  // After the device comes back, the next press finds it again, and the actions dropped earlier
  // are not replayed.
  Press(4);
  EXPECT_EQ(out().KeysDown(), std::set<int>{5});
}

TEST_F(DriverTest, TableHoldsEveryAssignmentInStoreOrder) {
  Assign(41, 2, 4);
  Assign(4, 7, 1);
  Assign(230, 3, 7);
  Apply();
  // The table keeps the order of the store rows, not the order of the key codes.
  EXPECT_EQ(sim().InterceptedUsages(), (std::vector<int>{41, 4, 230}));
  EXPECT_EQ(handler.MappedKeys(), 3u);
  EXPECT_TRUE(filter.IsPolling());
  // One rebuild sends the table once and the start request once.
  EXPECT_EQ(sim().RequestCount(kRequestTableSent), 1u);
  EXPECT_EQ(sim().RequestCount(kRequestStartIntercept), 1u);
}

TEST_F(DriverTest, TwoRowsForOneKeyGiveTwoEntriesAndTheLastRowActs) {
  // The store keeps one row per key; older databases may hold two.
  for (int value : {5, 6}) {
    // The rows are inserted with raw SQL, because SaveKeyAssignment would keep a single row for
    // the key; the store's lock is held while the statement runs.
    auto lock = ConfigDatabase::Instance().Lock();
    std::string sql = "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, "
                      "macro_type, macro_value, macro_value2, macro_value3, macro_desc) VALUES (1, 0, 4, 0, '', 2, " +
                      std::to_string(value) + ", 0, 0, '')";
    ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute(sql.c_str()), 0);
  }
  Apply();
  // Each row becomes its own table entry, but the handler's map keys by key code and so holds the
  // key once.
  EXPECT_EQ(sim().InterceptedUsages(), (std::vector<int>{4, 4}));
  EXPECT_EQ(handler.MappedKeys(), 1u);
  out().ClearReports();
  Press(4);
  // The second row's value 6 overwrote the first row's 5.
  EXPECT_EQ(out().KeysDown(), std::set<int>{6});
  Release(4);
}

TEST_F(DriverTest, OnlyTheFirst256AssignmentsAreIntercepted) {
  // Keys 1 to 300 all send usage 4; only the first 256 in store order fit in the intercept table.
  for (int key = 1; key <= 300; ++key) Assign(key, 2, 4);
  Apply();
  std::vector<int> usages = sim().InterceptedUsages();
  ASSERT_EQ(usages.size(), 256u);
  EXPECT_EQ(usages.front(), 1);
  EXPECT_EQ(usages.back(), 256);
  EXPECT_EQ(handler.MappedKeys(), 256u);
  // Key 257 has a row in the store but no entry in the table, so the filter passes it on.
  EXPECT_FALSE(sim().Press(257));  // passed through
}

TEST_F(DriverTest, AnEmptyLayerClearsTheTableAndStopsPolling) {
  Assign(4, 2, 5);
  Apply();
  ASSERT_TRUE(filter.IsPolling());
  // The fixture reports the profile number to the handler on every rebuild, so changing it selects
  // other rows.
  profile = 2;  // a profile without assignments
  Apply();
  EXPECT_FALSE(filter.IsPolling());
  // Waits until the filter no longer holds a pending request from the stopped polling thread.
  EXPECT_TRUE(sim().WaitUntilWaiting(false, OrvaneTest::kBound));
  EXPECT_EQ(sim().TableEntryCount(), 0u);
  EXPECT_EQ(handler.MappedKeys(), 0u);
  EXPECT_FALSE(sim().Press(4));  // no key is intercepted
}

TEST_F(DriverTest, RebuildReleasesEverythingHeld) {
  Assign(4, 2, 5);
  // The three assignments hold a keyboard key, a mouse button and a second keyboard key, so more
  // than one channel is in use when the rebuild comes.
  Assign(5, 5, 1);
  Assign(6, 2, 238);
  Apply();
  Press(4);
  Press(5);
  Press(6);
  ASSERT_FALSE(out().NothingHeld());
  // Rebuilding with unchanged assignments still releases everything that is held.
  Apply();
  EXPECT_TRUE(out().NothingHeld());
  // Each report was written cleared: keyboard, mouse, consumer and the fourth.
  auto reports = out().Reports();
  ASSERT_GE(reports.size(), 4u);
  std::vector<int> ids;
  // The last four reports must be the release of all four channels, in id order 1 to 4.
  for (size_t i = reports.size() - 4; i < reports.size(); ++i) ids.push_back(reports[i].report_id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DriverTest, ShutdownReleasesStopsAndClears) {
  Assign(4, 2, 5);
  Apply();
  Press(4);
  // Shutdown releases the held key, stops polling and clears the filter's table.
  handler.Shutdown();
  EXPECT_TRUE(out().NothingHeld());
  EXPECT_FALSE(filter.IsPolling());
  EXPECT_EQ(sim().TableEntryCount(), 0u);
}

}  // namespace
}  // namespace Orvane
