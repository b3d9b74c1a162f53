// CSpinButton: a number in a range, typed into a one-line rich edit or
// stepped with the two arrows at its right edge.
//
// The field takes digits only (at most the digit limit). Typing a number
// within the range makes it the value; when the editing ends the field shows
// the value again (so a number out of range is dropped). Every change of the
// value by the user reports code 28; an arrow press steps by one, wrapping
// from above the maximum to the minimum and from below the minimum to the
// maximum, and reports code 28 too. UI thread.
#pragma once

#include "ui/controls/m_rich_edit.h"

namespace Velum {

class CSpinButton : public MRichEdit {
 public:
  static constexpr int kArrowWidth = 14;  // pixels of the arrow column

  CSpinButton(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CSpinButton() override;

  // Clamped to the range; shows it (no report).
  void SetCurValue(int value);
  int GetCurValue() const { return value_; }
  // A maximum below the minimum is raised to it; the value is clamped.
  void SetRange(int min, int max);
  int GetMinValue() const { return min_; }
  int GetMaxValue() const { return max_; }
  void SetLimitLength(int digits);

  // ---- MControl ----
  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 protected:
  CEditWindow::Style EditorStyle() const override;
  CRect TextRect() const override;
  void DrawFrame(cairo_t* dc) override;
  void OnTextChanged() override;
  void OnEditEnded() override;

 private:
  void ShowValue();

  int value_ = 1;
  int min_ = 1;
  int max_ = 100;
};

}  // namespace Velum
