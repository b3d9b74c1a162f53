/*
 * Keeps a level inside [min, max] and draws one segment per level, lit up to the current one. The
 * setters clamp and repaint without reporting; only a left release on a segment changes the level
 * and notifies the parent.
 */
#include "ui/controls/m_level_ctrl.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

MLevelCtrl::MLevelCtrl(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {}

MLevelCtrl::~MLevelCtrl() = default;

void MLevelCtrl::SetLevelValue(int level) {
  // Clamping comes first, so 9 in the range 1..5 becomes 5, and a level equal after clamping skips
  // the repaint.
  level = std::clamp(level, min_, max_);
  if (level == level_) return;
  level_ = level;
  UpdateControl(1);
}

void MLevelCtrl::SetRangeValue(int min, int max) {
  min_ = min;
  // For example, SetRangeValue(4, 2) gives the range 4..4 with a single segment.
  max_ = std::max(max, min);
  level_ = std::clamp(level_, min_, max_);
  UpdateControl(1);
}

CRect MLevelCtrl::GetSegmentRect(int index) const {
  int count = GetSegmentCount();
  // With a width of 100 and five segments: (100 - 25) / 5 = 15, so segment 2 starts at left + 40.
  int width = (rect_.Width() - count * kGap) / count;
  int x = rect_.left + index * (width + kGap);
  // A negative width is held at zero, so a control narrower than its gaps draws empty segments.
  return CRect(x, rect_.top, x + std::max(width, 0), rect_.bottom);
}

void MLevelCtrl::DrawControl(cairo_t* dc, const CRect&) {
  for (int i = 0; i < GetSegmentCount(); ++i) {
    // Segment i stands for level min_ + i.
    uint32_t colour = min_ + i <= level_ ? lit_colour_ : dim_colour_;
    // Disabled segments keep their RGB but take alpha 0x60.
    if (!enabled_) colour = (colour & 0x00FFFFFF) | 0x60000000;
    MRender::DrawColor(dc, GetSegmentRect(i), colour);
  }
}

// The press is taken so that the window does not start a move; the level
// changes on the release.
int MLevelCtrl::OnControlLButtonDown(unsigned, CPoint point) { return enabled_ && rect_.PtInRect(point) ? 1 : 0; }

int MLevelCtrl::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  for (int i = 0; i < GetSegmentCount(); ++i) {
    if (!GetSegmentRect(i).PtInRect(point)) continue;
    int level = min_ + i;
    if (level != level_) {
      level_ = level;
      // The report goes out only on a change and before the repaint; a release on the current
      // level still returns 1.
      SendMessageW(kNotifyClick, static_cast<unsigned>(level_), 0);
      UpdateControl(1);
    }
    return 1;
  }
  return 0;
}

}  // namespace Velum
