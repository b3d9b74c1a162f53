// The multimedia timer thread and RKTimer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/host/mm_timer.h"
#include "ui/host/rk_timer.h"

namespace Velum {
namespace {

using namespace std::chrono_literals;

// Counts callbacks and lets the test wait for a number of them.
struct Ticks {
  // Every field is guarded by lock; changed is notified on each tick so that WaitFor can wake.
  std::mutex lock;
  std::condition_variable changed;
  int count = 0;
  std::thread::id thread;

  void Tick() {
    std::lock_guard<std::mutex> lk(lock);
    ++count;
    // Keeps the id of the thread that ran the latest callback, which the tests compare with the
    // test thread.
    thread = std::this_thread::get_id();
    changed.notify_all();
  }
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> lk(lock);
    // Waits at most two seconds, so a timer that never fires fails the ASSERT instead of hanging
    // the test.
    return changed.wait_for(lk, 2s, [&] { return count >= n; });
  }
  int Count() {
    std::lock_guard<std::mutex> lk(lock);
    return count;
  }
  std::thread::id Thread() {
    std::lock_guard<std::mutex> lk(lock);
    return thread;
  }
};

// The user value is the address of a Ticks, passed through timeSetEvent.
void TickCallback(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { reinterpret_cast<Ticks*>(user)->Tick(); }

TEST(MultimediaTimer, PeriodicTimersTickOnTheTimerThreadUntilKilled) {
  Ticks ticks, clock;
  // A 5 ms periodic timer with 1 ms resolution; a zero id means it was refused.
  UINT id = timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(ticks.WaitFor(5));
  EXPECT_NE(ticks.Thread(), std::this_thread::get_id());
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // This snapshot is taken after timeKillEvent has returned, so any later tick would come from a
  // killed timer.
  int atKill = ticks.Count();
  // Another timer keeps the thread running: the killed one must stay silent.
  UINT other = timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&clock), TIME_PERIODIC);
  ASSERT_TRUE(clock.WaitFor(5));
  EXPECT_EQ(ticks.Count(), atKill);
  EXPECT_EQ(timeKillEvent(other), TIMERR_NOERROR);
  EXPECT_NE(timeKillEvent(id), TIMERR_NOERROR) << "already gone";
}

TEST(MultimediaTimer, OneShotTimersFireOnce) {
  Ticks once, clock;
  ASSERT_NE(timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&once), TIME_ONESHOT), 0u);
  ASSERT_TRUE(once.WaitFor(1));
  UINT other = timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&clock), TIME_PERIODIC);
  // Four periodic ticks of a second timer show time has passed with the one-shot timer still at a
  // single call.
  ASSERT_TRUE(clock.WaitFor(4));
  EXPECT_EQ(once.Count(), 1);
  timeKillEvent(other);
}

TEST(MultimediaTimer, RejectsBadArgumentsAndReportsItsCaps) {
  // A delay of 0 and a null callback are both refused with id 0.
  EXPECT_EQ(timeSetEvent(0, 1, TickCallback, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(5, 1, nullptr, 0, TIME_PERIODIC), 0u);
  TIMECAPS caps;
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof(caps)), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_EQ(timeBeginPeriod(caps.wPeriodMin), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(caps.wPeriodMin), TIMERR_NOERROR);
}

struct KillSelf {
  UINT id = 0;
  Ticks ticks;
};

void KillSelfCallback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* k = reinterpret_cast<KillSelf*>(user);
  // Killing its own timer from inside the callback must return without waiting for that same
  // callback, which would otherwise wait on itself.
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR) << "a callback may kill its own timer without waiting for itself";
  k->ticks.Tick();
}

TEST(MultimediaTimer, ACallbackMayKillItsOwnTimer) {
  KillSelf k;
  // The callback ignores k.id and uses the id it is passed, so the id being written after the
  // timer is armed does not matter.
  k.id = timeSetEvent(5, 1, KillSelfCallback, reinterpret_cast<DWORD_PTR>(&k), TIME_PERIODIC);
  ASSERT_TRUE(k.ticks.WaitFor(1));
  Ticks clock;
  UINT other = timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&clock), TIME_PERIODIC);
  ASSERT_TRUE(clock.WaitFor(4));
  EXPECT_EQ(k.ticks.Count(), 1);
  timeKillEvent(other);
}

TEST(MultimediaTimer, KillWaitsForARunningCallback) {
  struct Slow {
    // The flags are atomic because the timer thread, the releaser thread and the test thread all
    // read or write them.
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
  } slow;
  auto callback = [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* s = reinterpret_cast<Slow*>(user);
    s->inside = true;
    auto until = std::chrono::steady_clock::now() + 2s;
    while (!s->release && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    s->finished = true;
  };
  UINT id = timeSetEvent(5, 1, callback, reinterpret_cast<DWORD_PTR>(&slow), TIME_ONESHOT);
  auto until = std::chrono::steady_clock::now() + 2s;
  while (!slow.inside && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  ASSERT_TRUE(slow.inside);
  std::thread releaser([&] {
    // Gives a kill that does not wait the chance to return too early.
    std::this_thread::sleep_for(20ms);
    slow.release = true;
  });
  timeKillEvent(id);
  // finished can only be true here if timeKillEvent blocked until the callback left its loop.
  EXPECT_TRUE(slow.finished) << "timeKillEvent returned while its callback was still running";
  releaser.join();
}

TEST(MultimediaTimer, AnIdleProcessDoesNotWakeTheTimerThread) {
  Ticks ticks;
  UINT id = timeSetEvent(5, 1, TickCallback, reinterpret_cast<DWORD_PTR>(&ticks), TIME_PERIODIC);
  ASSERT_TRUE(ticks.WaitFor(2));
  timeKillEvent(id);
  // MultimediaTimerWakeups counts how often the timer thread woke; with no timer left it should
  // stay nearly still.
  uint64_t before = MultimediaTimerWakeups();
  // Watching for an absence needs some time to pass; nothing may happen in it.
  std::this_thread::sleep_for(100ms);
  // At most one wakeup is allowed in 100 ms; a timer left running at a 5 ms period would give
  // about twenty.
  EXPECT_LE(MultimediaTimerWakeups(), before + 1);
}

class Recorder : public RKTimer {
 public:
  // Stops the timers before the Ticks members are destroyed, since the timer thread calls
  // OnMTimer, which touches them.
  ~Recorder() override { KillTimer(); }
  Ticks all, named;
  std::mutex lock;
  std::u16string lastName;

 protected:
  void OnMTimer(UINT) override { all.Tick(); }
  // The overload that takes a name receives the named timer's ticks; the name is stored under lock
  // because the test thread reads it.
  void OnMTimer(UINT, const std::u16string& name) override {
    {
      std::lock_guard<std::mutex> lk(lock);
      lastName = name;
    }
    named.Tick();
  }
};

TEST(RKTimerTest, TicksReachTheOwnerAndApplicationTimersByName) {
  Recorder r;
  // The plain timer has an empty name and last argument 0; the named one, with 1, is reported as
  // an application timer.
  UINT plain = r.SetTimer(5, u"", 0);
  UINT app = r.SetTimer(5, u"anim", 1);
  ASSERT_NE(plain, 0u);
  ASSERT_NE(app, 0u);
  EXPECT_EQ(RKTimer::GetFSTimer(app), &r);
  EXPECT_EQ(r.GetTimerName(app), u"anim");
  EXPECT_TRUE(r.IsAppTimer(app));
  EXPECT_FALSE(r.IsAppTimer(plain));
  EXPECT_TRUE(r.GetTimerIsRun(u"anim"));
  ASSERT_TRUE(r.named.WaitFor(3));
  ASSERT_TRUE(r.all.WaitFor(6));
  {
    std::lock_guard<std::mutex> lk(r.lock);
    EXPECT_EQ(r.lastName, u"anim");
  }
  // Killing by name ends only the anim timer: its id stops running and is no longer found, while
  // the plain timer keeps going.
  EXPECT_TRUE(r.KillTimer(u"anim"));
  EXPECT_FALSE(r.GetTimerIsRun(app));
  EXPECT_EQ(RKTimer::GetFSTimer(app), nullptr);
  EXPECT_TRUE(r.GetTimerIsRun(plain));
  // These static members report the timer setup: an accuracy of at least 1 and a success flag.
  EXPECT_GE(RKTimer::m_uAccuracy, 1u);
  EXPECT_TRUE(RKTimer::m_bIsTmierOK);
}

}  // namespace
}  // namespace Velum
