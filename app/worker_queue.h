// WorkerQueue: a first-in-first-out list of numbers shared by the window
// thread (and the driver polling thread), which push, and the worker, which
// takes. The main window has two: its command queue and its macro play queue,
// each with its own lock.
//
// A listener hears every push, after the lock is released (the main window
// wakes its worker there). An observer hears every push under the lock, so
// it hears the pushes of several threads in the order they were made; it
// must not call into the queue or wait for anything. Threads: any.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "app/worker_command.h"

namespace Orvane {

class WorkerQueue {
 public:
  using Listener = std::function<void(int value)>;

  void Push(int value);
  void Push(WorkerCommand command) { Push(static_cast<int>(command)); }
  // The first value, removed; none when the queue is empty.
  std::optional<int> TakeFirst();
  bool Empty() const;
  size_t Size() const;
  std::vector<int> Snapshot() const;
  void Clear();

  // Set before other threads push (it is not guarded).
  void SetListener(Listener listener) { listener_ = std::move(listener); }
  void SetObserver(Listener observer) { observer_ = std::move(observer); }

 private:
  mutable std::mutex mutex_;  // guards values_
  std::deque<int> values_;
  Listener listener_;
  Listener observer_;
};

}  // namespace Orvane
