// MLevelCtrl: a row of segments, one per level from the minimum to the
// maximum; the segments up to the current level are lit.
//
// Each segment is (width - count x 5) / count pixels wide with a 5-pixel gap
// after it. A left release while enabled over a segment makes its level
// current and, when that changed it, reports code 2 (level, 0). UI thread.
#pragma once

#include "ui/m_control_font.h"

namespace Velum {

class MLevelCtrl : public MControlFont {
 public:
  static constexpr int kGap = 5;  // pixels between segments

  MLevelCtrl(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MLevelCtrl() override;

  // Clamped to the range; repaints when the level changed.
  void SetLevelValue(int level);
  int GetLevelValue() const { return level_; }
  // A maximum below the minimum is raised to it; the level is clamped again.
  void SetRangeValue(int min, int max);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  int GetSegmentCount() const { return max_ - min_ + 1; }
  // Segment `index` (0 = the minimum's) in client coordinates.
  CRect GetSegmentRect(int index) const;
  void SetColors(uint32_t lit, uint32_t dim) {
    lit_colour_ = lit;
    dim_colour_ = dim;
  }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  int level_ = 1;
  int min_ = 1;
  int max_ = 5;
  uint32_t lit_colour_ = 0xFF28A0AA;  // ARGB, segments up to the level
  uint32_t dim_colour_ = 0xFF3A3F48;  // ARGB, the others
};

}  // namespace Velum
