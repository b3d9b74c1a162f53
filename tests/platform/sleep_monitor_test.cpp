// The sleep monitor against a login manager of the test's own on a private bus.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/logind_sleep_monitor.h"
#include "support/private_bus.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 10s;

// What the monitor announced, waited for with a bound.
class Announcements {
 public:
  Orvane::SleepMonitor::Sink Sink() {
    return [this](bool sleeping) {
      std::lock_guard lock(mutex_);
      heard_.push_back(sleeping);
      changed_.notify_all();
    };
  }
  std::vector<bool> WaitFor(size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, kBound, [&] { return heard_.size() >= count; });
    return heard_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> heard_;
};

bool WaitUntilListening(const Orvane::LogindSleepMonitor& monitor) {
  auto deadline = std::chrono::steady_clock::now() + kBound;
  while (!monitor.Listening() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);  // polling a flag with a bound, not timing the result
  }
  return monitor.Listening();
}

TEST(LogindSleepMonitor, HearsTheLoginManagerAnnounceSleepAndWakeUp) {
  PrivateBus bus;
  ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
  FakeLogind logind(bus);
  ASSERT_TRUE(logind.Ready());

  Announcements heard;
  Orvane::LogindSleepMonitor monitor(bus.Address());
  ASSERT_TRUE(monitor.Start(heard.Sink()));
  ASSERT_TRUE(WaitUntilListening(monitor));
  EXPECT_FALSE(monitor.Start(heard.Sink())) << "already listening";

  ASSERT_TRUE(logind.PrepareForSleep(true));
  ASSERT_TRUE(logind.PrepareForSleep(false));
  EXPECT_EQ(heard.WaitFor(2), (std::vector<bool>{true, false}));
  monitor.Stop();
  EXPECT_FALSE(monitor.Listening());

  // Started again, it listens again.
  ASSERT_TRUE(monitor.Start(heard.Sink()));
  ASSERT_TRUE(WaitUntilListening(monitor));
  ASSERT_TRUE(logind.PrepareForSleep(false));
  EXPECT_EQ(heard.WaitFor(3), (std::vector<bool>{true, false, false}));
}

TEST(LogindSleepMonitor, WithoutABusItNeverListensAndStopsAtOnce) {
  ScratchFolder nowhere;
  Announcements heard;
  Orvane::LogindSleepMonitor monitor("unix:path=" + nowhere.str() + "/no-bus");
  ASSERT_TRUE(monitor.Start(heard.Sink()));
  monitor.Stop();
  EXPECT_FALSE(monitor.Listening());

  // The bus goes away under a listening monitor: stopping still ends it.
  auto bus = std::make_unique<PrivateBus>();
  ASSERT_FALSE(bus->Address().empty());
  Orvane::LogindSleepMonitor orphan(bus->Address());
  ASSERT_TRUE(orphan.Start(heard.Sink()));
  ASSERT_TRUE(WaitUntilListening(orphan));
  bus.reset();
  orphan.Stop();
  EXPECT_TRUE(heard.WaitFor(0).empty());
}

}  // namespace
}  // namespace OrvaneTest
