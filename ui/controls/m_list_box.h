// MListBox: the plain list box, creatable at the window level too.
//
// All of CListBoxBase, with rows 30 pixels high and an editor background of
// 0x222222; an edited row is drawn as the other rows are, under the editor
// window. It takes double clicks: one inside sends code 3 (the selected
// row, 0). Thread: as CListBoxBase.
#pragma once

#include "ui/controls/c_list_box_base.h"

namespace Velum {

class MListBox : public CListBoxBase {
 public:
  static constexpr int kRowHeight = 30;
  static constexpr COLORREF kEditorBack = 0x222222;

  MListBox(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~MListBox() override;

  int OnControlLButtonDblClk(unsigned flags, CPoint point) override;
};

}  // namespace Velum
