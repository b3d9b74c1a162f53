/*
 * Reveals a picture in hundredths on the multimedia tick. SetRun resets the position and starts
 * the timer. OnControlTimer advances one step every divider ticks and stops at the end.
 * DrawControl clips the picture to the revealed part.
 */
#include "ui/controls/c_slider_picture.h"

namespace Velum {

CSliderPicture::CSliderPicture(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MPicture(parent, id, rect, visible, enabled) {}

CSliderPicture::~CSliderPicture() = default;

void CSliderPicture::InitControl(PaintManager* manager) {
  MPicture::InitControl(manager);
  AddMTimer();
}

int CSliderPicture::SetRun(int run, SLIDER_MODE mode) {
  if (!enabled_) return run_timer_;
  if (run) {
    mode_ = mode;
    position_ = 0;
    ticks_ = 0;
    AddMTimer();
  }
  SetRunTimer(run ? 1 : 0);
  InvalidateRect(rect_, 0);
  return run_timer_;
}

int CSliderPicture::OnControlTimer() {
  if (!run_timer_) return 0;
  // With a divider of 3, the position grows on every third tick.
  if (++ticks_ < divider_) return 0;
  ticks_ = 0;
  int position = position_ + 1;
  position_ = position;
  // At position 100 the timer stops, and DrawControl then draws the picture whole.
  if (position >= kEndPosition) SetRunTimer(0);
  // The rectangle is the window thread's: the request is queued for it.
  UpdateControl(0);
  return 1;
}

void CSliderPicture::DrawControl(cairo_t* dc, const CRect&) {
  int position = position_;
  if (position >= kEndPosition) {
    DrawPicture(dc, rect_);
    return;
  }
  CRect shown = rect_;
  switch (mode_.load()) {
    case kSliderTopToBottom:
      // For example, a 200-pixel-high rectangle at position 25 shows its top 50 pixels.
      shown.bottom = rect_.top + rect_.Height() * position / kEndPosition;
      break;
    case kSliderRightToLeft:
      shown.left = rect_.right - rect_.Width() * position / kEndPosition;
      break;
    default:
      shown.right = rect_.left + rect_.Width() * position / kEndPosition;
      break;
  }
  // Position 0 gives an empty rectangle, so nothing is drawn.
  if (shown.IsRectEmpty()) return;
  cairo_save(dc);
  cairo_rectangle(dc, shown.left, shown.top, shown.Width(), shown.Height());
  cairo_clip(dc);
  DrawPicture(dc, rect_);
  cairo_restore(dc);
}

}  // namespace Velum
