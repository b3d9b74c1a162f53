// DListBox: the editable list of the program's profiles, macros and
// effects (a panel; created by class name inside panels only).
//
// All of CListBoxBase, with rows 32 pixels high and an editor background of
// 0x351806; while a row is edited it shows frame 1 of the edit picture
// (SetEditImage), nine-part with 6-pixel corners, from 3 pixels before the
// text indent to 6 pixels inside the right edge, under the editor window.
// Thread: as CListBoxBase.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/c_list_box_base.h"

namespace Velum {

class DListBox : public CListBoxBase {
 public:
  static constexpr int kRowHeight = 32;
  static constexpr COLORREF kEditorBack = 0x351806;
  static constexpr int kEditCorner = 6;

  DListBox(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~DListBox() override;

  // The picture under an edited row, from the skin folder; 1 when it loaded.
  int SetEditImage(const std::u16string& file, int frames = 4);

 protected:
  bool DrawEditRow(cairo_t* cache, const CRect& row) override;

 private:
  std::shared_ptr<Image> edit_picture_;  // owned; null: none
  int edit_frames_ = 4;
};

}  // namespace Velum
