/*
 * Implements MText's drawing and its setters. Every setter stores its values and repaints with
 * UpdateControl(1), most of them only when a value actually changed. DrawControl first works out
 * the text box from the back colour, the picture and the scroll bar. It then chooses between one
 * whole draw and the three-piece marked draw that FindMark allows.
 */
#include "ui/controls/m_text.h"

#include <cmath>

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

MText::MText(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible)
    : MControlFont(parent, id, rect, title, visible, 1) {
  rendering_hint_ = kTextRenderingAntiAliasGridFit;
}

// A scroll notification from child 1 repaints the text; every message, handled or not, answers 0.
int MText::OnBaseMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  if (id == 1 && code == kNotifyScroll) UpdateControl(1);
  return 0;
}

// Answering 1 takes every wheel turn, whatever its delta.
int MText::OnControlScroll(int, unsigned, CPoint) { return 1; }

// After a move or resize, child 1 is kept as a kScrollWidth-wide column along the right edge;
// without that child nothing happens.
void MText::OnPositionChange() {
  if (MControl* bar = GetControl(1)) {
    bar->SetRect(CRect(rect_.right - kScrollWidth, rect_.top, rect_.right, rect_.bottom));
  }
}

int MText::FindMark() const {
  // No mark, a negative start or a start past the title's end gives -1. For example, title "Find
  // me" with mark "me" gives 5 from start 0 and -1 from start 6.
  if (mark_.empty() || mark_start_ < 0 || static_cast<size_t>(mark_start_) > title_.size()) return -1;
  size_t at = title_.find(mark_, static_cast<size_t>(mark_start_));
  return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

void MText::DrawPiece(cairo_t* dc, const std::u16string& text, double x, const CRect& box, uint32_t colour,
                      const StringFormat& format) {
  // An empty piece, or one starting at or beyond the box's right edge, draws nothing; the width
  // passed on is what remains of the box from x.
  if (text.empty()) return;
  const Font& font = *GetGDIFont();
  double w = box.right - x;
  if (w <= 0) return;
  if (shadow_) {
    MRender::DrawString(dc, text, font, x, box.top + 1, w, box.Height(), format, shadow_colour_, rendering_hint_);
  }
  MRender::DrawString(dc, text, font, x, box.top, w, box.Height(), format, colour, rendering_hint_);
}

void MText::DrawControl(cairo_t* dc, const CRect&) {
  // The back colour fills the whole control, under the picture as well.
  if (text_back_) MRender::DrawColor(dc, rect_, back_colour_);
  CRect box = rect_;
  if (image_ != nullptr && image_->image) {
    int pw = GetFrameWidth();
    // The picture is centred vertically: a 40-pixel-high control with a 16-pixel-high picture puts
    // it 12 pixels below the top.
    int y = rect_.top + (rect_.Height() - image_height_) / 2;
    MRender::DrawImage(dc, image_->image.get(), CRect(rect_.left, y, rect_.left + pw, y + image_height_), 0, 0, pw,
                       image_height_);
    box.left += pw + 5;
  }
  if (GetControl(1) != nullptr) box.right -= kScrollWidth;
  if (title_.empty() || box.IsRectEmpty()) return;

  StringFormat format;
  // Horizontal codes 1 and 2 pass through and anything else becomes 0; vertical 4 becomes 1
  // (centre), 8 becomes 2 (bottom), and other values become 0 (top).
  format.align = h_align_ == 1 ? 1 : h_align_ == 2 ? 2 : 0;
  format.line_align = v_align_ == 4 ? 1 : v_align_ == 8 ? 2 : 0;
  format.measure_trailing_spaces = true;
  format.no_wrap = !multi_line_;
  // Wrapped text ignores the vertical alignment and follows only the vertical-centre switch.
  if (multi_line_) format.line_align = v_center_ ? 1 : 0;

  // Wrapped text never uses the mark.
  int mark = multi_line_ ? -1 : FindMark();
  if (mark < 0) {
    DrawPiece(dc, title_, box.left, box, text_colour_, format);
    return;
  }
  // Three pieces from the text start, each measured in the control's font.
  const Font& font = *GetGDIFont();
  // Left alignment is forced so each piece starts at its computed x. For example, with "before" 40
  // pixels wide and the mark 20, the mark starts at box.left + 42 and the rest at box.left + 64.
  format.align = 0;
  std::u16string before = title_.substr(0, static_cast<size_t>(mark));
  std::u16string rest = title_.substr(static_cast<size_t>(mark) + mark_.size());
  double w1 = before.empty() ? 0 : MRender::GetTextBounds(font, format, before).width;
  double w2 = MRender::GetTextBounds(font, format, mark_).width;
  DrawPiece(dc, before, box.left, box, text_colour_, format);
  DrawPiece(dc, mark_, box.left + w1 + 2, box, mark_colour_, format);
  DrawPiece(dc, rest, box.left + w1 + w2 + 4, box, text_colour_, format);
}

// Only the mark changes; the colour and start stay. Setting the same mark again does not repaint.
void MText::SetMarkText(const std::u16string& mark) {
  if (mark == mark_) return;
  mark_ = mark;
  UpdateControl(1);
}

void MText::SetMarkText(const std::u16string& mark, uint32_t colour, int start) {
  if (mark == mark_ && colour == mark_colour_ && start == mark_start_) return;
  mark_ = mark;
  mark_colour_ = colour;
  mark_start_ = start;
  UpdateControl(1);
}

void MText::SetTitleMarkText(const std::u16string& title, const std::u16string& mark, int start) {
  if (title == title_ && mark == mark_ && start == mark_start_) return;
  title_ = title;
  ClearGDIFont();
  mark_ = mark;
  mark_start_ = start;
  UpdateControl(1);
}

void MText::SetMarkText(const std::u16string& title, const std::u16string& mark, uint32_t colour, int start) {
  if (title == title_ && mark == mark_ && colour == mark_colour_ && start == mark_start_) return;
  title_ = title;
  ClearGDIFont();
  mark_ = mark;
  mark_colour_ = colour;
  mark_start_ = start;
  UpdateControl(1);
}

void MText::EnableTextBack(int on, uint32_t colour) {
  // Any nonzero value is normalised to 1, so repeated calls with different nonzero values compare
  // equal and skip the repaint.
  int value = on ? 1 : 0;
  if (value == text_back_ && colour == back_colour_) return;
  text_back_ = value;
  back_colour_ = colour;
  UpdateControl(1);
}

// These switches repaint on every call, even when the value stays the same.
void MText::EnableMultiLine(int on) {
  multi_line_ = on ? 1 : 0;
  UpdateControl(1);
}

void MText::EnableShadow(int on) {
  shadow_ = on ? 1 : 0;
  UpdateControl(1);
}

void MText::SetShadowColor(uint32_t colour) {
  shadow_colour_ = colour;
  UpdateControl(1);
}

void MText::EnableVCenter(int on) {
  v_center_ = on ? 1 : 0;
  UpdateControl(1);
}

}  // namespace Velum
