/*
 * Skins a rich edit's frame: mouse moves track hover, GetShownFrame ranks disabled over focused
 * over hover, and DrawFrame stretches that frame of the control's strip, or falls back to the base
 * frame without a strip.
 */
#include "ui/controls/m_edit_ex.h"

namespace Velum {

MEditEx::MEditEx(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MRichEdit(parent, id, rect, title, visible, enabled) {}

MEditEx::~MEditEx() = default;

int MEditEx::GetShownFrame() const {
  if (!enabled_) return 3;
  if (focused_) return 2;
  return hover_ ? 1 : 0;
}

int MEditEx::OnControlMouseMove(unsigned, CPoint point) {
  bool inside = enabled_ && rect_.PtInRect(point);
  if (inside != hover_) {
    hover_ = inside;
    UpdateControl(1);
  }
  return inside ? 1 : 0;
}

CRect MEditEx::TextRect() const { return CRect(6, 5, rect_.Width() - 6, rect_.Height() - 5); }

void MEditEx::DrawFrame(cairo_t* dc) {
  if (image_ == nullptr || !image_->image) {
    MRichEdit::DrawFrame(dc);
    return;
  }
  // The modulo keeps a short strip in range; with two frames the editing frame 2 shows frame 0 and
  // disabled shows frame 1.
  DrawImageFrame(dc, GetShownFrame() % image_count_, rect_, kFrameCorner);
}

}  // namespace Velum
