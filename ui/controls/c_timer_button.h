// CTimerButton: a push button that counts ten seconds down and then clicks
// itself.
//
// SetRun(1) starts it (ignored while disabled): the title shows as
// "title(Ns)" with N = 10 minus the whole seconds since the start, the
// button repaints on every multimedia tick of its window, and when more than
// 10 000 ms have passed it stops and sends code 2 once. A click also stops it
// (and sends code 2 as any button does). While it has the focus every frame
// carries a dotted rectangle. Ticks arrive on the multimedia timer's thread;
// the code 2 of the time-out is then passed to the window's thread through a
// control timer, so the owner always hears it on its own thread. The clock is
// injectable for tests.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ui/controls/m_button.h"

namespace Velum {

class CTimerButton : public MButton {
 public:
  static constexpr int64_t kRunMs = 10000;
  static constexpr uint32_t kFocusColour = 0xFE4CFF29;

  CTimerButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
               int enabled = 1);

  // Starts or stops the count-down; returns the run flag after the call.
  int SetRun(int run);
  int IsRun() const { return run_timer_; }
  // Milliseconds of a monotonic clock (GetTickCount by default).
  void SetClock(std::function<int64_t()> clock) { clock_ = std::move(clock); }
  // The text the frames show now.
  std::u16string GetShownText() const;

  // ---- MControl ----
  int SetControlFocus(int focus) override;
  int OnControlTimer() override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  bool SetsHandCursor() const override { return false; }

 private:
  static constexpr UINT kNotifyTimerKey = 2;  // control timer that carries the time-out's code 2

  int64_t Now() const;

  std::function<int64_t()> clock_;
  std::atomic<int64_t> start_{0};        // ms at SetRun(1)
  std::atomic<bool> notify_pending_{false};  // the time-out's code 2 waits for the window's thread
};

}  // namespace Velum
