/*
 * Shows the button's title in the window's balloon while the pointer is over it. Each move first
 * goes through MButton; then the balloon is shown once on entering and hidden once on leaving,
 * with the button's id as the balloon's owner. Every state draws frame 0 of the picture.
 */
#include "ui/controls/c_help_button.h"

#include "ui/controls/m_air_bladder.h"
#include "ui/paint_manager.h"

namespace Velum {

CHelpButton::CHelpButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                         int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CHelpButton::DrawFrame(cairo_t* cr, int, const CRect& box) { DrawImageFrame(cr, 0, box, 0); }

int CHelpButton::OnControlMouseMove(unsigned flags, CPoint point) {
  int result = MButton::OnControlMouseMove(flags, point);
  if (manager_ == nullptr) return result;
  bool inside = rect_.PtInRect(point);
  int owner = static_cast<int>(id_);
  if (inside && !title_.empty()) {
    // showing_ keeps later moves inside from placing the balloon again.
    if (!showing_) {
      manager_->SetAirBladderMsg(title_, ToScreen(CPoint(rect_.left, rect_.top + 25)), kAirBladderTypeHover,
                                 kAirBladderLeft);
      manager_->ShowAirBladder(1, owner);
      showing_ = true;
    }
  } else if (showing_) {
    showing_ = false;
    manager_->ShowAirBladder(0, owner);
  }
  return result;
}

}  // namespace Velum
