/*
 * Draws a filled, optionally framed area with its title on one line; each setter stores its values
 * and asks for a repaint.
 */
#include "ui/controls/c_text_area.h"

#include "ui/controls/c_area.h"
#include "ui/m_render.h"

namespace Velum {

CTextArea::CTextArea(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {}

void CTextArea::DrawControl(cairo_t* dc, const CRect&) {
  // Only the colour and frame settings reach the fill; start_, end_ and vertical_ are never
  // passed, so the transparency setters change nothing drawn.
  CArea::FillFramed(dc, rect_, colour_, frame_, frame_colour_);
  if (!title_.empty()) {
    MRender::DrawString(dc, title_, *GetGDIFont(), rect_, StringFormat::SingleLine(), text_colour_, rendering_hint_);
  }
}

void CTextArea::SetTransparent(int start_percent, int end_percent, COLORREF colour) {
  start_ = start_percent;
  end_ = end_percent;
  colour_ = colour;
  UpdateControl(1);
}

// The third argument is ignored.
void CTextArea::SetFrame(int on, uint32_t colour, int) {
  frame_ = on ? 1 : 0;
  frame_colour_ = colour;
  UpdateControl(1);
}

}  // namespace Velum
