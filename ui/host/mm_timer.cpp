// The multimedia timer thread.
//
// One thread runs every timer's callback in deadline order. It starts with
// the first timer, sleeps on a condition variable until the next deadline (or
// without a deadline while no timer exists) and ends when the last timer is
// killed, so an idle program has no timer thread at all.
#include "ui/host/mm_timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Velum {

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMinPeriod = 1;
constexpr UINT kMaxPeriod = 1000000;

struct MmTimer {
  UINT id = 0;
  UINT period = 0;  // ms
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  Clock::time_point due;
};

class TimerThread {
 public:
  static TimerThread& Instance() {
    // Never destroyed: timers may be killed from static destructors.
    static TimerThread* instance = new TimerThread;
    return *instance;
  }

  UINT Add(UINT delay, LPTIMECALLBACK callback, DWORD_PTR user, bool periodic) {
    std::unique_lock<std::mutex> lk(m_lock);
    MmTimer t;
    t.id = m_nextId++;
    if (m_nextId == 0) m_nextId = 1;
    t.period = delay;
    t.periodic = periodic;
    t.callback = callback;
    t.user = user;
    t.due = Clock::now() + std::chrono::milliseconds(delay);
    m_timers.push_back(t);
    if (!m_running) {
      m_running = true;
      std::thread([this] { Run(); }).detach();
    }
    m_wake.notify_all();
    return t.id;
  }

  bool Kill(UINT id) {
    std::unique_lock<std::mutex> lk(m_lock);
    auto it = std::find_if(m_timers.begin(), m_timers.end(), [&](const MmTimer& t) { return t.id == id; });
    bool found = it != m_timers.end();
    if (found) m_timers.erase(it);
    // The callback may be running right now; its data must outlive it.
    if (m_runningId == id && std::this_thread::get_id() != m_threadId) {
      m_idle.wait(lk, [&] { return m_runningId != id; });
    }
    m_wake.notify_all();
    return found;
  }

  uint64_t Wakeups() const { return m_wakeups.load(); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lk(m_lock);
    m_threadId = std::this_thread::get_id();
    while (!m_timers.empty()) {
      auto next = std::min_element(m_timers.begin(), m_timers.end(),
                                   [](const MmTimer& a, const MmTimer& b) { return a.due < b.due; });
      Clock::time_point due = next->due;
      if (Clock::now() < due) {
        m_wake.wait_until(lk, due);
        ++m_wakeups;
        continue;  // the set may have changed
      }
      MmTimer fire = *next;
      if (fire.periodic) {
        // Fixed rate; after a stall, skip the missed ticks rather than burst.
        next->due += std::chrono::milliseconds(fire.period);
        Clock::time_point now = Clock::now();
        if (next->due <= now) next->due = now + std::chrono::milliseconds(fire.period);
      } else {
        m_timers.erase(next);
      }
      m_runningId = fire.id;
      lk.unlock();
      fire.callback(fire.id, 0, fire.user, 0, 0);
      lk.lock();
      m_runningId = 0;
      m_idle.notify_all();
    }
    // Out of timers: the thread ends (detached, so nothing waits for it); the
    // next timer starts a new one.
    m_running = false;
    m_threadId = std::thread::id();
  }

  std::mutex m_lock;  // guards everything below
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::vector<MmTimer> m_timers;
  UINT m_nextId = 1;
  UINT m_runningId = 0;
  bool m_running = false;
  std::thread::id m_threadId;  // of the running timer thread
  std::atomic<uint64_t> m_wakeups{0};
};

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (!caps || size < sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
  caps->wPeriodMin = kMinPeriod;
  caps->wPeriodMax = kMaxPeriod;
  return TIMERR_NOERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  return period >= kMinPeriod && period <= kMaxPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period) {
  return period >= kMinPeriod && period <= kMaxPeriod ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

DWORD timeGetTime() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

UINT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  if (!callback || delay < kMinPeriod || delay > kMaxPeriod) return 0;
  return TimerThread::Instance().Add(delay, callback, user, (flags & TIME_PERIODIC) != 0);
}

MMRESULT timeKillEvent(UINT id) {
  return TimerThread::Instance().Kill(id) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

uint64_t MultimediaTimerWakeups() { return TimerThread::Instance().Wakeups(); }

}  // namespace Velum
