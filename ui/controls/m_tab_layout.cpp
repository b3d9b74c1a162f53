/*
 * Implements a tab page's pass-through hit testing and its sliding draw. PtInRect and
 * OnCheckMouseResponse both rest on ChildAt, so only a visible child's rectangle can claim a
 * point. DrawSubControls shifts the children by the slide offset under a clip to the page.
 */
#include "ui/controls/m_tab_layout.h"

#include <cairo.h>

namespace Velum {

MTabLayout::MTabLayout(MObject* parent, unsigned id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

MTabLayout::~MTabLayout() = default;

bool MTabLayout::ChildAt(CPoint point) const {
  return children_.FindIf([&](MControl* c) { return c->IsVisible() && c->GetRect().PtInRect(point); }) != nullptr;
}

bool MTabLayout::PtInRect(CPoint point) { return visible_ && rect_.PtInRect(point) && ChildAt(point); }

bool MTabLayout::OnCheckMouseResponse(unsigned, CPoint point) { return ChildAt(point); }

void MTabLayout::DrawSubControls(cairo_t* dc, const CRect& clip) {
  // At rest, with offset (0, 0), the children are drawn by the plain path, with no clip or
  // translation added here.
  if (slide_ == CPoint()) {
    MControl::DrawSubControls(dc, clip);
    return;
  }
  cairo_save(dc);
  cairo_rectangle(dc, rect_.left, rect_.top, rect_.Width(), rect_.Height());
  cairo_clip(dc);
  cairo_translate(dc, slide_.x, slide_.y);
  // A child lands where the clip, moved back, meets it.
  CRect moved = clip;
  moved.OffsetRect(-slide_.x, -slide_.y);
  MControl::DrawSubControls(dc, moved);
  cairo_restore(dc);
}

bool MTabLayout::OnMousePointChange(CPoint point, CPoint& out) {
  out = point;
  return false;
}

}  // namespace Velum
