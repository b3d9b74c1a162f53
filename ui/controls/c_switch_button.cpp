/*
 * Implements an on/off switch that draws the matching frame of one of two picture strips, chosen
 * by the check value, and toggles that value on a completed click. SetImage loads both strips and
 * splits them by one shared frame count. DrawFrame picks the strip from check_ and clamps the
 * frame index. The three mouse handlers keep press_inside_ and state_ in step, so only a release
 * inside after a press inside toggles and sends kNotifyClick with the new check.
 */
#include "ui/controls/c_switch_button.h"

#include "ui/controls/state_frames.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CSwitchButton::CSwitchButton(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MButton(parent, id, rect, u"", visible, enabled) {}

int CSwitchButton::SetImage(const std::u16string& on_file, const std::u16string& off_file, int frames) {
  std::shared_ptr<Image> on = LoadOwnedImage(on_file);
  std::shared_ptr<Image> off = LoadOwnedImage(off_file);
  if (!on || !off) return 0;
  // A frame count of 0 or less becomes 1, so the divisions below never divide by zero; e.g. a
  // 120-pixel strip with 4 frames gives 30-pixel frames.
  frames_ = frames > 0 ? frames : 1;
  on_ = {on, on->Width() / frames_, on->Height()};
  off_ = {off, off->Width() / frames_, off->Height()};
  UpdateControl(1);
  return 1;
}

void CSwitchButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  const Strip& s = check_ ? on_ : off_;
  if (!s.image || s.frame_width <= 0) return;
  // Frames past the strip's end use its last frame; e.g. frame 3 of a 2-frame strip draws frame 1.
  int f = frame < frames_ ? frame : frames_ - 1;
  int y = (box.Height() - s.height) / 2;
  MRender::DrawImage(cr, s.image.get(), CRect(0, y, s.frame_width, y + s.height), f * s.frame_width, 0,
                     s.frame_width, s.height);
}

int CSwitchButton::SetCheck(int check) {
  int value = check ? 1 : 0;
  // The visual state drops back to normal only while enabled, so a disabled switch keeps whatever
  // state it had.
  if (enabled_) state_ = 0;
  if (value != check_) {
    check_ = value;
    UpdateControl(1);
  }
  return check_;
}

int CSwitchButton::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_ || press_inside_) return 0;
  bool inside = rect_.PtInRect(point);
  SetState(inside ? 1 : 0);
  return inside ? 1 : 0;
}

int CSwitchButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  SetState(1);
  return 1;
}

int CSwitchButton::OnControlLButtonUp(unsigned, CPoint point) {
  bool pressed = press_inside_;
  press_inside_ = false;
  if (!enabled_) return 0;
  if (!rect_.PtInRect(point)) {
    SetState(0);
    return 0;
  }
  // A release inside without a press that began inside is consumed but does not toggle.
  if (!pressed) return 1;
  check_ = check_ ? 0 : 1;
  state_ = 1;
  UpdateControl(1);
  SendMessageW(kNotifyClick, 0, check_);
  return 1;
}

}  // namespace Velum
