// CThreadBasic: steps, rest while there is no work, stop with its bounded wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/c_thread_basic.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kBound = 5s;

class CountingThread final : public Orvane::CThreadBasic {
 public:
  ~CountingThread() override {
    Release();
    Stop();
  }
  // Waits until at least `count` steps ran.
  bool WaitForSteps(int count) {
    std::unique_lock lock(mutex_);
    return stepped_.wait_for(lock, kBound, [&] { return steps_ >= count; });
  }
  int Steps() {
    std::lock_guard lock(mutex_);
    return steps_;
  }
  // The next step blocks until Release.
  void HoldNextStep() {
    std::lock_guard lock(mutex_);
    hold_ = true;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    hold_ = false;
    released_.notify_all();
  }
  std::atomic<bool> work{false};

 protected:
  void OnThreadStep() override {
    std::unique_lock lock(mutex_);
    ++steps_;
    stepped_.notify_all();
    released_.wait(lock, [&] { return !hold_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable stepped_;
  std::condition_variable released_;
  int steps_ = 0;
  bool hold_ = false;
};

TEST(CThreadBasicTest, StartsOnceWithTheSixteenMillisecondInterval) {
  CountingThread thread;
  EXPECT_TRUE(thread.Start());
  EXPECT_FALSE(thread.Start());
  EXPECT_TRUE(thread.IsRunning());
  EXPECT_EQ(thread.Interval(), 16u);
  EXPECT_TRUE(thread.WaitForSteps(3));  // without a work check every interval steps
  EXPECT_TRUE(thread.Stop());
  EXPECT_FALSE(thread.IsRunning());
}

TEST(CThreadBasicTest, RestsWhileThereIsNoWorkAndStepsWhenWoken) {
  CountingThread thread;
  thread.SetWorkCheck([&] { return thread.work.load(); });
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.WaitForSteps(1));  // the first step runs at start
  std::this_thread::sleep_for(100ms);   // six intervals: none of them may step
  EXPECT_EQ(thread.Steps(), 1);

  thread.work = true;
  thread.Wake();
  EXPECT_TRUE(thread.WaitForSteps(3));
  thread.work = false;
  EXPECT_TRUE(thread.Stop());  // a resting thread stops at once
}

TEST(CThreadBasicTest, StopWaitsAtMostOneSecondForABusyStep) {
  CountingThread thread;
  thread.HoldNextStep();
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.WaitForSteps(1));
  auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(thread.Stop());
  auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_GE(waited, 1000ms);
  EXPECT_LT(waited, 3000ms);
  thread.Release();  // the step ends; the thread sees running cleared and ends
  EXPECT_TRUE(thread.Start());  // joins the late thread first
  EXPECT_TRUE(thread.Stop());
}

TEST(CThreadBasicTest, WithoutLoopingTheStepRunsOnce) {
  CountingThread thread;
  thread.HoldNextStep();
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.WaitForSteps(1));
  thread.SetLooping(false);
  thread.Release();
  EXPECT_TRUE(thread.Stop());
  EXPECT_EQ(thread.Steps(), 1);
}

}  // namespace
