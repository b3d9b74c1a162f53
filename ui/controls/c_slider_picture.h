// CSliderPicture: a picture revealed step by step on the multimedia tick.
//
// SetRun(1, mode) starts a reveal from nothing: left to right (mode 1), top
// to bottom (2) or right to left (3). Every tick-divider ticks the revealed
// part grows by a hundredth of the width (or height) and the control
// invalidates its rectangle itself; at the end the reveal stops and the whole
// picture shows. A picture that never ran shows whole. Ticks arrive on the
// multimedia timer's thread; the reveal state is atomic for that reason.
#pragma once

#include <atomic>

#include "ui/controls/m_picture.h"

namespace Velum {

enum SLIDER_MODE {
  kSliderLeftToRight = 1,
  kSliderTopToBottom = 2,
  kSliderRightToLeft = 3,
};

class CSliderPicture : public MPicture {
 public:
  static constexpr int kEndPosition = 100;  // hundredths of the width or height

  CSliderPicture(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CSliderPicture() override;

  // Ignored while disabled. Starting restarts the reveal; stopping leaves it
  // where it is. Returns the run flag after the call.
  int SetRun(int run, SLIDER_MODE mode);
  int GetPosition() const { return position_.load(); }
  SLIDER_MODE GetSlideMode() const { return mode_.load(); }
  void SetTickDivider(int divider) { divider_ = divider > 0 ? divider : 1; }

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlTimer() override;

 private:
  std::atomic<SLIDER_MODE> mode_{kSliderLeftToRight};
  std::atomic<int> position_{kEndPosition};  // revealed hundredths
  std::atomic<int> ticks_{0};                // ticks since the last step
  std::atomic<int> divider_{1};              // ticks per step
};

}  // namespace Velum
