// MTabLayout: the page container a tab shows while it is selected.
//
// A panel that draws nothing of its own and lets the mouse through where it
// has no child: it accepts a point only when one of its visible children
// contains it, so a press on an empty part of a page reaches whatever lies
// below (the window, which may then be dragged). Its children are drawn and
// reached as a plain control's are: the page does not scroll. While its tab
// strip changes tabs, the children are drawn moved by the slide offset,
// clipped to the page, so the page travels in from its side.
// Thread: the window's thread.
#pragma once

#include "ui/controls/m_panel.h"

namespace Velum {

class MTabLayout : public MPanel {
 public:
  MTabLayout(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~MTabLayout() override;

  // Draws the children moved by `offset` (0, 0: in place); the caller
  // repaints the page.
  void SetSlideOffset(CPoint offset) { slide_ = offset; }
  CPoint GetSlideOffset() const { return slide_; }

  // ---- MControl ----
  bool PtInRect(CPoint point) override;
  bool OnCheckMouseResponse(unsigned flags, CPoint point) override;
  void DrawSubControls(cairo_t* dc, const CRect& clip) override;
  bool OnMousePointChange(CPoint point, CPoint& out) override;

 private:
  bool ChildAt(CPoint point) const;

  CPoint slide_;
};

}  // namespace Velum
