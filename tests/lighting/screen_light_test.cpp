// The screen sampler's thread with a capture the test controls: it looks
// once whether the screen can be read, samples only while enabled, lets go
// of the display when disabled, and without a display samples nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lighting/screen_light.h"
#include "platform/screen_capture.h"
#include "support/thread_activity.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using std::chrono::milliseconds;

constexpr milliseconds kBound{5000};

// A screen of one colour; counts what the sampler does with it.
class FakeScreen final : public ScreenCapture {
 public:
  bool Open() override {
    std::lock_guard lock(mutex);
    ++opens;
    open = available;
    changed.notify_all();
    return available;
  }
  const uint32_t* Capture() override {
    std::lock_guard lock(mutex);
    if (!open) return nullptr;
    ++captures;
    section.assign(kSectionPixels, colour);
    changed.notify_all();
    return section.data();
  }
  void Close() override {
    std::lock_guard lock(mutex);
    open = false;
    ++closes;
    changed.notify_all();
  }
  template <class Done>
  bool WaitFor(Done done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kBound, done);
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool available = true;
  bool open = false;
  uint32_t colour = 0xFF0000FF;  // blue
  int opens = 0, captures = 0, closes = 0;
  std::vector<uint32_t> section;
};

class Recorder final : public ScreenLightOutput {
 public:
  void ScreenSampled(const ScreenColours& colours) override {
    std::lock_guard lock(mutex_);
    last = colours;
    ++samples;
    changed_.notify_all();
  }
  void ScreenAccess(bool available) override {
    std::lock_guard lock(mutex_);
    access.push_back(available);
    changed_.notify_all();
  }
  template <class Done>
  bool WaitFor(Done done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kBound, done);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  ScreenColours last{};
  int samples = 0;
  std::vector<bool> access;
};

TEST(ScreenLight, SamplesTheScreenIntoTheGridOnlyWhileEnabled) {
  FakeScreen screen;
  Recorder out;
  ScreenLight light(screen, out);
  light.SetGrid(21, 6);
  light.Start();
  ASSERT_TRUE(out.WaitFor([&] { return out.access.size() == 1; }));
  EXPECT_TRUE(out.access[0]);
  ASSERT_TRUE(screen.WaitFor([&] { return screen.closes == 1; })) << "the display is let go after looking";
  {
    std::lock_guard lock(screen.mutex);
    EXPECT_EQ(screen.captures, 0) << "looking costs no sample";
  }
  light.SetEnabled(true);
  ASSERT_TRUE(out.WaitFor([&] { return out.samples >= 3; }));
  {
    std::lock_guard lock(out.mutex_);
    EXPECT_EQ(out.last[0], 0xFF0000u) << "blue, as 0x00BBGGRR";
    EXPECT_EQ(out.last[20 * 8 + 5], 0xFF0000u);
  }
  light.SetEnabled(false);
  // Once disabled the sampler closes the display; from then on it takes no sample.
  ASSERT_TRUE(screen.WaitFor([&] { return !screen.open && screen.closes >= 2; }));
  int captured = 0;
  {
    std::lock_guard lock(screen.mutex);
    EXPECT_FALSE(screen.open);
    captured = screen.captures;
  }
  // The sampler may still be on its way into its wait; once it has stayed
  // there for a moment, it must not wake again.
  long switches = ThreadSwitches("orvane-screen");
  ASSERT_GE(switches, 0);
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(milliseconds(20));
    const long now = ThreadSwitches("orvane-screen");
    if (now == switches) break;
    switches = now;
  }
  std::this_thread::sleep_for(milliseconds(300));  // a window in which the sampler may not wake
  EXPECT_EQ(ThreadSwitches("orvane-screen"), switches);
  light.Stop();
  std::lock_guard lock(screen.mutex);
  EXPECT_EQ(screen.captures, captured);
  EXPECT_EQ(out.access.size(), 1u) << "access is told once while it does not change";
}

TEST(ScreenLight, WithoutADisplayItSaysSoAndSamplesNothing) {
  FakeScreen screen;
  screen.available = false;
  Recorder out;
  ScreenLight light(screen, out);
  light.SetGrid(23, 6);
  light.Start();
  light.SetEnabled(true);
  ASSERT_TRUE(out.WaitFor([&] { return !out.access.empty(); }));
  EXPECT_FALSE(out.access[0]);
  ASSERT_TRUE(screen.WaitFor([&] { return screen.opens >= 2; })) << "enabled, it tries the display";
  light.Stop();
  std::lock_guard lock(screen.mutex);
  EXPECT_EQ(screen.captures, 0);
  EXPECT_EQ(out.samples, 0);
  EXPECT_EQ(out.access, std::vector<bool>{false}) << "told once";
}

}  // namespace
}  // namespace OrvaneTest
