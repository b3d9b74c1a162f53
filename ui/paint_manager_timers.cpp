// PaintManager: control timers, the multimedia tick and the manager's own
// window timers.
//
// Control timers are native timers of the window whose ids come from a
// counter modulo 240; the ids the manager keeps for itself (66, 88, 99 of the
// overlay) and 0 are skipped, as are ids a live record still holds, so a
// control timer never collides with another timer of the window's manager.
#include <algorithm>

#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/paint_manager.h"

namespace Velum {

namespace {

bool Reserved(UINT id) {
  return id == 0 || id == MessageOverlay::kShowTimer || id == MessageOverlay::kFadeTimer ||
         id == MessageOverlay::kStepTimer;
}

}  // namespace

UINT PaintManager::NextControlTimerId() {
  for (int tries = 0; tries < 240; ++tries) {
    UINT id = (timer_counter_ + 1) % 240;
    timer_counter_ = id;
    if (Reserved(id)) continue;
    bool used = std::any_of(timers_.begin(), timers_.end(), [id](const ControlTimer& t) { return t.native_id == id; });
    if (!used) return id;
  }
  return 0;
}

int PaintManager::SetTimer(MControl* control, UINT key, UINT elapse) {
  if (control == nullptr || hwnd_ == nullptr) return 0;
  std::lock_guard lock(timer_mutex_);
  for (ControlTimer& t : timers_) {
    if (t.control == control && t.key == key) {
      if (!t.killed) return 0;
      Velum::SetTimer(hwnd_, t.native_id, elapse, nullptr);
      t.killed = false;
      return 1;
    }
  }
  UINT id = NextControlTimerId();
  if (id == 0) return 0;
  if (Velum::SetTimer(hwnd_, id, elapse, nullptr) == 0) return 0;
  timers_.push_back({hwnd_, key, id, false, control});
  return 1;
}

void PaintManager::KillTimer(MControl* control, UINT key) {
  std::lock_guard lock(timer_mutex_);
  for (ControlTimer& t : timers_) {
    if (t.control == control && t.key == key && !t.killed) {
      if (Velum::IsWindow(t.hwnd)) Velum::KillTimer(t.hwnd, t.native_id);
      t.killed = true;
    }
  }
}

void PaintManager::KillTimer(MControl* control) {
  std::lock_guard lock(timer_mutex_);
  std::erase_if(timers_, [control](const ControlTimer& t) {
    if (t.control != control) return false;
    if (!t.killed && Velum::IsWindow(t.hwnd)) Velum::KillTimer(t.hwnd, t.native_id);
    return true;
  });
}

void PaintManager::ClearTimers() {
  std::lock_guard lock(timer_mutex_);
  for (const ControlTimer& t : timers_) {
    if (!t.killed && Velum::IsWindow(t.hwnd)) Velum::KillTimer(t.hwnd, t.native_id);
  }
  timers_.clear();
}

UINT PaintManager::GetTimerNativeId(MControl* control, UINT key) const {
  std::lock_guard lock(timer_mutex_);
  for (const ControlTimer& t : timers_) {
    if (t.control == control && t.key == key) return t.native_id;
  }
  return 0;
}

LRESULT PaintManager::OnTimer(UINT id) {
  if (overlay_.OnTimer(id)) return 1;
  if (id == kCaretTimer) {
    caret_on_ = !caret_on_;
    InvalidateOverlay(&caret_rect_);
    return 1;
  }
  if (id == kDeferredPaintTimer) {
    if (hwnd_ != nullptr) Velum::KillTimer(hwnd_, kDeferredPaintTimer);
    paint_deferred_ = false;
    CRect todo = pending_;
    pending_.SetRectEmpty();
    if (!todo.IsRectEmpty() && !Velum::IsIconic(hwnd_)) RenderFrame(todo);
    return 1;
  }
  std::vector<MControl*> due;
  {
    std::lock_guard lock(timer_mutex_);
    for (const ControlTimer& t : timers_) {
      if (t.native_id == id && !t.killed && t.hwnd == hwnd_) due.push_back(t.control);
    }
  }
  for (MControl* control : due) {
    // A tick may remove another control (or its timer): look again first.
    bool live = false;
    {
      std::lock_guard lock(timer_mutex_);
      live = std::any_of(timers_.begin(), timers_.end(), [&](const ControlTimer& t) {
        return t.control == control && t.native_id == id && !t.killed;
      });
    }
    if (live) control->OnTimer();
  }
  return due.empty() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Multimedia tick
// ---------------------------------------------------------------------------

UINT PaintManager::SetMTimer(UINT interval) {
  UINT id = RKTimer::SetTimer(interval, u"", 0);
  if (id != 0) {
    mtimer_id_ = id;
    mtimer_handle_ = id;
    mtimer_interval_ = interval;
    if (mtimer_paused_) {
      // Set while paused: it starts when the pause ends.
      mtimer_id_ = 0;
      RKTimer::KillTimer(id);
    }
  }
  return id;
}

void PaintManager::KillMTimer(UINT id) {
  if (id != 0 && id == mtimer_handle_) {
    KillMTimer();
    return;
  }
  RKTimer::KillTimer(id);
  if (mtimer_id_ == id) mtimer_id_ = 0;
}

void PaintManager::KillMTimer() {
  mtimer_handle_ = 0;
  mtimer_interval_ = 0;
  UINT id = mtimer_id_.exchange(0);
  if (id != 0) RKTimer::KillTimer(id);
}

void PaintManager::PauseMTimer(bool paused) {
  if (paused == mtimer_paused_) return;
  mtimer_paused_ = paused;
  if (paused) {
    UINT id = mtimer_id_.exchange(0);
    if (id != 0) RKTimer::KillTimer(id);
    return;
  }
  if (mtimer_handle_ == 0 || !initialised_) return;
  // The timer behind the handle is new; ticks carry its id, the callers keep the handle.
  UINT id = RKTimer::SetTimer(mtimer_interval_, u"", 0);
  if (id != 0) mtimer_id_ = id;
}

void PaintManager::AddMTimer(MControl* control) {
  if (control == nullptr) return;
  std::lock_guard lock(timed_mutex_);
  if (std::find(timed_.begin(), timed_.end(), control) == timed_.end()) timed_.push_back(control);
}

void PaintManager::DeleteFSTimer(MControl* control) {
  std::lock_guard lock(timed_mutex_);
  std::erase(timed_, control);
}

// On the timer thread. The timed list stays locked for the whole tick, so a
// control cannot be removed from it (nor destroyed) halfway through.
void PaintManager::OnMTimer(UINT id) {
  if (id == 0 || id != mtimer_id_) return;
  std::lock_guard lock(timed_mutex_);
  for (size_t i = 0; i < timed_.size(); ++i) {
    MControl* c = timed_[i];
    if (c->IsRunTimer() && c->IsVisible() && c->IsParentVisible()) c->OnTimer();
  }
}

}  // namespace Velum
