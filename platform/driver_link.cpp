/*
 * Implements the auto-reset cancel event, the event queue that filter drivers share, and the
 * process-wide driver link slot. A request waiting in DriverEventQueue::Wait installs a waker on
 * its cancel event, so that Set() notifies the queue's condition variable. The wait loop then
 * checks, in turn, queued events, closure, the cancel event and a per-handle cancel counter. Every
 * change of queue state notifies all waiters, which also lets WaitUntilWaiting and WaitUntilIdle
 * see waiting_ rise and fall. ProcessDriverLink creates the Linux link lazily under a global
 * mutex.
 */
#include "platform/driver_link.h"

#include <algorithm>
#include <tuple>

namespace Orvane {

void DriverCancelEvent::Set() {
  std::function<void()> waker;
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
    waker = waker_;
  }
  // Outside the lock: the waker takes the driver's lock, which a waiting
  // request holds while it calls Consume().
  if (waker) waker();
}

void DriverCancelEvent::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool DriverCancelEvent::Consume() {
  std::lock_guard lock(mutex_);
  bool was = signalled_;
  signalled_ = false;
  return was;
}

void DriverCancelEvent::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

// ---- DriverEventQueue ----

void DriverEventQueue::Push(const Event& event) {
  {
    std::lock_guard lock(mutex_);
    // At kCapacity (1024) the oldest event is dropped, so the newest is always kept.
    if (events_.size() >= kCapacity) events_.pop_front();
    events_.push_back(event);
  }
  changed_.notify_all();
}

void DriverEventQueue::Clear() {
  {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  changed_.notify_all();
}

DriverIoStatus DriverEventQueue::Wait(int handle, std::span<uint8_t> output, size_t* returned,
                                      DriverCancelEvent* cancel) {
  if (returned) *returned = 0;
  // A buffer shorter than one 4-byte event fails before any state is touched, so neither waiting_
  // nor the cancel counter changes.
  if (output.size() < std::tuple_size_v<Event>) return DriverIoStatus::kFailed;
  std::unique_lock lock(mutex_);
  if (closed_) return DriverIoStatus::kFailed;
  if (cancel) {
    // The waker takes and releases mutex_ before notifying. A Set() that lands between the
    // waiter's Consume() check and its wait() therefore blocks until the waiter is inside wait()
    // and cannot be missed.
    cancel->SetWaker([this] {
      { std::lock_guard wake(mutex_); }
      changed_.notify_all();
    });
  }
  // Snapshot of this handle's cancel count: only Cancel calls made after this point end the wait.
  // operator[] starts an unseen handle at 0.
  uint64_t cancels = cancels_[handle];
  ++waiting_;
  // Wakes WaitUntilWaiting and WaitUntilIdle, which watch waiting_.
  changed_.notify_all();
  DriverIoStatus status = DriverIoStatus::kCancelled;
  for (;;) {
    // A queued event is taken before closure or cancelling is checked, so an event that is ready
    // wins over a cancel that arrives at the same time.
    if (!events_.empty()) {
      Event event = events_.front();
      events_.pop_front();
      std::copy(event.begin(), event.end(), output.begin());
      if (returned) *returned = event.size();
      status = DriverIoStatus::kCompleted;
      break;
    }
    if (closed_) {
      status = DriverIoStatus::kFailed;
      break;
    }
    // Consume() resets the event, so one Set() ends one wait. A Set() made before any request
    // waited ends the next wait on its first pass.
    if (cancel && cancel->Consume()) break;
    if (cancels_[handle] != cancels) break;
    changed_.wait(lock);
  }
  --waiting_;
  lock.unlock();
  // Notifies after the count drops, so WaitUntilWaiting(false) can see that no request waits.
  changed_.notify_all();
  if (cancel) cancel->SetWaker(nullptr);
  return status;
}

void DriverEventQueue::Cancel(int handle) {
  {
    std::lock_guard lock(mutex_);
    ++cancels_[handle];
  }
  changed_.notify_all();
}

void DriverEventQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

size_t DriverEventQueue::Size() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

bool DriverEventQueue::IsWaiting() const {
  std::lock_guard lock(mutex_);
  return waiting_ > 0;
}

bool DriverEventQueue::WaitUntilWaiting(bool waiting, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  // wait_for with a predicate returns the predicate's last value, so false means the bound ran out
  // before the state was reached.
  return changed_.wait_for(lock, bound, [&] { return (waiting_ > 0) == waiting; });
}

bool DriverEventQueue::WaitUntilIdle(std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, bound, [&] { return events_.empty() && waiting_ > 0; });
}

namespace {

std::mutex g_link_mutex;
std::unique_ptr<DriverLink>& LinkSlot() {
  // Never destroyed: threads that still write at exit must find it alive.
  static auto* slot = new std::unique_ptr<DriverLink>();
  return *slot;
}

}  // namespace

DriverLink& ProcessDriverLink() {
  std::lock_guard lock(g_link_mutex);
  std::unique_ptr<DriverLink>& slot = LinkSlot();
  // The first call without an installed link creates the Linux driver; every later call returns
  // that same object.
  if (!slot) slot = CreateLinuxDriverLink();
  return *slot;
}

void SetProcessDriverLink(std::unique_ptr<DriverLink> link) {
  std::lock_guard lock(g_link_mutex);
  LinkSlot() = std::move(link);
}

}  // namespace Orvane
