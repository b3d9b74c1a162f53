/*
 * Fills a background rectangle either with an opaque colour, optionally framed, or, when a fade is
 * set, by painting the colour into a scratch bitmap and blending it over `dc` with a vertical or
 * horizontal transition from start_ to end_ percent. The setters only store values and request a
 * repaint.
 */
#include "ui/controls/c_area.h"

#include "ui/bitmap.h"
#include "ui/m_render.h"

namespace Velum {

CArea::CArea(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControl(parent, id, rect, visible, enabled) {}

void CArea::FillFramed(cairo_t* dc, const CRect& rect, COLORREF colour, int frame, uint32_t frame_colour) {
  // The whole rectangle is painted in the frame colour, then the area inset by 1 is painted over
  // with the opaque colour, leaving a 1-pixel border.
  if (frame) {
    MRender::DrawColor(dc, rect, frame_colour);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    MRender::DrawColor(dc, inner, MRender::ToArgb(colour, 255));
  } else {
    MRender::DrawColor(dc, rect, MRender::ToArgb(colour, 255));
  }
}

void CArea::DrawControl(cairo_t* dc, const CRect&) {
  // Both percents at 0 means no fade, and only this path draws the frame.
  if (start_ == 0 && end_ == 0) {
    FillFramed(dc, rect_, colour_, frame_, frame_colour_);
    return;
  }
  int w = rect_.Width(), h = rect_.Height();
  if (w <= 0 || h <= 0) return;
  // The scratch bitmap is the control's size, so the source rectangle maps one to one onto rect_.
  Bitmap scratch(w, h);
  MRender::DrawColor(scratch.Context(), CRect(0, 0, w, h), MRender::ToArgb(colour_, 255));
  // Flushed so the surface holds the fill before the transition reads it.
  scratch.Flush();
  CRect src(0, 0, w, h);
  if (vertical_) {
    MRender::DrawVerticalTransition(dc, scratch.Surface(), rect_, src, start_, end_);
  } else {
    MRender::DrawHorizontalTransition(dc, scratch.Surface(), rect_, src, start_, end_);
  }
}

void CArea::SetTransparent(int start_percent, int end_percent, COLORREF colour) {
  start_ = start_percent;
  end_ = end_percent;
  colour_ = colour;
  UpdateControl(1);
}

void CArea::SetFrame(int on, uint32_t colour, int) {
  frame_ = on ? 1 : 0;
  frame_colour_ = colour;
  UpdateControl(1);
}

void CArea::SetBlendDirection(int vertical) {
  vertical_ = vertical ? 1 : 0;
  UpdateControl(1);
}

}  // namespace Velum
