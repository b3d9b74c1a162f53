/*
 * Draws a push button from one frame of its picture strip plus a centred icon. OnStateChanged,
 * which MButton calls as the state moves, ties the window's balloon to the hover state.
 */
#include "ui/controls/c_image_button.h"

#include "ui/m_render.h"
#include "ui/paint_manager.h"

namespace Velum {

CImageButton::CImageButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CImageButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  int fw = GetFrameWidth();
  if (image_ != nullptr && fw > 0) {
    // Frame n is the slice that starts at n times the frame width, drawn at its natural size at
    // the top left.
    MRender::DrawImage(cr, image_->image.get(), CRect(0, 0, fw, image_height_), frame * fw, 0, fw, image_height_);
  }
  if (icon_ && icon_width_ > 0) {
    // For a 40 by 30 box and a 16 by 16 icon: x = 12 + 2 = 14 and y = 7 - 4 = 3.
    int x = (box.Width() - icon_width_) / 2 + 2;
    int y = (box.Height() - icon_height_) / 2 - 4;
    MRender::DrawImage(cr, icon_.get(), CRect(x, y, x + icon_width_, y + icon_height_), 0, 0, icon_width_,
                       icon_height_);
  }
}

void CImageButton::OnStateChanged(int old_state, int new_state) {
  if (balloon_mode_ == 0 || title_.empty() || manager_ == nullptr) return;
  // Only hover reached from a state other than hover or pressed shows the balloon, so releasing a
  // press over the button does not place it again.
  if (new_state == 1 && old_state != 1 && old_state != 2) {
    // kAirBladderLeft anchors on the left edge; any other mode anchors on the right edge.
    int x = balloon_mode_ == kAirBladderLeft ? rect_.left : rect_.right;
    CPoint anchor = ToScreen(CPoint(x, rect_.top + rect_.Height() / 2));
    manager_->SetAirBladderMsg(title_, anchor, kAirBladderTypeHover, balloon_mode_);
    manager_->ShowAirBladder(1, 0);
  } else if (new_state == 0 && old_state != 0) {
    manager_->ShowAirBladder(0, 0);
  }
}

}  // namespace Velum
