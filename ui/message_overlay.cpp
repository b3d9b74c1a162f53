/*
 * Runs the overlay's message and progress state machine and paints the result. SetMessage and
 * SetProgress reset the state and start timers through host_; OnTimer advances alpha_ or shown_ on
 * each tick and asks the host to repaint; Draw reads that state to paint a faded box with either
 * wrapped text or a title, a line and a progress bar. Every timer and repaint goes through host_,
 * so this code owns no window.
 */
#include "ui/message_overlay.h"

#include "ui/font.h"
#include "ui/m_render.h"

namespace Velum {

void MessageOverlay::StopAll() {
  host_->StopOverlayTimer(kShowTimer);
  host_->StopOverlayTimer(kFadeTimer);
  host_->StopOverlayTimer(kStepTimer);
}

void MessageOverlay::SetMessage(const std::u16string& text, const CRect& box, int level) {
  // A running fade or step would otherwise keep changing the new message.
  StopAll();
  alpha_ = 255;
  text_ = text;
  level_ = level;
  rect_ = box;
  shown_ = 0;
  progress_ = false;
  host_->InvalidateOverlay(&rect_);
  host_->StartOverlayTimer(kShowTimer, 3000);
}

void MessageOverlay::SetProgress(int percent, const std::u16string& text, const CRect& box) {
  // The same percent while a bar already shows is ignored, so alpha is not reset and no timer
  // restarts.
  if (percent == target_ && progress_) return;
  // A low percent starts a new bar, so a fade left from a bar that reached 100 must not hide it.
  if (percent < 5) host_->StopOverlayTimer(kFadeTimer);
  alpha_ = 255;
  text_ = text;
  target_ = percent;
  rect_ = box;
  progress_ = true;
  // A step backwards also lands here and jumps. Example: shown 40 and target 44 jumps at once;
  // target 70 steps 2 every 10 ms, 15 ticks.
  if (target_ - shown_ < 6) {
    shown_ = target_;
    host_->InvalidateOverlay(&rect_);
    if (shown_ >= 100) host_->StartOverlayTimer(kFadeTimer, 50);
  } else {
    host_->StartOverlayTimer(kStepTimer, 10);
  }
}

bool MessageOverlay::OnTimer(UINT id) {
  switch (id) {
    case kShowTimer:
      host_->StopOverlayTimer(kShowTimer);
      host_->StartOverlayTimer(kFadeTimer, 50);
      return true;
    case kFadeTimer:
      alpha_ -= 10;
      // From 255 the alpha reaches 15 after 24 ticks, about 1.2 s.
      if (alpha_ < 20) {
        alpha_ = 0;
        shown_ = 0;
        host_->StopOverlayTimer(kFadeTimer);
        host_->InvalidateOverlay(nullptr);
      } else {
        host_->InvalidateOverlay(&rect_);
      }
      return true;
    case kStepTimer:
      shown_ += 2;
      // Steps of 2 can pass an odd target: from 40 toward 41 the step gives 42, clamped back to
      // 41.
      if (shown_ >= target_) {
        shown_ = target_;
        host_->StopOverlayTimer(kStepTimer);
      }
      host_->InvalidateOverlay(&rect_);
      if (shown_ >= 100) host_->StartOverlayTimer(kFadeTimer, 50);
      return true;
    default:
      return false;
  }
}

namespace {

// An ARGB colour with its alpha scaled by the overlay's.
uint32_t Faded(uint32_t argb, int alpha) {
  // Rounds to nearest: an opaque colour at alpha 128 gives (255*128+127)/255 = 128.
  uint32_t a = ((argb >> 24) * static_cast<uint32_t>(alpha) + 127) / 255;
  return (a << 24) | (argb & 0x00FFFFFF);
}

}  // namespace

void MessageOverlay::Draw(cairo_t* cr, const std::u16string& font_name) const {
  if (!IsVisible() || rect_.IsRectEmpty()) return;
  MRender::DrawColor(cr, rect_, Faded(0xFFE6E6E6, alpha_));
  CRect inner = rect_;
  inner.DeflateRect(2, 2);
  MRender::DrawColor(cr, inner, Faded(0xFFFEFEFE, alpha_));
  Font font(font_name, 12);
  uint32_t text_colour = Faded(0xFF050505, alpha_);
  if (!progress_) {
    StringFormat format{0, 1, false, false, false};
    MRender::DrawString(cr, text_, font, CRect(rect_.left + 5, rect_.top + 5, rect_.left + 195, rect_.top + 55),
                        format, text_colour, kTextRenderingClearTypeGridFit);
    return;
  }
  MRender::DrawString(cr, text_, font, CRect(rect_.left + 5, rect_.top + 5, rect_.right - 5, rect_.top + 35),
                      StringFormat::Centered(), text_colour, kTextRenderingClearTypeGridFit);
  int left = rect_.left + 10;
  int line_y = rect_.bottom - 15;
  MRender::DrawColor(cr, CRect(left, line_y, rect_.right - 20, line_y + 1), Faded(0xC8C8C8C8, alpha_));
  // Example: shown 50 in a box 220 wide gives 50*200/100 = 100 pixels.
  int width = shown_ * (rect_.Width() - 20) / 100;
  int bar_y = rect_.bottom - 16;
  MRender::DrawColor(cr, CRect(left, bar_y, left + width, bar_y + 3), Faded(0xFEFFE100, alpha_));
}

}  // namespace Velum
