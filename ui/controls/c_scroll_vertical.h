// CScrollVertical: the vertical scroll bar a panel keeps along its right edge
// (control id 1). All behaviour is MScroll's; this class fixes the axis.
#pragma once

#include "ui/controls/m_scroll.h"

namespace Velum {

class CScrollVertical : public MScroll {
 public:
  CScrollVertical(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~CScrollVertical() override;
};

}  // namespace Velum
