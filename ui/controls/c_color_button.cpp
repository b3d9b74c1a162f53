/*
 * A colour swatch button that draws a bordered colour, a picture frame, or an inset fill with
 * state outlines, and belongs to a named group. Checking it by a press or through SetCheck calls
 * ResetGroup so the group's other members clear. SetControlCheck and ClearGroupCheck set the check
 * without touching the group.
 */
#include "ui/controls/c_color_button.h"

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

namespace {

void FillInset(cairo_t* cr, const CRect& box, int inset, COLORREF colour) {
  CRect r = box;
  r.DeflateRect(inset, inset);
  MRender::DrawColor(cr, r, MRender::ToArgb(colour, 255));
}

void Outline(cairo_t* cr, const CRect& box, uint32_t argb) {
  // Two pixels wide, its outer edge one pixel inside the frame.
  cairo_save(cr);
  MRender::SetSourceArgb(cr, argb);
  cairo_set_line_width(cr, 2.0);
  // A 2-wide stroke centred on a path inset by 2 covers pixels 1 to 3 from the edge.
  cairo_rectangle(cr, box.left + 2, box.top + 2, box.Width() - 4, box.Height() - 4);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

CColorButton::CColorButton(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MButton(parent, id, rect, u"", visible, enabled) {}

void CColorButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  // Border mode ignores the frame, so every state looks the same: a light 1-pixel edge, a dark
  // 2-pixel band, then the colour.
  if (border_) {
    FillInset(cr, box, 0, 0xEBEBEB);
    FillInset(cr, box, 1, 0x050505);
    FillInset(cr, box, 3, colour_);
    return;
  }
  if (image_ != nullptr && image_->image) {
    // A frame past the picture's frame count falls back to frame 0.
    DrawImageFrame(cr, frame < image_count_ ? frame : 0, box, 0);
  } else {
    FillInset(cr, box, 2, colour_);
  }
  if (frame == 1 || frame == 2) Outline(cr, box, 0xFFF5F5F5);
  if (frame == 3) Outline(cr, box, 0xFF808080);
}

void CColorButton::SetColor(COLORREF colour) {
  if (colour == colour_) return;
  colour_ = colour;
  UpdateControl(1);
}

int CColorButton::SetCheck(int check) {
  if (!enabled_) return check_;
  int value = check ? 1 : 0;
  // The state is reset even when the check does not change; a checked button shows frame 2 anyway.
  state_ = 0;
  if (value == check_) return check_;
  check_ = value;
  UpdateControl(0);
  // Only checking resets the group; unchecking leaves the other members alone.
  if (check_) ResetGroupCheck();
  return check_;
}

void CColorButton::SetControlCheck(int check) {
  check_ = check ? 1 : 0;
  UpdateControl(0);
}

int CColorButton::ResetGroupCheck() { return ResetGroup(this, u"ColorButton", group_, true); }

void CColorButton::ClearGroupCheck() {
  check_ = 0;
  state_ = 0;
  UpdateControl(0);
}

void CColorButton::SetVisibleBorder(bool visible) {
  if (visible == border_) return;
  border_ = visible;
  UpdateControl(1);
}

int CColorButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  SetCursorFor(true);
  check_ = 1;
  state_ = 2;
  UpdateControl(0);
  // A press always checks, even when the button is already checked, and the group is reset before
  // code 1 is sent.
  ResetGroupCheck();
  SendMessageW(kNotifyPress);
  return 1;
}

}  // namespace Velum
