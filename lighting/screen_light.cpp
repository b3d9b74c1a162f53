/*
 * Runs a sampler thread that probes the display once, reports access, then sleeps until enabled.
 * While enabled it captures, reduces and hands colours to the output every kPeriod, waking early
 * when disabled or stopped. enabled_ and quit_ change only under mutex_, the grid size is atomic,
 * and the display stays open only during an enabled run.
 */
#include "lighting/screen_light.h"

#include "platform/screen_capture.h"
#include "platform/current_thread.h"

namespace Orvane {

ScreenLight::ScreenLight(ScreenCapture& capture, ScreenLightOutput& output) : capture_(capture), output_(output) {}

ScreenLight::~ScreenLight() { Stop(); }

void ScreenLight::Start() {
  std::lock_guard lock(mutex_);
  // A second Start while the thread runs does nothing.
  if (thread_.joinable()) return;
  quit_ = false;
  thread_ = std::thread([this] { Run(); });
}

void ScreenLight::Stop() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  // quit_ is set before joining so every wait in the sampler ends.
  if (thread_.joinable()) thread_.join();
}

void ScreenLight::SetEnabled(bool enabled) {
  {
    std::lock_guard lock(mutex_);
    if (enabled_ == enabled) return;
    enabled_ = enabled;
  }
  changed_.notify_all();
}

bool ScreenLight::Enabled() const {
  std::lock_guard lock(mutex_);
  return enabled_;
}

void ScreenLight::SetGrid(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
}

void ScreenLight::Tell(bool available) {
  // told_ starts at -1, so the first call always reports; later calls report only a change.
  if (told_ == static_cast<int>(available)) return;
  told_ = available;
  output_.ScreenAccess(available);
}

void ScreenLight::Run() {
  SetThreadName("orvane-screen");
  Tell(capture_.Open());
  capture_.Close();
  std::unique_lock lock(mutex_);
  while (!quit_) {
    changed_.wait(lock, [this] { return quit_ || enabled_; });
    if (quit_) break;
    if (!SampleWhileEnabled(lock)) {
      // No display: nothing to do until the effect is chosen again.
      changed_.wait(lock, [this] { return quit_ || !enabled_; });
    }
  }
}

bool ScreenLight::SampleWhileEnabled(std::unique_lock<std::mutex>& lock) {
  // Unlocked so capture and output run without blocking SetEnabled or Stop.
  lock.unlock();
  const bool opened = capture_.Open();
  Tell(opened);
  auto next = std::chrono::steady_clock::now();
  bool going = opened;
  while (going) {
    if (const uint32_t* section = capture_.Capture()) {
      ReduceSection(section, cells_);
      FillScreenColours(cells_, columns_, rows_, colours_);
      output_.ScreenSampled(colours_);
    }
    const auto now = std::chrono::steady_clock::now();
    next += kPeriod;
    if (next <= now) next = now + kPeriod;  // held up: no burst to catch up
    lock.lock();
    // wait_until yields true when the predicate held (disabled or quitting), ending the loop; on
    // timeout it yields false and sampling goes on.
    going = !changed_.wait_until(lock, next, [this] { return quit_ || !enabled_; });
    lock.unlock();
  }
  // The display and its buffers go while nothing is sampled.
  capture_.Close();
  lock.lock();
  return opened;
}

}  // namespace Orvane
