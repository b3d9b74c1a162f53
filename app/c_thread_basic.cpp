#include "app/c_thread_basic.h"

namespace Orvane {
namespace {

uint64_t TickNow() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

CThreadBasic::CThreadBasic() = default;

CThreadBasic::~CThreadBasic() {
  Stop();
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id()) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }
}

bool CThreadBasic::Start() {
  std::unique_lock lock(mutex_);
  if (running_) return false;
  if (thread_.joinable()) {
    // A thread that outlived the last Stop's wait: it has been told to end.
    std::thread late = std::move(thread_);
    lock.unlock();
    late.join();
    lock.lock();
  }
  interval_ = kDefaultInterval;
  looping_ = true;
  start_tick_ = TickNow();
  steps_ = 0;
  ended_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

bool CThreadBasic::Stop() {
  std::unique_lock lock(mutex_);
  running_ = false;
  wake_.notify_all();
  if (!thread_.joinable()) return true;
  if (thread_.get_id() == std::this_thread::get_id()) return false;
  bool ended = ended_cv_.wait_for(lock, kStopWait, [&] { return ended_; });
  if (!ended) return false;
  std::thread done = std::move(thread_);
  lock.unlock();
  done.join();
  return true;
}

void CThreadBasic::Join() {
  std::thread done;
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    done = std::move(thread_);
  }
  done.join();
}

bool CThreadBasic::IsRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void CThreadBasic::Wake() {
  std::lock_guard lock(mutex_);
  // Between steps the thread sleeps its interval whatever it is told; only a
  // resting thread has something to hear (a stream of updates would otherwise
  // wake it for nothing each time).
  if (resting_) wake_.notify_all();
}

void CThreadBasic::SetWorkCheck(std::function<bool()> has_work) {
  std::lock_guard lock(mutex_);
  has_work_ = std::move(has_work);
  wake_.notify_all();
}

void CThreadBasic::SetLooping(bool looping) {
  std::lock_guard lock(mutex_);
  looping_ = looping;
}

unsigned CThreadBasic::Interval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

uint64_t CThreadBasic::StartTick() const {
  std::lock_guard lock(mutex_);
  return start_tick_;
}

bool CThreadBasic::IsResting() const {
  std::lock_guard lock(mutex_);
  return resting_;
}

uint64_t CThreadBasic::StepCount() const {
  std::lock_guard lock(mutex_);
  return steps_;
}

void CThreadBasic::Run() {
  std::unique_lock lock(mutex_);
  while (running_) {
    lock.unlock();
    OnThreadStep();
    lock.lock();
    ++steps_;
    if (!looping_) break;
    wake_.wait_for(lock, std::chrono::milliseconds(interval_), [&] { return !running_; });
    // Nothing to do: rest until someone says there may be.
    if (running_ && has_work_ && !has_work_()) {
      resting_ = true;
      wake_.wait(lock, [&] { return !running_ || has_work_(); });
      resting_ = false;
    }
  }
  running_ = false;
  ended_ = true;
  ended_cv_.notify_all();
}

}  // namespace Orvane
