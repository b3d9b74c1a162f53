// RecordingSleeper: a Sleeper that remembers every wait and returns at once.
#pragma once

#include <chrono>
#include <mutex>
#include <vector>

#include "device/sleeper.h"

namespace OrvaneTest {

class RecordingSleeper final : public Orvane::Sleeper {
 public:
  void Sleep(std::chrono::milliseconds duration) override {
    std::lock_guard lock(m_lock);
    m_waits.push_back(static_cast<int>(duration.count()));
  }
  // Every wait so far, in milliseconds, in order.
  std::vector<int> Waits() const {
    std::lock_guard lock(m_lock);
    return m_waits;
  }
  int Total() const {
    std::lock_guard lock(m_lock);
    int total = 0;
    for (int w : m_waits) total += w;
    return total;
  }
  void Clear() {
    std::lock_guard lock(m_lock);
    m_waits.clear();
  }

 private:
  mutable std::mutex m_lock;
  std::vector<int> m_waits;
};

}  // namespace OrvaneTest
