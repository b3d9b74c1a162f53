/*
 * Implements the push button whose header table gives the states and codes. DrawControl hands
 * PaintStateFrames a lambda that calls the virtual DrawFrame for each of FrameCount() frames, then
 * shows the frame GetShownFrame() picks. The mouse handlers move state_ between 0, 1 and 2 only
 * through SetState, which asks for a refresh-0 repaint and then calls OnStateChanged. Setters that
 * change what a frame contains (icon, frame size, text rectangle) call UpdateControl(1) instead,
 * while a state change only selects another frame.
 */
#include "ui/controls/m_button.h"

#include "ui/controls/state_frames.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

MButton::MButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled) {
  // A button created disabled starts on the disabled frame 3.
  if (!enabled_) state_ = 3;
}

MButton::~MButton() = default;

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void MButton::DrawControl(cairo_t* dc, const CRect&) {
  // Because the lambda calls the virtual DrawFrame and FrameCount is virtual too, a subclass that
  // overrides them changes what is drawn into every frame.
  PaintStateFrames(*this, dc, FrameCount(), GetShownFrame(),
                   [this](cairo_t* cr, int frame, const CRect& box) { DrawFrame(cr, frame, box); });
}

void MButton::DrawFrame(cairo_t* cr, int frame, const CRect& box) {
  DrawImageFrame(cr, frame, box, frame_size_);
  DrawIcon(cr, box, frame);
  // Only the pressed frame 2 shifts the title, by one pixel right and one down. The icon does not
  // move.
  int shift = frame == 2 ? 1 : 0;
  DrawTitle(cr, box, title_, frame == 3 ? kDisabledTextColour : text_colour_, shift, shift);
}

// The text rectangle is used as it is. It is relative to the button's top left, which is where the
// frame box (0, 0, width, height) starts.
CRect MButton::TitleBox(const CRect& box) const { return text_rect_.IsRectEmpty() ? box : text_rect_; }

void MButton::DrawTitle(cairo_t* cr, const CRect& box, const std::u16string& text, uint32_t colour, int dx, int dy) {
  if (text.empty()) return;
  CRect r = TitleBox(box);
  r.OffsetRect(dx, dy);
  MRender::DrawString(cr, text, *GetGDIFont(), r, StringFormat::SingleLine(), colour, rendering_hint_);
}

void MButton::DrawIcon(cairo_t* cr, const CRect& box, int frame) const {
  if (!icon_ || icon_width_ <= 0) return;
  // An icon with fewer frames than the button shows its last frame. With icon_frames_ 2, frame 3
  // draws icon frame 1, taken from source x 1 * icon_width_.
  int f = frame < icon_frames_ ? frame : icon_frames_ - 1;
  // Example: a 100x40 box and a 16x16 icon give a destination left of 42 and a top of 12.
  CRect dst(box.left + (box.Width() - icon_width_) / 2, box.top + (box.Height() - icon_height_) / 2, 0, 0);
  dst.right = dst.left + icon_width_;
  dst.bottom = dst.top + icon_height_;
  MRender::DrawImage(cr, icon_.get(), dst, f * icon_width_, 0, icon_width_, icon_height_);
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void MButton::SetState(int state) {
  // Setting the same state does nothing: there is no repaint and no OnStateChanged. So each move
  // inside an already hovered button costs nothing.
  if (state == state_) return;
  int old = state_;
  state_ = state;
  UpdateControl(0);
  OnStateChanged(old, state);
}

void MButton::OnStateChanged(int, int) {}

void MButton::SetControlEnabled(int enabled) {
  MControlFont::SetControlEnabled(enabled);
  // Enabling always returns the button to 0, even with the pointer over it. The next move sets
  // hover.
  state_ = enabled ? 0 : 3;
}

void MButton::SetCursorFor(bool inside) {
  // Subclasses whose SetsHandCursor returns false never touch the cursor, and nothing changes
  // without a manager.
  if (SetsHandCursor() && manager_ != nullptr) manager_->SetCursor(inside ? IDC_HAND : IDC_ARROW);
}

CPoint MButton::ToScreen(CPoint client) const {
  POINT p{client.x, client.y};
  // Without a paint window, the client point comes back unchanged.
  if (manager_ != nullptr && manager_->GetPaintWnd() != nullptr) Velum::ClientToScreen(manager_->GetPaintWnd(), &p);
  return CPoint(p.x, p.y);
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

int MButton::OnControlMouseMove(unsigned, CPoint point) {
  // Moves are ignored while the button is pressed. Dragging out keeps frame 2 until the release
  // decides.
  if (!enabled_ || state_ == 2) return 0;
  bool inside = rect_.PtInRect(point);
  // The arrow only on leaving: every top-level control hears each move, and
  // one the pointer is not over must not undo the hand of the one it is over.
  if (inside || state_ != 0) SetCursorFor(inside);
  SetState(inside ? 1 : 0);
  return inside ? 1 : 0;
}

int MButton::OnControlLButtonDown(unsigned, CPoint point) {
  // A press that is outside or on a disabled button returns 0 and is left for other controls.
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  SetCursorFor(true);
  SetState(2);
  SendMessageW(kNotifyPress);
  return 1;
}

int MButton::OnControlLButtonUp(unsigned, CPoint point) {
  if (!enabled_) return 0;
  if (rect_.PtInRect(point)) {
    // A click needs the press to have started here. Pressing elsewhere and releasing over the
    // button only sets hover.
    bool click = state_ == 2;
    SetState(1);
    if (click) SendMessageW(kNotifyClick);
    return 1;
  }
  // A press inside followed by a release outside sends no code and returns 0.
  SetState(0);
  return 0;
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

int MButton::SetIconImage(const std::u16string& file, int frames) {
  std::shared_ptr<Image> image = LoadOwnedImage(file);
  // A failed load keeps the previous icon and its sizes.
  if (!image) return 0;
  icon_ = std::move(image);
  icon_frames_ = frames > 0 ? frames : 1;
  // Frames of 0 or less count as 1. The width is an integer division: a 50-pixel picture with 3
  // frames gives 16, and its last 2 columns are never drawn.
  icon_width_ = icon_->Width() / icon_frames_;
  icon_height_ = icon_->Height();
  UpdateControl(1);
  return 1;
}

void MButton::SetFrameSize(int size) {
  if (size == frame_size_) return;
  frame_size_ = size;
  UpdateControl(1);
}

void MButton::SetTextRect(CRect rect) {
  if (rect == text_rect_) return;
  text_rect_ = rect;
  UpdateControl(1);
}

}  // namespace Velum
