/*
 * Draws and drives one icon button of a named group. DrawFrame paints the picture frame, the icon
 * and the title for the frame that GetShownFrame picks. The mouse handlers move state_ and
 * selected_ and send the press and click codes, and a release inside resets the group through
 * ResetGroupCheck. SetTips(true) makes the tip window on first use and keeps it in tips_ for later
 * hovers.
 */
#include "ui/controls/c_icon_button.h"

#include "ui/controls/c_keyboard_tips.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

CIconButton::CIconButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                         int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  frame_size_ = 4;
}

CIconButton::~CIconButton() = default;

void CIconButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  DrawImageFrame(cr, frame, box, 20);
  DrawIcon(cr, box, frame);
  // Without a text rectangle, the disabled frame 3 uses the disabled colour. With one, only the
  // hover frame 1 keeps the text colour.
  uint32_t colour = frame == 3 ? kDisabledTextColour : text_colour_;
  if (!text_rect_.IsRectEmpty()) colour = frame == 1 ? text_colour_ : kDimTextColour;
  // The pressed frame 2 draws the title one pixel right and one pixel down.
  int shift = frame == 2 ? 1 : 0;
  DrawTitle(cr, box, title_, colour, shift, shift);
}

void CIconButton::SetCheck(int check) {
  check_ = check ? 1 : 0;
  state_ = 0;
  selected_ = 0;
  UpdateControl(1);
}

void CIconButton::SetDownState(int) {
  state_ = 0;
  selected_ = 0;
  UpdateControl(1);
}

void CIconButton::SetControlCheck(int check) {
  selected_ = check ? 1 : 0;
  state_ = check ? 2 : 0;
  UpdateControl(0);
}

int CIconButton::ResetGroupCheck() { return ResetGroup(this, u"IconButton", group_, true); }

void CIconButton::ClearGroupCheck() {
  check_ = 0;
  state_ = 0;
  selected_ = 0;
  UpdateControl(0);
}

void CIconButton::SetTips(const std::u16string& heading, const std::u16string& line1, const std::u16string& line2) {
  heading_ = heading;
  line1_ = line1;
  line2_ = line2;
}

void CIconButton::SetTips(bool show) {
  // With show-tips off, nothing happens, not even hiding.
  if (!show_tips_) return;
  if (!show) {
    if (tips_) tips_->ShowTip(false);
    return;
  }
  if (!tips_) {
    HWND owner = manager_ != nullptr ? manager_->GetPaintWnd() : nullptr;
    if (owner == nullptr) return;
    auto tips = std::make_unique<CKeyboardTips>();
    // A window that cannot be made leaves tips_ empty, so the next hover tries again.
    if (!tips->CreateTip(owner)) return;
    tips_ = std::move(tips);
  }
  tips_->SetAirBladderMsg(heading_, line1_, line2_, ToScreen(CPoint(rect_.left + rect_.Width() / 2, rect_.top + 10)));
  tips_->ShowTip(true);
}

int CIconButton::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool inside = rect_.PtInRect(point);
  if (inside || state_ == 1) SetCursorFor(inside);  // the arrow only on leaving (see MButton)
  // The pressed state 2 survives moves until the button is released.
  if (state_ != 2) SetState(inside ? 1 : 0);
  SetTips(inside);
  return inside ? 1 : 0;
}

int CIconButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  selected_ = 1;
  state_ = 2;
  UpdateControl(0);
  SendMessageW(kNotifyPress);
  return 1;
}

int CIconButton::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  if (!rect_.PtInRect(point)) {
    // selected_ is left as it was.
    SetState(0);
    return 0;
  }
  selected_ = 1;
  ResetGroupCheck();
  SendMessageW(kNotifyClick);
  return 1;
}

}  // namespace Velum
