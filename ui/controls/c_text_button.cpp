/*
 * Draws a button's title as text only, coloured by frame index and placed by the control's
 * alignments.
 */
#include "ui/controls/c_text_button.h"

#include <cmath>

#include "ui/m_render.h"

namespace Velum {

CTextButton::CTextButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                         int enabled)
    : MButton(parent, id, rect, title, visible, enabled) {}

void CTextButton::SetTextButtonColor(uint32_t normal, uint32_t hover, uint32_t pressed, uint32_t disabled) {
  colours_[0] = normal;
  colours_[1] = hover;
  colours_[2] = pressed;
  colours_[3] = disabled;
  UpdateControl(1);
}

void CTextButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  if (title_.empty()) return;
  const Font& font = *GetGDIFont();
  // The title is measured so GetOriginPoint can place a box of that size; ceil rounds fractional
  // metrics up so the box is never smaller than the text.
  SizeF size = MRender::GetTextBounds(font, StringFormat::SingleLine(), title_);
  int tw = static_cast<int>(std::ceil(size.width));
  int th = static_cast<int>(std::ceil(size.height));
  // The alignment box loses 6 pixels on the right before the origin is computed.
  CPoint origin = MRender::GetOriginPoint(CRect(box.left, box.top, box.right - 6, box.bottom), tw, th, h_align_,
                                          v_align_);
  int shift = frame == 2 ? 1 : 0;
  StringFormat format = StringFormat::SingleLine();
  // The origin already carries the alignment, so the format's own alignments are zeroed and the
  // text is drawn from that origin in a box one pixel wider than measured.
  format.align = 0;
  format.line_align = 0;
  // GetStateColor falls back to the normal colour for a frame outside 0 to 3.
  MRender::DrawString(cr, title_, font, origin.x + shift, origin.y + shift, tw + 1, th, format, GetStateColor(frame),
                      rendering_hint_);
}

}  // namespace Velum
