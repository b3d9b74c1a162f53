// PostedQueue: values that other threads hand to the window thread.
//
// Push (any thread) appends a value under the queue's lock and posts the
// queue's message to the window; the window thread takes one value per
// message it receives. Values pushed before the window exists wait until it
// takes them. Attach before other threads push.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/host/window_system.h"

namespace Orvane {

template <class T>
class PostedQueue {
 public:
  void Attach(Velum::HWND window, Velum::UINT message) {
    window_ = window;
    message_ = message;
  }

  void Push(T value) {
    {
      std::lock_guard lock(mutex_);
      values_.push_back(std::move(value));
    }
    if (window_ != nullptr) Velum::PostMessage(window_, message_, 0, 0);
  }

  // The first value, removed; none when every value was taken.
  std::optional<T> TakeFirst() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return std::nullopt;
    T value = std::move(values_.front());
    values_.pop_front();
    return value;
  }

 private:
  Velum::HWND window_ = nullptr;
  Velum::UINT message_ = 0;
  std::mutex mutex_;  // guards values_
  std::deque<T> values_;
};

}  // namespace Orvane
