/*
 * Implements a count-down button. SetRun records the start from Now and registers the multimedia
 * timer. Each OnControlTimer tick repaints, and the first tick past kRunMs that clears run_timer_
 * sends kNotifyClick: directly on the window's thread, or otherwise by setting notify_pending_ and
 * a 10 ms control timer. The next tick on the window's thread takes the pending flag, kills that
 * timer and sends the click. A click while running clears run_timer_ before MButton handles the
 * release.
 */
#include "ui/controls/c_timer_button.h"

#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "ui/text.h"

namespace Velum {

CTimerButton::CTimerButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 4;
}

// The injected clock wins when one is set.
int64_t CTimerButton::Now() const { return clock_ ? clock_() : static_cast<int64_t>(Velum::GetTickCount()); }

int CTimerButton::SetRun(int run) {
  // While disabled the run flag is left unchanged and returned.
  if (!enabled_) return run_timer_;
  run_timer_ = run ? 1 : 0;
  start_ = Now();
  if (run_timer_) AddMTimer();
  UpdateControl(1);
  return run_timer_;
}

std::u16string CTimerButton::GetShownText() const {
  if (!run_timer_) return title_;
  // Integer division counts whole seconds; e.g. 3 500 ms elapsed gives 10 - 3 = 7, shown as
  // "title(7s)", and anything past 10 s shows 0.
  int64_t left = 10 - (Now() - start_) / 1000;
  if (left < 0) left = 0;
  return title_ + u"(" + ToU16(static_cast<long long>(left)) + u"s)";
}

void CTimerButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  DrawImageFrame(cr, frame, box, frame_size_);
  int shift = frame == 2 ? 1 : 0;
  DrawTitle(cr, box, GetShownText(), frame == 3 ? kDisabledTextColour : text_colour_, shift, shift);
  if (focused_) {
    cairo_save(cr);
    double dash[] = {1.0, 1.0};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.0);
    MRender::SetSourceArgb(cr, kFocusColour);
    // The half-pixel offsets put the 1-pixel dotted line on pixel centres; the rectangle is inset
    // 6 pixels left and right and 2 pixels top and bottom.
    cairo_rectangle(cr, box.left + 6 + 0.5, box.top + 2 + 0.5, box.Width() - 12 - 1, box.Height() - 4 - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
}

int CTimerButton::SetControlFocus(int focus) {
  int next = focus ? 1 : 0;
  if (next != focused_) {
    focused_ = next;
    UpdateControl(1);
  }
  return MButton::SetControlFocus(focus);
}

// A tick: on the multimedia timer's thread, or a control timer (and direct
// calls) on the window's thread.
int CTimerButton::OnControlTimer() {
  bool ui = Velum::IsUiThread();
  // exchange reads and clears the flag in one step, so a pending time-out is sent once however
  // many ticks follow.
  if (ui && notify_pending_.exchange(false)) {
    if (manager_ != nullptr) manager_->KillTimer(this, kNotifyTimerKey);
    SendMessageW(kNotifyClick);
  }
  if (!run_timer_) return 0;
  UpdateControl(1);
  // Only the tick that stops the run reports the time-out, even when the
  // window's thread stops or restarts it meanwhile.
  int running = 1;
  // The compare-exchange lets only one caller turn 1 into 0; if the window's thread already
  // stopped or restarted the run, it fails and no time-out click is sent.
  if (Now() - start_ > kRunMs && run_timer_.compare_exchange_strong(running, 0)) {
    if (ui) {
      SendMessageW(kNotifyClick);
    } else {
      notify_pending_ = true;
      if (manager_ != nullptr) manager_->SetTimer(this, kNotifyTimerKey, 10);
    }
  }
  return 1;
}

int CTimerButton::OnControlLButtonUp(unsigned flags, CPoint point) {
  // The click is tested before MButton handles the release, so a running count-down stops without
  // sending a time-out.
  bool click = enabled_ && state_ == 2 && rect_.PtInRect(point);
  if (click && run_timer_) {
    run_timer_ = 0;
    UpdateControl(1);
  }
  return MButton::OnControlLButtonUp(flags, point);
}

}  // namespace Velum
