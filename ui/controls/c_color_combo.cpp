/*
 * A colour box drawn from a cache strip that holds all four frames side by side. When the cache
 * needs rebuilding, DrawControl copies the window background under the control into each frame
 * slot, stretches the skin picture nine-part over it and fills the colour area. Each paint then
 * blits the slot of GetShownFrame. The mouse handlers only change state_ and send codes, and open_
 * forces the pressed frame.
 */
#include "ui/controls/c_color_combo.h"

#include "ui/controls/backdrop.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

namespace {

// Nine-part margins of 10 on the left, top and bottom and 36 on the right.
constexpr int kMarginSide = 10;
constexpr int kMarginRight = 36;

}  // namespace

CColorCombo::CColorCombo(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1) {
  image_count_ = kFrames;
  // A box created disabled starts on frame 3.
  if (!enabled_) state_ = 3;
}

CColorCombo::~CColorCombo() = default;

void CColorCombo::SetAreaColor(uint32_t argb) {
  if (argb == area_colour_) return;
  area_colour_ = argb;
  UpdateControl(1);
}

void CColorCombo::SetIsOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  UpdateControl(0);
}

void CColorCombo::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

void CColorCombo::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  press_inside_ = false;
  // Set directly rather than through SetState, so this call itself requests no repaint. Clearing
  // press_inside_ keeps a release after re-enabling from sending a click.
  state_ = enabled_ ? 0 : 3;
}

int CColorCombo::OnControlMouseMove(unsigned, CPoint point) {
  if (!enabled_ || press_inside_) return 0;
  // Returns 1 for any move while enabled, inside or outside.
  SetState(rect_.PtInRect(point) ? 1 : 0);
  return 1;
}

int CColorCombo::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  SetState(2);
  SendMessageW(kNotifyPress, 0, 0);
  return 1;
}

int CColorCombo::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool pressed = press_inside_;
  press_inside_ = false;
  if (!rect_.PtInRect(point)) {
    SetState(0);
    // A release outside restores the normal frame and still returns 1.
    return 1;
  }
  SetState(1);
  if (pressed) SendMessageW(kNotifyClick, 0, 0);
  return 1;
}

void CColorCombo::DrawFrame(cairo_t* dc, cairo_t* cache, int frame) {
  int width = rect_.Width();
  int height = rect_.Height();
  // Frame n occupies x from n * width in the strip; with a width of 120, frame 2 covers 240 to
  // 360.
  int x = frame * width;
  // Every slot starts from the same background pixels, so a translucent picture blends over the
  // window.
  CopyBackdrop(dc, rect_, cache, x, 0);
  if (image_ != nullptr && image_->image) {
    int frame_width = GetFrameWidth();
    MRender::DrawImageFrameMID(cache, image_->image.get(), CRect(x, 0, x + width, height), frame * frame_width, 0,
                               frame_width, image_height_, kMarginSide, kMarginSide, kMarginRight, kMarginSide);
  }
  uint32_t colour = area_colour_;
  // Only the alpha is halved: 0xFF336699 becomes 0x7F336699.
  if (frame == 3) colour = (colour & 0x00FFFFFF) | (((colour >> 24) / 2) << 24);
  MRender::DrawColor(cache, CRect(x + 6, 6, x + width - 30, height - 6), colour);
}

void CColorCombo::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  // The strip is rebuilt only when GetUpdate returns 0; otherwise the existing cache is blitted as
  // it is.
  if (!GetUpdate()) {
    cairo_t* cache = UpdateMemDC(width * kFrames, height);
    MemBitmap().Clear(0);
    for (int frame = 0; frame < kFrames; ++frame) DrawFrame(dc, cache, frame);
  }
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), GetShownFrame() * width, 0,
                  RasterOp::kCopy);
}

}  // namespace Velum
