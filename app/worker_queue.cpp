/*
 * A mutex-guarded deque of ints: pushes append at the back, TakeFirst removes from the front, and
 * readers count or copy under the same lock.
 */
#include "app/worker_queue.h"

namespace Orvane {

void WorkerQueue::Push(int value) {
  {
    std::lock_guard lock(mutex_);
    values_.push_back(value);
    if (observer_) observer_(value);
  }
  // Called after the lock is released, so a listener may call back into the queue.
  if (listener_) listener_(value);
}

std::optional<int> WorkerQueue::TakeFirst() {
  std::lock_guard lock(mutex_);
  if (values_.empty()) return std::nullopt;
  int value = values_.front();
  values_.pop_front();
  return value;
}

bool WorkerQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return values_.empty();
}

size_t WorkerQueue::Size() const {
  std::lock_guard lock(mutex_);
  return values_.size();
}

std::vector<int> WorkerQueue::Snapshot() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

void WorkerQueue::Clear() {
  std::lock_guard lock(mutex_);
  values_.clear();
}

}  // namespace Orvane
