// The virtual device client's reports and search, and the filter monitor's
// requests, polling and cancelling, on the simulated drivers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "device/filter_monitor.h"
#include "device/vhidev.h"
#include "sim/sim_driver_link.h"

namespace Orvane {
namespace {

// An upper limit for every wait on the polling thread, so that a hang fails the test instead of
// blocking it.
constexpr std::chrono::milliseconds kBound{5000};

TEST(VirtualReport, FramesTheDataBehindMarkerAndId) {
  const uint8_t data[] = {0xAA, 0xBB};
  // The report is 64 bytes: 0x05 first, then the id, then the data, with the rest left zero.
  auto with_id = BuildVirtualReport(data, 2, 3);
  EXPECT_EQ(with_id[0], 0x05);
  EXPECT_EQ(with_id[1], 3);
  EXPECT_EQ(with_id[2], 0xAA);
  EXPECT_EQ(with_id[3], 0xBB);
  for (size_t i = 4; i < 64; ++i) EXPECT_EQ(with_id[i], 0) << i;

  // With id 0, no id byte is written and the data starts at byte 1.
  auto without_id = BuildVirtualReport(data, 2, 0);
  EXPECT_EQ(without_id[1], 0xAA);
  EXPECT_EQ(without_id[2], 0xBB);

  std::vector<uint8_t> big(100, 0x11);
  auto cut = BuildVirtualReport(big.data(), big.size(), 1);
  // With an id, bytes 2 to 63 hold data, so only 62 of the 100 bytes are copied.
  EXPECT_EQ(cut[63], 0x11);  // 62 data bytes fit, the rest is cut off
}

class VHidevTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device.FindVirtualDevice()); }
  SimVirtualReport Last() { return link.VirtualDevice().Reports().back(); }

  SimDriverLink link;
  VHidev device{link};
};

TEST_F(VHidevTest, KeyboardPageSetsBitsOfTheUsageBitmap) {
  // The keyboard page sets bits in the usage bitmap of report 1, and each call sends the whole
  // report.
  device.SetUsage(7, 4, true);
  device.SetUsage(7, 225, true);
  SimVirtualReport report = Last();
  EXPECT_EQ(report.report_id, 1);
  EXPECT_EQ(report.raw[2], 0);                 // data byte 0 is always 0
  EXPECT_EQ(report.raw[3], 1u << 4);           // usage 4: bit 4 of data byte 1
  // Usage u is bit u % 8 of raw[3 + u / 8]; for 225 that is bit 1 of raw[31].
  EXPECT_EQ(report.raw[3 + 225 / 8], 1u << (225 % 8));
  EXPECT_EQ(report.keys_down, (std::set<int>{4, 225}));
  device.SetUsage(7, 4, false);
  EXPECT_EQ(Last().keys_down, std::set<int>{225});
  size_t before = link.VirtualDevice().ReportCount();
  device.SetUsage(7, 300, true);  // no such usage
  device.SetUsage(9, 4, true);    // no such page
  // An unknown usage or page sends no report at all.
  EXPECT_EQ(link.VirtualDevice().ReportCount(), before);
}

TEST_F(VHidevTest, ButtonAndConsumerPages) {
  device.SetUsage(5, 1, true);
  EXPECT_EQ(Last().report_id, 2);
  // The button page uses report 2, and usage 1 is bit 1 of the buttons byte.
  EXPECT_EQ(Last().buttons, 0x02);
  device.SetUsage(5, 9, true);  // above the button byte: the report goes out unchanged
  EXPECT_EQ(Last().buttons, 0x02);
  device.SetUsage(12, 0x223, true);
  EXPECT_EQ(Last().report_id, 3);
  // The consumer usage is written low byte first: 0x223 gives 0x23 and then 0x02.
  EXPECT_EQ(Last().raw[2], 0x23);
  EXPECT_EQ(Last().raw[3], 0x02);
  device.SetUsage(12, 0x223, false);
  EXPECT_EQ(Last().consumer, 0);
}

TEST_F(VHidevTest, ReleaseAllWritesEveryChannelCleared) {
  device.SetUsage(7, 4, true);
  device.SetUsage(5, 0, true);
  device.SetUsage(12, 0xE9, true);
  link.VirtualDevice().ClearReports();
  device.ReleaseAll();
  auto reports = link.VirtualDevice().Reports();
  // ReleaseAll writes all four ids, including the fourth, which no call above had set.
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[i].report_id, i + 1);
    for (size_t b = 2; b < 64; ++b) EXPECT_EQ(reports[i].raw[b], 0);
  }
  EXPECT_TRUE(link.VirtualDevice().NothingHeld());
}

TEST_F(VHidevTest, FindsOnlyTheDevicesControlInterface) {
  SimDriverLink other;
  // The device is hidden first, so none of the interfaces added below may be taken for it.
  other.VirtualDevice().SetPresent(false);
  // A path of the right form with the wrong identity, and the right identity
  // under a path of another form.
  other.AddHidInterface("\\\\?\\HID#vhidev&Col01#x", {0xDEED, 0xFEED, 0x0001, 0x0006});
  other.AddHidInterface("\\\\?\\hid#vhidev&Col02#x", {0xDEED, 0xFEED, 0xFF00, 0x0001});
  other.AddHidInterface("\\\\?\\HID#VID_1209&PID_0880#x", {0xDEED, 0xFEED, 0xFF00, 0x0001});
  other.AddHidInterface("\\\\?\\HID#vhidev", {0xDEED, 0xFEED, 0xFF00, 0x0001});  // nothing after the id
  other.AddHidInterface("\\\\?\\HID#vhidev\n", {0xDEED, 0xFEED, 0xFF00, 0x0001});
  other.AddHidInterface("x\\\\?\\HID#vhidev&Col02", {0xDEED, 0xFEED, 0xFF00, 0x0001});
  VHidev client(other);
  EXPECT_FALSE(client.FindVirtualDevice());
  other.VirtualDevice().SetPresent(true);
  EXPECT_TRUE(client.FindVirtualDevice());
  EXPECT_TRUE(client.IsOpen());
  client.Close();
  EXPECT_FALSE(client.IsOpen());
  // After Close, writing fails at once, even for an empty report.
  EXPECT_FALSE(client.WriteReport(nullptr, 0, 1));
}

TEST_F(VHidevTest, ConcurrentWritersKeepTheBitmapWhole) {
  // Each thread holds its own keys; the state the device ends in must be theirs.
  std::thread a([&] {
    for (int i = 0; i < 500; ++i) {
      device.SetUsage(7, 4 + i % 10, true);
      device.SetUsage(7, 4 + i % 10, false);
    }
  });
  std::thread b([&] {
    for (int i = 0; i < 500; ++i) device.SetUsage(7, 30 + i % 10, true);
  });
  a.join();
  b.join();
  std::set<int> expected;
  for (int k = 30; k < 40; ++k) expected.insert(k);
  EXPECT_EQ(link.VirtualDevice().KeysDown(), expected);
}

// ---- FilterMonitor ----

TEST(InterceptTable, EntriesAreUsagePageAndFlag) {
  InterceptTable table;
  ASSERT_TRUE(table.Add(0x04));
  ASSERT_TRUE(table.Add(0x1E0));
  auto bytes = table.Bytes();
  ASSERT_EQ(bytes.size(), 1024u);
  // Four bytes per entry: the usage low byte first, then page 7 and flag 0x02, so 0x1E0 becomes E0
  // 01 07 02; the table is 256 × 4 = 1024 bytes.
  const uint8_t expected[] = {0x04, 0x00, 0x07, 0x02, 0xE0, 0x01, 0x07, 0x02};
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
  for (size_t i = sizeof expected; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
  // Usage 4 goes in a second time, so the table takes duplicates; this brings it to 256 entries,
  // and the next Add is refused.
  for (int i = 2; i < 256; ++i) ASSERT_TRUE(table.Add(i));
  EXPECT_FALSE(table.Add(1));
  EXPECT_EQ(table.Count(), 256u);
}

TEST(InterceptedKeyEvent, DecodesUsagePageAndPress) {
  const uint8_t press[4] = {0x29, 0x00, 0x07, 0x01};
  // The usage is bytes 0 and 1, low byte first, and the page is byte 2.
  InterceptedKeyEvent event = InterceptedKeyEvent::Decode(std::span<const uint8_t, 4>(press));
  EXPECT_EQ(event.usage, 0x29);
  EXPECT_EQ(event.page, 7);
  EXPECT_TRUE(event.press);
  const uint8_t release[4] = {0x34, 0x12, 0x07, 0xFE};  // only bit 0 counts
  event = InterceptedKeyEvent::Decode(std::span<const uint8_t, 4>(release));
  EXPECT_EQ(event.usage, 0x1234);
  EXPECT_FALSE(event.press);
}

class Recorder {
 public:
  int OnKey(int page, int usage, bool press, intptr_t key) {
    std::lock_guard lock(mutex);
    events.push_back({page, usage, press, key});
    // The returned value decides the event: 0 leaves it for the next monitor, and other values
    // take it.
    return take;
  }
  struct Event {
    int page, usage;
    bool press;
    intptr_t key;
  };
  std::mutex mutex;
  std::vector<Event> events;
  int take = 1;
};

TEST(FilterMonitor, MonitorsAreRegisteredOncePerOwnerAndHandler) {
  SimDriverLink link;
  FilterMonitor monitor(link);
  Recorder a, b;
  EXPECT_TRUE(monitor.AddMonitor(&a, &Recorder::OnKey, 1));
  // The same owner with the same handler is refused, even with a different key value.
  EXPECT_FALSE(monitor.AddMonitor(&a, &Recorder::OnKey, 2));
  EXPECT_TRUE(monitor.AddMonitor(&b, &Recorder::OnKey, 3));
  EXPECT_EQ(monitor.MonitorCount(), 2u);
}

TEST(FilterMonitor, OffersEventsInTurnUntilOneTakesIt) {
  SimDriverLink link;
  FilterMonitor monitor(link);
  Recorder first, second;
  first.take = 0;
  monitor.AddMonitor(&first, &Recorder::OnKey, 7);
  monitor.AddMonitor(&second, &Recorder::OnKey, 8);
  // The filter must be open, the table sent and the start requests made before polling can deliver
  // key 4.
  ASSERT_TRUE(monitor.OpenFilter());
  InterceptTable table;
  table.Add(4);
  ASSERT_TRUE(monitor.SendInterceptTable(table));
  monitor.SendStartRequests();
  monitor.StartPolling();
  ASSERT_TRUE(link.Filter().Press(4));
  ASSERT_TRUE(link.Filter().Release(4));
  ASSERT_TRUE(link.Filter().WaitUntilIdle(kBound));
  // Polling is stopped before the events are read, so the polling thread no longer writes to the
  // recorders.
  monitor.StopPolling();
  ASSERT_EQ(first.events.size(), 2u);
  ASSERT_EQ(second.events.size(), 2u);
  EXPECT_EQ(second.events[0].usage, 4);
  EXPECT_EQ(second.events[0].page, 7);
  EXPECT_TRUE(second.events[0].press);
  EXPECT_FALSE(second.events[1].press);
  // Each handler gets the key value it was registered with, 8 here.
  EXPECT_EQ(second.events[0].key, 8);
}

TEST(FilterMonitor, StopPollingEndsThePendingRequest) {
  SimDriverLink link;
  FilterMonitor monitor(link);
  Recorder recorder;
  monitor.AddMonitor(&recorder, &Recorder::OnKey, 0);
  ASSERT_TRUE(monitor.OpenFilter());
  monitor.StartPolling();
  ASSERT_TRUE(link.Filter().WaitUntilWaiting(true, kBound));
  monitor.StopPolling();  // returns only when the thread ended
  EXPECT_FALSE(monitor.IsPolling());
  EXPECT_FALSE(link.Filter().IsWaiting());
  // After a stop, polling can start again, and its new thread reaches the waiting state.
  monitor.StartPolling();
  EXPECT_TRUE(link.Filter().WaitUntilWaiting(true, kBound));
  monitor.StopPolling();
}

TEST(FilterMonitor, ClearSendsTheZeroTableAndWithoutAFilterRequestsFail) {
  SimDriverLink link;
  FilterMonitor monitor(link);
  InterceptTable table;
  table.Add(4);
  EXPECT_FALSE(monitor.SendInterceptTable(table));  // not open yet
  ASSERT_TRUE(monitor.OpenFilter());
  ASSERT_TRUE(monitor.SendInterceptTable(table));
  EXPECT_EQ(link.Filter().TableEntryCount(), 1u);
  ASSERT_TRUE(monitor.ClearInterceptTable());
  EXPECT_EQ(link.Filter().TableEntryCount(), 0u);
  // Clearing goes through the same request, with an empty table, so two set-table requests were
  // counted.
  EXPECT_EQ(link.Filter().RequestCount(kRequestSetInterceptTable), 2u);

  SimDriverLink absent;
  absent.Filter().SetPresent(false);
  FilterMonitor missing(absent);
  EXPECT_FALSE(missing.OpenFilter());
  // With the filter driver absent, opening fails, and clearing fails as well.
  EXPECT_FALSE(missing.ClearInterceptTable());
}

}  // namespace
}  // namespace Orvane
