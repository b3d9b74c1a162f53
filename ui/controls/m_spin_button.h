// MSpinButton: a number in a range, edited with the keys while focused, or
// stepped with the two arrows at its right edge.
//
// Keys (only while focused):
//   Backspace          drops the last decimal digit (below 10: 0); code 28
//                      when the value changed
//   Up, pad +          adds 1; above the maximum wraps to the minimum
//   Down, pad -        subtracts 1; below the minimum wraps to the maximum
//   0-9 (either row)   appends the digit to the value's decimal text; when
//                      that text is longer than the digit limit the value is
//                      the digit alone; then above the maximum becomes the
//                      minimum and below the minimum the maximum
//   Left, Right        swallowed
// Plus, minus and digits always report code 28 and repaint when the value
// changed. A press on the upper (lower) arrow steps like Up (Down). UI thread.
#pragma once

#include "ui/controls/m_panel.h"

namespace Velum {

class MSpinButton : public MPanel {
 public:
  static constexpr int kArrowWidth = 14;  // pixels of the arrow column

  MSpinButton(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~MSpinButton() override;

  // Clamped to the range; repaints when changed (no report).
  void SetCurValue(int value);
  int GetCurValue() const { return value_; }
  // A maximum below the minimum is raised to it; the value is clamped.
  void SetRange(int min, int max);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  void SetLimitLength(int digits) { limit_ = digits > 0 ? digits : 1; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int SetControlFocus(int focus) override;
  int OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 private:
  void Step(int delta);  // with wrapping, then code 28
  void Apply(int value, bool always_report);

  int value_ = 0;
  int min_ = 1;
  int max_ = 100;
  int limit_ = 3;  // digits
};

}  // namespace Velum
