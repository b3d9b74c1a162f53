/*
 * Draws a push button whose look follows a state: 0 outside, 1 under the pointer, 2 pressed, 3
 * disabled. The mouse handlers move the state. They report a press on button down, and a click on
 * release only when the press started inside. Drawing renders every state side by side into one
 * cache strip when GetUpdate returns false, then copies the strip at PictureOffset to the screen.
 */
#include "ui/controls/c_state_button.h"

#include "ui/controls/backdrop.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CStateButton::CStateButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
  h_align_ = 1;
  // A button created disabled starts in state 3.
  if (!enabled_) state_ = 3;
}

CStateButton::~CStateButton() = default;

void CStateButton::SetFrameSize(int size) {
  if (size == corner_) return;
  corner_ = size;
  UpdateControl(1);
}

void CStateButton::SetTextRect(CRect rect) {
  if (rect == text_rect_) return;
  text_rect_ = rect;
  UpdateControl(1);
}

void CStateButton::SetState(int state) {
  if (state == state_) return;
  state_ = state;
  UpdateControl(0);
}

void CStateButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  press_inside_ = false;
  state_ = enabled_ ? 0 : 3;
}

int CStateButton::OnControlMouseMove(unsigned, CPoint point) {
  // Once a press has started inside, moves leave the state alone, so the button stays pressed
  // while the pointer wanders.
  if (!enabled_ || press_inside_) return 0;
  SetState(rect_.PtInRect(point) ? 1 : 0);
  return 1;
}

int CStateButton::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  press_inside_ = true;
  SetState(2);
  SendMessageW(kNotifyPress, 0, 0);
  return 1;
}

int CStateButton::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  bool was_inside = press_inside_;
  press_inside_ = false;
  if (!rect_.PtInRect(point)) {
    SetState(0);
    return 1;
  }
  SetState(1);
  // A click needs both the press and the release inside the rectangle; a release outside only
  // resets the state.
  if (was_inside) SendMessageW(kNotifyClick, 0, 0);
  return 1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

CRect CStateButton::TextBox(int x, int y) const {
  // An empty text rectangle means the whole button. A set one is relative to the button's corner
  // and is then shifted to the state's slot.
  CRect box = text_rect_.IsRectEmpty() ? CRect(0, 0, rect_.Width(), rect_.Height()) : text_rect_;
  box.OffsetRect(x, y);
  return box;
}

void CStateButton::DrawCentredText(cairo_t* cache, const std::u16string& text, int x, int y, uint32_t colour) {
  if (text.empty()) return;
  StringFormat format = StringFormat::SingleLine();
  format.align = h_align_ == 1 ? 1 : (h_align_ == 2 ? 2 : 0);
  MRender::DrawString(cache, text, *GetGDIFont(), TextBox(x, y), format, colour, rendering_hint_);
}

void CStateButton::DrawStatePicture(cairo_t* dc, cairo_t* cache, int state, int x) {
  int width = rect_.Width();
  int height = rect_.Height();
  CopyBackdrop(dc, rect_, cache, x, 0);
  CRect picture(x, 0, x + width, height);
  // The image keeps its natural size only when its frame matches the button exactly and framing is
  // not forced; otherwise corner_ is passed as the frame size.
  bool natural = !always_frame_ && GetFrameWidth() == width && image_height_ == height;
  DrawImageFrame(cache, state, picture, natural ? 0 : corner_);
  uint32_t colour = state == 3 ? kDisabledTextColour : text_colour_;
  // The pressed state moves its title one pixel right and down.
  int shift = state == 2 ? 1 : 0;
  DrawCentredText(cache, title_, x + shift, shift, colour);
}

void CStateButton::BuildCache(cairo_t* dc, cairo_t* cache) {
  // Each state gets a slot one button wide: with a 60-pixel button, state 2 starts at x 120.
  for (int state = 0; state < kStateCount; ++state) DrawStatePicture(dc, cache, state, state * rect_.Width());
}

void CStateButton::DrawControl(cairo_t* dc, const CRect&) {
  int width = rect_.Width();
  int height = rect_.Height();
  if (width <= 0 || height <= 0) return;
  if (!GetUpdate()) {
    cairo_t* cache = UpdateMemDC(CacheWidth(), height);
    MemBitmap().Clear(0);
    BuildCache(dc, cache);
  }
  MemBitmap().Flush();
  MRender::BitBlt(dc, rect_.left, rect_.top, width, height, MemBitmap().Surface(), PictureOffset(), 0,
                  RasterOp::kCopy);
}

}  // namespace Velum
