// The in-process Linux driver as the program's side sees it: the virtual
// device client and the filter monitor on LinuxDriverLink, with a fake uinput
// sink and a fake filter; and the real driver on a machine without uinput.
#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <tuple>

#include <unistd.h>

#include "device/filter_monitor.h"
#include "device/vhidev.h"
#include "platform/linux/linux_driver_link.h"
#include "tests/platform/linux_driver_fakes.h"

namespace Orvane {
namespace {

using OrvaneTest::FakeUinputSink;
// Upper wait for the link's event queue to go idle, so a queue that never drains fails the test
// instead of hanging it.
constexpr std::chrono::milliseconds kBound{5000};

// Stands in for the evdev filter that the link makes. It records what the link sends, and it keeps
// the link's two callbacks so a test can call them as if keys came from real keyboards.
class FakeFilter final : public InterceptFilter {
 public:
  void SetKeyboards(const std::vector<UsbId>& ids) override {
    std::lock_guard lock(mutex);
    keyboards = ids;
  }
  void SetInterceptedUsages(const std::set<uint16_t>& set) override {
    std::lock_guard lock(mutex);
    usages = set;
  }
  // Guards keyboards and usages against the link's calls. The tests read these fields unlocked,
  // and only after the sending call has returned.
  std::mutex mutex;
  std::vector<UsbId> keyboards;
  std::set<uint16_t> usages;
  EvdevFilter::InterceptedCallback intercepted;
  EvdevFilter::DroppedCallback dropped;
};

class LinuxDriverLinkTest : public ::testing::Test {
 protected:
  // The first factory makes the virtual device's sink, or returns none while uinput_available is
  // false. The second factory makes the filter and keeps a pointer to it in filter.
  LinuxDriverLinkTest()
      : link([this]() -> std::unique_ptr<EvdevSink> {
               if (!uinput_available) return nullptr;
               auto sink = std::make_unique<ForwardingSink>(device_sink);
               return sink;
             },
             [this](EvdevFilter::InterceptedCallback intercepted, EvdevFilter::DroppedCallback dropped) {
               auto made = std::make_unique<FakeFilter>();
               made->intercepted = std::move(intercepted);
               made->dropped = std::move(dropped);
               // Only a borrowed pointer. The link owns the filter, so filter stays null until the
               // link asks for one, and it is valid only while link lives.
               filter = made.get();
               return made;
             }) {}

  // The link owns its sink; this one hands the events to the test's.
  class ForwardingSink final : public EvdevSink {
   public:
    explicit ForwardingSink(FakeUinputSink& to) : to_(to) {}
    void Emit(const EvdevEvent& event) override { to_.Emit(event); }

   private:
    FakeUinputSink& to_;
  };

  // Declared before link, so these members are destroyed after it. The lambdas' captures and
  // device_sink are therefore still alive when link releases what it holds.
  bool uinput_available = true;
  FakeUinputSink device_sink;
  FakeFilter* filter = nullptr;
  LinuxDriverLink link;
};

TEST_F(LinuxDriverLinkTest, TheClientFindsAndTypesThroughTheVirtualDevice) {
  VHidev client(link);
  ASSERT_TRUE(client.FindVirtualDevice());
  // SetUsage takes a page, a usage and a press. Page 7 usage 0x04 gives KEY_A, page 12 usage 0xE2
  // gives KEY_MUTE, and page 5 usage 0 gives BTN_LEFT.
  client.SetUsage(7, 0x04, true);
  client.SetUsage(12, 0xE2, true);
  client.SetUsage(5, 0, true);
  EXPECT_EQ(device_sink.Held(), (std::set<uint16_t>{KEY_A, KEY_MUTE, BTN_LEFT}));
  client.ReleaseAll();
  EXPECT_TRUE(device_sink.Held().empty());
  EXPECT_TRUE(link.VirtualDeviceNothingHeld());
}

TEST_F(LinuxDriverLinkTest, WithoutUinputTheDeviceIsNotFound) {
  // The sink factory now returns null, so the find fails and no HID interface is listed.
  uinput_available = false;
  VHidev client(link);
  EXPECT_FALSE(client.FindVirtualDevice());
  EXPECT_TRUE(link.ListHidInterfaces().empty());
  // It appears as soon as uinput may be used.
  uinput_available = true;
  // Only the flag changed, so this find succeeds only if the link asks the sink factory again on a
  // later attempt.
  EXPECT_TRUE(client.FindVirtualDevice());
}

TEST_F(LinuxDriverLinkTest, TheTableReachesTheFilterAndEventsComeBack) {
  FilterMonitor monitor(link);
  ASSERT_TRUE(monitor.OpenFilter());
  InterceptTable table;
  table.Add(0x04);
  table.Add(0x29);
  table.Add(0x05, 12);  // not the keyboard page: not intercepted
  ASSERT_TRUE(monitor.SendInterceptTable(table));
  EXPECT_EQ(filter->usages, (std::set<uint16_t>{0x04, 0x29}));
  EXPECT_EQ(link.InterceptedUsages(), (std::set<uint16_t>{0x04, 0x29}));

  // Collects what the monitor delivers. The lock keeps got consistent if OnKey is called from
  // another thread than the test's.
  struct Sink {
    int OnKey(int page, int usage, bool press, intptr_t) {
      std::lock_guard lock(mutex);
      got.push_back({page, usage, press});
      return 1;
    }
    std::mutex mutex;
    std::vector<std::tuple<int, int, bool>> got;
  } sink;
  monitor.AddMonitor(&sink, &Sink::OnKey, 0);
  filter->intercepted(0x29, true);  // before the start: dropped by 0x226008
  monitor.SendStartRequests();
  monitor.StartPolling();
  filter->intercepted(0x04, true);
  filter->intercepted(0x04, false);
  // Delivery goes through the link's event queue, so the test waits for the queue to drain before
  // reading sink.got. The expected page 7 and usage 4 come from the usage 0x04 that the filter
  // reported.
  ASSERT_TRUE(link.Events().WaitUntilIdle(kBound));
  monitor.StopPolling();
  EXPECT_EQ(sink.got, (std::vector<std::tuple<int, int, bool>>{{7, 4, true}, {7, 4, false}}));
}

TEST_F(LinuxDriverLinkTest, AnEmptyTableReleasesWhatTheVirtualDeviceHolds) {
  VHidev client(link);
  ASSERT_TRUE(client.FindVirtualDevice());
  FilterMonitor monitor(link);
  ASSERT_TRUE(monitor.OpenFilter());
  InterceptTable table;
  table.Add(0x04);
  monitor.SendInterceptTable(table);
  // Usage 0x05 is not in the table, so this key is held by the virtual device alone, and clearing
  // the table must still release it.
  client.SetUsage(7, 0x05, true);
  ASSERT_FALSE(device_sink.Held().empty());
  monitor.ClearInterceptTable();
  EXPECT_TRUE(filter->usages.empty());
  EXPECT_TRUE(device_sink.Held().empty());
}

TEST_F(LinuxDriverLinkTest, TheEmergencyChordClearsTheTableAndReleases) {
  VHidev client(link);
  ASSERT_TRUE(client.FindVirtualDevice());
  FilterMonitor monitor(link);
  ASSERT_TRUE(monitor.OpenFilter());
  InterceptTable table;
  table.Add(0x04);
  monitor.SendInterceptTable(table);
  client.SetUsage(7, 0x05, true);
  // Calls the dropped callback as the filter would. The link must answer by emptying its
  // intercepted usages and releasing the virtual device's keys.
  filter->dropped();
  EXPECT_TRUE(link.InterceptedUsages().empty());
  EXPECT_TRUE(device_sink.Held().empty());
}

TEST(LinuxDriverLinkExit, NothingStaysHeldWhenTheDriverGoes) {
  // The sink lives outside the block so it can still be checked after the link inside the block is
  // destroyed.
  FakeUinputSink sink;
  {
    LinuxDriverLink link(
        [&sink]() -> std::unique_ptr<EvdevSink> {
          struct Forward final : EvdevSink {
            explicit Forward(FakeUinputSink& to) : to(to) {}
            void Emit(const EvdevEvent& event) override { to.Emit(event); }
            FakeUinputSink& to;
          };
          return std::make_unique<Forward>(sink);
        },
        [](EvdevFilter::InterceptedCallback, EvdevFilter::DroppedCallback) { return std::make_unique<FakeFilter>(); });
    VHidev client(link);
    ASSERT_TRUE(client.FindVirtualDevice());
    // Page 7 usage 0xE1 and page 5 usage 2 make the two held codes that the link's destruction
    // must release.
    client.SetUsage(7, 0xE1, true);
    client.SetUsage(5, 2, true);
    ASSERT_EQ(sink.Held().size(), 2u);
  }
  EXPECT_TRUE(sink.Held().empty());
}

TEST_F(LinuxDriverLinkTest, RequestsOnUnknownHandlesOrCodesFail) {
  uint8_t out[4];
  size_t returned = 0;
  // Each request differs in one thing from a well-formed one: a handle never opened, an unknown
  // code, a three-byte input, and a handle already closed. Each must fail rather than act.
  EXPECT_EQ(link.IoControl(99, 0x22A000, {}, out, &returned, nullptr), DriverIoStatus::kFailed);
  int handle = link.OpenFilter(DriverAccess::kReadWrite);
  EXPECT_EQ(link.IoControl(handle, 0x123456, {}, out, &returned, nullptr), DriverIoStatus::kFailed);
  const uint8_t odd[3] = {4, 0, 7};
  EXPECT_EQ(link.IoControl(handle, 0x22A000, odd, {}, &returned, nullptr), DriverIoStatus::kFailed);
  link.CloseFilter(handle);
  EXPECT_EQ(link.IoControl(handle, 0x226044, {}, out, &returned, nullptr), DriverIoStatus::kFailed);
}

TEST_F(LinuxDriverLinkTest, CatalogueKeyboardsReachTheFilter) {
  // Both ids must reach the filter unchanged and in the same order.
  link.SetFilteredKeyboards({{0x1209, 0x0880}, {0x1209, 0x0881}});
  EXPECT_EQ(filter->keyboards, (std::vector<UsbId>{{0x1209, 0x0880}, {0x1209, 0x0881}}));
}

// The real driver where /dev/uinput is missing or not permitted, as here and on CI.
TEST(LinuxDriverOnThisMachine, AnswersCleanlyWithoutUinput) {
  // The expectations below hold only without uinput, so the test is skipped wherever the current
  // user may write /dev/uinput.
  if (access("/dev/uinput", W_OK) == 0) GTEST_SKIP() << "uinput is usable here";
  LinuxDriverLink link;
  VHidev client(link);
  EXPECT_FALSE(client.FindVirtualDevice());
  // The filter still takes its requests; with no keyboard nothing is grabbed.
  link.SetFilteredKeyboards({{0x1209, 0x0880}});
  FilterMonitor monitor(link);
  ASSERT_TRUE(monitor.OpenFilter());
  InterceptTable table;
  table.Add(0x04);
  EXPECT_TRUE(monitor.SendInterceptTable(table));
  monitor.SendStartRequests();
  EXPECT_TRUE(monitor.ClearInterceptTable());
}

}  // namespace
}  // namespace Orvane
