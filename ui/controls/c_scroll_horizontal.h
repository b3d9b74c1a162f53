// CScrollHorizontal: the horizontal scroll bar a panel keeps along its bottom edge
// (control id 2). All behaviour is MScroll's; this class fixes the axis.
#pragma once

#include "ui/controls/m_scroll.h"

namespace Velum {

class CScrollHorizontal : public MScroll {
 public:
  CScrollHorizontal(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~CScrollHorizontal() override;
};

}  // namespace Velum
