/*
 * A check box on MButton's frame drawing. state_ holds one of eight frames, where 4 to 7 are the
 * checked forms of 0 to 3, and Resting() gives 0 or 4 from check_. The mouse handlers move between
 * the hover, pressed and resting frames and toggle on a release inside that follows a press
 * inside, tracked by press_inside_. Keys toggle through SetCheck.
 */
#include "ui/controls/c_check_button.h"

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CCheckButton::CCheckButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {
  image_count_ = 8;
  v_align_ = 4;
}

void CCheckButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  int pw = GetFrameWidth();
  if (image_ != nullptr && pw > 0) {
    // The picture is centred vertically, and the source x of frame * pw picks that frame out of
    // the strip.
    int y = (box.Height() - image_height_) / 2;
    MRender::DrawImage(cr, image_->image.get(), CRect(0, y, pw, y + image_height_), frame * pw, 0, pw,
                       image_height_);
  }
  if (title_.empty()) return;
  StringFormat format = StringFormat::SingleLine();
  format.align = 0;
  CRect text(pw + 8, 0, box.right, box.bottom);
  // Frames 3 and 7 are the disabled frames.
  uint32_t colour = frame == 3 || frame == 7 ? kDisabledTextColour : text_colour_;
  MRender::DrawString(cr, title_, *GetGDIFont(), text, format, colour, rendering_hint_);
}

int CCheckButton::SetCheck(int check) {
  if (!enabled_) return check_;
  int value = check ? 1 : 0;
  // A call also counts as a change when the state is not the resting frame. For example,
  // SetCheck(1) with check_ 1 and state_ 5 repaints, because 5 is not 4.
  bool changed = value != check_ || state_ != (value ? 4 : 0);
  check_ = value;
  state_ = Resting();
  if (changed) UpdateControl(0);
  return check_;
}

int CCheckButton::SetControlFocus(int focus) {
  keyboard_ = focus ? 1 : 0;
  UpdateControl(1);
  return MButton::SetControlFocus(focus);
}

void CCheckButton::SetControlEnabled(int enabled) {
  MButton::SetControlEnabled(enabled);
  // Set after the base call so the disabled frame wins, for example 7 for a checked box.
  state_ = enabled ? Resting() : (check_ ? 7 : 3);
}

int CCheckButton::OnControlMouseMove(unsigned, CPoint point) {
  // While a press is held, moves leave the pressed frame in place until the release.
  if (!enabled_ || press_inside_) return 0;
  bool inside = rect_.PtInRect(point);
  SetState(inside ? (check_ ? 5 : 1) : Resting());
  return inside ? 1 : 0;
}

int CCheckButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  if (check_) keyboard_ = 1;
  SetState(check_ ? 6 : 2);
  return 1;
}

int CCheckButton::OnControlLButtonUp(unsigned, CPoint point) {
  // Cleared before the enabled check, so a press never outlives its release even if the control
  // was disabled in between.
  bool pressed = press_inside_;
  press_inside_ = false;
  if (!enabled_) return 0;
  if (!rect_.PtInRect(point)) {
    SetState(Resting());
    return 0;
  }
  if (pressed) {
    // Toggles before notifying, so the receiver reads the new check; the frame then follows the
    // new value.
    OnClicked();
    SendMessageW(kNotifyClick);
  }
  SetState(check_ ? 5 : 1);
  return 1;
}

void CCheckButton::OnClicked() {
  check_ = check_ ? 0 : 1;
  UpdateControl(0);
}

void CCheckButton::OnKeyCheck() { SetCheck(check_ ? 0 : 1); }

int CCheckButton::OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) {
  bool accelerator = MButton::OnControlKeyDown(key, repeat, flags) != 0;
  // Space counts only with no flags and only while the keyboard flag is set.
  bool space = key == VK_SPACE && flags == 0 && keyboard_;
  if (!accelerator && !space) return 0;
  OnKeyCheck();
  SendMessageW(kNotifyCheck, 0, check_);
  return 1;
}

}  // namespace Velum
