// PageTimer: a repeating timer of the window thread that calls a function,
// for page logic that waits for something without a message of its own (a
// drag that ends without a notification). It ticks in whatever message loop
// runs, modal ones included, and stops when destroyed. Window thread only.
#pragma once

#include <functional>

#include "ui/host/messages.h"

namespace Orvane {

class PageTimer {
 public:
  PageTimer() = default;
  ~PageTimer();
  PageTimer(const PageTimer&) = delete;
  PageTimer& operator=(const PageTimer&) = delete;

  // (Re)starts it: `tick` every `interval_ms` until Stop.
  void Start(unsigned interval_ms, std::function<void()> tick);
  void Stop();
  bool Running() const { return id_ != 0; }

 private:
  static void Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD);

  Velum::UINT_PTR id_ = 0;  // the thread timer's id; 0 while stopped
  std::function<void()> tick_;
};

}  // namespace Orvane
