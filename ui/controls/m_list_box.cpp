/*
 * Sets up the list box's row height and editor background, and turns a double click inside an
 * enabled, non-empty list into a report of the current selection.
 */
#include "ui/controls/m_list_box.h"

#include "ui/notify_codes.h"

namespace Velum {

MListBox::MListBox(MObject* parent, unsigned id, CRect rect, int visible)
    : CListBoxBase(parent, id, rect, visible, kRowHeight, kEditorBack) {
  dbl_clk_ = 1;
}

MListBox::~MListBox() = default;

int MListBox::OnControlLButtonDblClk(unsigned, CPoint point) {
  if (!enabled_ || GetItemCount() == 0 || !rect_.PtInRect(point)) return 0;
  SendMessageW(kNotifyDblClick, static_cast<unsigned>(GetCurSel()), 0);
  return 1;
}

}  // namespace Velum
