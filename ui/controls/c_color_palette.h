// CColorPalette: a grid of preset colours (two rows of eight) to pick from.
//
// A left press on a cell selects it and, when the colour changed, reports
// code 27 (colour, 0), the colour a COLORREF. The selected cell has a white
// outline. UI thread.
#pragma once

#include <array>

#include "ui/controls/m_panel.h"
#include "ui/host/messages.h"

namespace Velum {

class CColorPalette : public MPanel {
 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 2;
  static constexpr int kGap = 2;  // pixels between cells

  CColorPalette(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~CColorPalette() override;

  COLORREF GetSelectColor() const { return colour_; }
  // Selects the cell of that colour, or none when no cell has it; repaints
  // when something changed (no report).
  void SetSelectColor(COLORREF colour);
  int GetSelectIndex() const { return selected_; }
  CRect GetCellRect(int index) const;
  COLORREF GetCellColor(int index) const;

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 private:
  static const std::array<COLORREF, kColumns * kRows> kCells;

  COLORREF colour_ = 0x0000FF;  // red
  int selected_ = 0;            // cell index, -1 when the colour is no cell's
};

}  // namespace Velum
