/*
 * A palette of sixteen fixed colours in an 8-by-2 grid. Cell geometry is derived from the current
 * rectangle on every call, so hit-testing and drawing agree after a resize. colour_ and selected_
 * are kept apart so a colour absent from the table can be held with no cell selected.
 */
#include "ui/controls/c_color_palette.h"

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

// COLORREF values (0x00BBGGRR): a row of bright colours over a row of greys
// and deeper tones.
const std::array<COLORREF, CColorPalette::kColumns* CColorPalette::kRows> CColorPalette::kCells = {
    0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF, 0xFFFFFF,
    0x000080, 0x004080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080, 0x808080,
};

CColorPalette::CColorPalette(MObject* parent, unsigned id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible) {}

CColorPalette::~CColorPalette() = default;

CRect CColorPalette::GetCellRect(int index) const {
  if (index < 0 || index >= kColumns * kRows) return {};
  // With a width of 174, each cell is (174 - 14) / 8 = 20 pixels; leftover pixels at the right and
  // bottom stay unused.
  int w = (rect_.Width() - (kColumns - 1) * kGap) / kColumns;
  int h = (rect_.Height() - (kRows - 1) * kGap) / kRows;
  int x = rect_.left + (index % kColumns) * (w + kGap);
  int y = rect_.top + (index / kColumns) * (h + kGap);
  return CRect(x, y, x + w, y + h);
}

COLORREF CColorPalette::GetCellColor(int index) const {
  return index >= 0 && index < kColumns * kRows ? kCells[index] : 0;
}

void CColorPalette::SetSelectColor(COLORREF colour) {
  int index = -1;
  // The first matching cell wins; -1 stays when no cell matches.
  for (int i = 0; i < kColumns * kRows; ++i) {
    if (kCells[i] == colour) {
      index = i;
      break;
    }
  }
  if (colour == colour_ && index == selected_) return;
  colour_ = colour;
  selected_ = index;
  UpdateControl(1);
}

int CColorPalette::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  for (int i = 0; i < kColumns * kRows; ++i) {
    if (!GetCellRect(i).PtInRect(point)) continue;
    // Code 27 follows a change of colour, not of cell.
    bool changed = kCells[i] != colour_;
    if (i != selected_ || changed) {
      selected_ = i;
      colour_ = kCells[i];
      UpdateControl(1);
    }
    if (changed) SendMessageW(kNotifyColorPicked, colour_, 0);
    break;
  }
  // Any press inside returns 1, including one on the gap between cells.
  return 1;
}

void CColorPalette::DrawControl(cairo_t* dc, const CRect&) {
  for (int i = 0; i < kColumns * kRows; ++i) {
    CRect cell = GetCellRect(i);
    // Cells are drawn at alpha 96 while disabled.
    MRender::DrawColor(dc, cell, MRender::ToArgb(kCells[i], enabled_ ? 255 : 96));
    if (i == selected_) {
      CRect mark = cell;
      // The 2-pixel outline on a rectangle inset by 1 stays inside the cell.
      mark.DeflateRect(1, 1);
      MRender::DrawRectangle(dc, mark, 0xFFFFFFFF, 2.0);
    }
  }
}

}  // namespace Velum
