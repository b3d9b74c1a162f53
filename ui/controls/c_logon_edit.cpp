/*
 * Draws a one-line sign-in field itself (a bottom underline, then the text, its mask or the tip),
 * while the native edit window gets its password, read-only and alignment settings from
 * EditorStyle. Changing the tip only repaints. Toggling the password mode rebuilds the editor
 * before repainting, because that style is fixed when the window is made.
 */
#include "ui/controls/c_logon_edit.h"

#include "ui/controls/state_frames.h"
#include "ui/m_render.h"

namespace Velum {

CLogonEdit::CLogonEdit(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MRichEdit(parent, id, rect, title, visible, enabled) {}

CLogonEdit::~CLogonEdit() = default;

// Copies the field's password, read-only and paragraph alignment flags into the style that the
// edit window is built with.
CEditWindow::Style CLogonEdit::EditorStyle() const {
  CEditWindow::Style style;
  style.password = password_;
  style.read_only = read_only_;
  style.align = para_align_;
  return style;
}

// One line is the font size plus 6 pixels, centred vertically and 2 pixels in from each side,
// relative to the control: height 30 and font 14 give a line of 20, top 5, box (2, 5, width-2,
// 25). A control shorter than the line gets a negative top.
CRect CLogonEdit::TextRect() const {
  int line = font_size_ + 6;
  int top = (rect_.Height() - line) / 2;
  return CRect(2, top, rect_.Width() - 2, top + line);
}

void CLogonEdit::SetTipInfo(const std::u16string& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  UpdateControl(1);
}

void CLogonEdit::EnablePassWord(bool on) {
  if (on == password_) return;
  password_ = on;
  RebuildEditor();  // the password style is fixed when the window is made
  UpdateControl(1);
}

// focused_ stands for editing here; the underline lies inside the control's bottom edge, so a
// thicker line grows upwards.
void CLogonEdit::DrawFrame(cairo_t* dc) {
  bool editing = focused_ != 0;
  int thickness = editing ? 2 : 1;
  MRender::DrawColor(dc, CRect(rect_.left, rect_.bottom - thickness, rect_.right, rect_.bottom),
                     editing ? kFocusColour : kLineColour);
}

// A disabled field draws its text in the tip colour. The tip replaces empty text only while
// unfocused and when a tip is set; alignment 2 and 1 pass through, and any other value becomes 0.
void CLogonEdit::DrawText(cairo_t* dc) {
  std::u16string text = GetText();
  uint32_t colour = enabled_ ? text_colour_ : kTipColour;
  if (text.empty()) {
    if (focused_ || tip_.empty()) return;
    text = tip_;
    colour = kTipColour;
  } else if (password_) {
    text = MaskText(text, kDefaultPasswordChar);
  }
  // TextRect is relative to the control, so it is moved to the control's position before drawing.
  CRect box = TextRect();
  box.OffsetRect(rect_.left, rect_.top);
  StringFormat format = StringFormat::SingleLine();
  format.align = para_align_ == 2 ? 2 : (para_align_ == 1 ? 1 : 0);
  format.end_ellipsis = true;
  MRender::DrawString(dc, text, *GetGDIFont(), box, format, colour, rendering_hint_);
}

}  // namespace Velum
