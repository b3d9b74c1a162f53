/*
 * Specialises the list box base with fixed row height and editor background, and draws an optional
 * skin picture behind the row being edited.
 */
#include "ui/controls/d_list_box.h"

#include <algorithm>

#include "ui/controls/backdrop.h"
#include "ui/m_render.h"

namespace Velum {

DListBox::DListBox(MObject* parent, unsigned id, CRect rect, int visible)
    : CListBoxBase(parent, id, rect, visible, kRowHeight, kEditorBack) {}

DListBox::~DListBox() = default;

int DListBox::SetEditImage(const std::u16string& file, int frames) {
  edit_picture_ = LoadSkinImage(file);
  // The frame count is kept at 1 or more so the frame width below never divides by zero.
  edit_frames_ = std::max(frames, 1);
  UpdateControl(1);
  return edit_picture_ ? 1 : 0;
}

bool DListBox::DrawEditRow(cairo_t* cache, const CRect& row) {
  // Without an edit picture nothing is drawn and false is returned.
  if (!edit_picture_) return false;
  int frame_width = edit_picture_->Width() / edit_frames_;
  // Frame 1 is used only when the strip has more than one frame, else frame 0.
  int frame = edit_frames_ > 1 ? 1 : 0;
  CRect dst(row.left + kTextIndent - 3, row.top, row.right - 6, row.bottom);
  MRender::DrawImageFrame(cache, edit_picture_.get(), dst, frame * frame_width, 0, frame_width,
                          edit_picture_->Height(), kEditCorner);
  return true;
}

}  // namespace Velum
