// PayloadRunner: carries out payload actions (keys of types 8 to 11 and
// message 1092) on a thread of its own.
//
// The actions may not run on the window thread (the text action waits while
// the window thread serves the clipboard) nor on the driver polling thread
// (which must not wait for the window thread), so they are queued here and
// run one after the other. The thread starts with the first action and then
// waits for the next without waking. Threads: Queue from any thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvane {

class PayloadRunner {
 public:
  using Action = std::function<void(int payload_id)>;

  explicit PayloadRunner(Action action) : action_(std::move(action)) {}
  // Waits for the action in progress; queued ones are dropped.
  ~PayloadRunner();
  PayloadRunner(const PayloadRunner&) = delete;
  PayloadRunner& operator=(const PayloadRunner&) = delete;

  void Queue(int payload_id);

 private:
  void Run();

  Action action_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::deque<int> queued_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Orvane
