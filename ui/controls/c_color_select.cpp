/*
 * A row of eight swatches spanning the control's height. The first seven keep their construction
 * colours, and the last is overwritten by SetSelectColor when a colour is not among the first
 * seven. The selected index drives both the drawing and the report.
 */
#include "ui/controls/c_color_select.h"

#include <algorithm>

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CColorSelect::CColorSelect(MObject* parent, unsigned id, CRect rect, int visible) : MPanel(parent, id, rect, visible) {}

CColorSelect::~CColorSelect() = default;

COLORREF CColorSelect::GetSwatchColor(int index) const {
  return index >= 0 && index < kSwatches ? swatches_[index] : 0;
}

CRect CColorSelect::GetSwatchRect(int index) const {
  if (index < 0 || index >= kSwatches) return {};
  // With a width of 228, each swatch is (228 - 28) / 8 = 25 pixels.
  int w = (rect_.Width() - (kSwatches - 1) * kGap) / kSwatches;
  int x = rect_.left + index * (w + kGap);
  return CRect(x, rect_.top, x + w, rect_.bottom);
}

void CColorSelect::SetColorIndex(int index) {
  if (index < 0 || index >= kSwatches || index == selected_) return;
  selected_ = index;
  UpdateControl(1);
}

void CColorSelect::SetSelectColor(COLORREF colour) {
  // Only the first seven are searched, so a colour that matches nothing there lands in the custom
  // swatch.
  auto found = std::find(swatches_.begin(), swatches_.end() - 1, colour);
  int index = found != swatches_.end() - 1 ? static_cast<int>(found - swatches_.begin()) : kSwatches - 1;
  // Nothing changes or repaints when that swatch is already selected with this colour.
  if (index == selected_ && swatches_[index] == colour) return;
  swatches_[index] = colour;
  selected_ = index;
  UpdateControl(1);
}

int CColorSelect::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  for (int i = 0; i < kSwatches; ++i) {
    if (!GetSwatchRect(i).PtInRect(point)) continue;
    if (i != selected_) {
      selected_ = i;
      UpdateControl(1);
      // Code 27 carries the index and the colour; a press on the already selected swatch sends
      // nothing.
      SendMessageW(kNotifyColorPicked, static_cast<unsigned>(i), static_cast<intptr_t>(swatches_[i]));
    }
    break;
  }
  return 1;
}

void CColorSelect::DrawControl(cairo_t* dc, const CRect&) {
  for (int i = 0; i < kSwatches; ++i) {
    CRect swatch = GetSwatchRect(i);
    // Unselected swatches shrink by 2 pixels on each side, so the selected one looks larger.
    if (i != selected_) swatch.DeflateRect(2, 2);
    MRender::DrawColor(dc, swatch, MRender::ToArgb(swatches_[i], enabled_ ? 255 : 96));
    if (i == selected_) MRender::DrawRectangle(dc, swatch, 0xFFFFFFFF, 1.0);
  }
}

}  // namespace Velum
