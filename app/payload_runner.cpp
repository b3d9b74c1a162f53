/*
 * Queue appends an id under the mutex and starts the worker thread on first use. Run takes the ids
 * in order and calls the action with the lock released, so Queue never waits for a running action.
 */
#include "app/payload_runner.h"

namespace Orvane {

PayloadRunner::~PayloadRunner() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queued_.clear();
    wake_.notify_all();
  }
  if (thread_.joinable()) thread_.join();
}

void PayloadRunner::Queue(int payload_id) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queued_.push_back(payload_id);
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_all();
}

void PayloadRunner::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    int payload_id = queued_.front();
    queued_.pop_front();
    lock.unlock();
    action_(payload_id);
    lock.lock();
  }
}

}  // namespace Orvane
