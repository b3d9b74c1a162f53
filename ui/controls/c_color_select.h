// CColorSelect: a row of colour swatches, the last of them a custom one.
//
// SetColorIndex selects a swatch; SetSelectColor selects the swatch of that
// colour, or puts the colour into the custom swatch and selects that. A left
// press on a swatch selects it and reports code 27 (swatch index, colour),
// the colour a COLORREF, when the selection changed. The selected swatch is
// drawn larger with a white outline. UI thread.
#pragma once

#include <array>

#include "ui/controls/m_panel.h"
#include "ui/host/messages.h"

namespace Velum {

class CColorSelect : public MPanel {
 public:
  static constexpr int kSwatches = 8;  // the last is the custom swatch
  static constexpr int kGap = 4;       // pixels between swatches

  CColorSelect(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~CColorSelect() override;

  COLORREF GetSelectColor() const { return swatches_[selected_]; }
  void SetSelectColor(COLORREF colour);
  // Ignores an index outside the row; repaints when the selection changed.
  void SetColorIndex(int index);
  int GetColorIndex() const { return selected_; }
  COLORREF GetSwatchColor(int index) const;
  CRect GetSwatchRect(int index) const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 private:
  std::array<COLORREF, kSwatches> swatches_ = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                               0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF};
  int selected_ = 0;
};

}  // namespace Velum
