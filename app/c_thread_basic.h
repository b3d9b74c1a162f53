// CThreadBasic: the worker-thread base of the main window.
//
// The thread calls the worker step, then waits the interval (16 ms), again and
// again while running is set (once only when looping is off); at its end it
// signals the stop event. Stop clears running and waits for that event at most
// 1000 ms.
//
// Between steps the thread also waits until there is work: a derived class
// that can tell (SetWorkCheck) skips the steps that would do nothing, and
// wakes the thread with Wake() whenever work may have appeared. Without a
// check every interval runs a step. Threads: Start, Stop and Wake from any
// thread; the step runs on the thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvane {

class CThreadBasic {
 public:
  static constexpr unsigned kDefaultInterval = 16;  // ms between steps
  static constexpr std::chrono::milliseconds kStopWait{1000};

  CThreadBasic();
  // Stops the thread; a derived class must stop it in its own destructor,
  // since the step is gone by the time this one runs.
  virtual ~CThreadBasic();
  CThreadBasic(const CThreadBasic&) = delete;
  CThreadBasic& operator=(const CThreadBasic&) = delete;

  // When not already running: interval 16, looping on, the start tick, the
  // stop event cleared, running set, and the thread started. False when it
  // was running already.
  bool Start();
  // Clears running and waits at most 1000 ms for the thread's end; true when
  // it ended in time. A thread that did not is joined by the next Start or the
  // destructor.
  bool Stop();
  bool IsRunning() const;
  // Waits without a limit for a stopped thread to end (before destroying what
  // its step uses, when Stop's wait ran out).
  void Join();

  // Lets the waiting thread look again whether there is work.
  void Wake();
  // True when a step is worth running now; called on the thread, under the
  // base's lock, so it must not block or take a lock that is held while Wake
  // is called.
  void SetWorkCheck(std::function<bool()> has_work);

  void SetLooping(bool looping);
  unsigned Interval() const;
  uint64_t StartTick() const;  // ms of the monotonic clock at Start
  // Steps run since Start (for checking that an idle worker rests).
  uint64_t StepCount() const;
  // The thread waits for work (a work check said there is none).
  bool IsResting() const;

 protected:
  // The worker step.
  virtual void OnThreadStep() = 0;

 private:
  void Run();

  mutable std::mutex mutex_;          // guards everything below
  std::condition_variable wake_;      // Wake, Stop
  std::condition_variable ended_cv_;  // the stop event
  bool ended_ = true;                 // the stop event: manual reset, set when the thread ends
  bool running_ = false;
  bool looping_ = true;
  unsigned interval_ = kDefaultInterval;
  uint64_t start_tick_ = 0;
  uint64_t steps_ = 0;
  bool resting_ = false;
  std::function<bool()> has_work_;
  std::thread thread_;
};

}  // namespace Orvane
