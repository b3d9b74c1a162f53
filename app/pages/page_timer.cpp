#include "app/pages/page_timer.h"

#include <map>

#include "ui/host/window_system.h"

namespace Orvane {
namespace {

// Running timers by their thread timer id (window thread only).
std::map<Velum::UINT_PTR, PageTimer*>& Timers() {
  static std::map<Velum::UINT_PTR, PageTimer*> running;
  return running;
}

}  // namespace

PageTimer::~PageTimer() { Stop(); }

void PageTimer::Start(unsigned interval_ms, std::function<void()> tick) {
  Stop();
  tick_ = std::move(tick);
  id_ = Velum::SetTimer(nullptr, 0, interval_ms, &PageTimer::Tick);
  if (id_ != 0) Timers()[id_] = this;
}

void PageTimer::Stop() {
  if (id_ == 0) return;
  Velum::KillTimer(nullptr, id_);
  Timers().erase(id_);
  id_ = 0;
}

// The function may stop or restart its own timer: it runs on a copy.
void PageTimer::Tick(Velum::HWND, Velum::UINT, Velum::UINT_PTR id, Velum::DWORD) {
  auto found = Timers().find(id);
  if (found == Timers().end()) return;
  std::function<void()> tick = found->second->tick_;
  if (tick) tick();
}

}  // namespace Orvane
