#include "ui/controls/m_tab_layout.h"

namespace Velum {

MTabLayout::MTabLayout(MObject* parent, unsigned id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

MTabLayout::~MTabLayout() = default;

bool MTabLayout::ChildAt(CPoint point) const {
  return children_.FindIf([&](MControl* c) { return c->IsVisible() && c->GetRect().PtInRect(point); }) != nullptr;
}

bool MTabLayout::PtInRect(CPoint point) { return visible_ && rect_.PtInRect(point) && ChildAt(point); }

bool MTabLayout::OnCheckMouseResponse(unsigned, CPoint point) { return ChildAt(point); }

void MTabLayout::DrawSubControls(cairo_t* dc, const CRect& clip) { MControl::DrawSubControls(dc, clip); }

bool MTabLayout::OnMousePointChange(CPoint point, CPoint& out) {
  out = point;
  return false;
}

}  // namespace Velum
