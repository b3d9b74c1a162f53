/*
 * Implements a colour wheel. The picture is stretched over the control, a marker rectangle in
 * client coordinates follows presses and drags, and the colour under the pointer is read from the
 * wheel's pixels. Presses and drag moves go through MoveMarker, which refuses points beyond
 * kMaxRadius and unchanged markers, then samples with ColourAt, repaints and sends
 * kNotifyColorPicked. SetControlRect shifts the marker with the control.
 */
#include "ui/controls/circle_palette.h"

#include <cmath>
#include <cstdlib>

#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace Velum {

CirclePalette::CirclePalette(MObject* parent, unsigned id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, {}, visible, enabled, 1),
      marker_(rect.left + 100, rect.top + 30, rect.left + 100 + kMarkerSize, rect.top + 30 + kMarkerSize) {}

CirclePalette::~CirclePalette() = default;

// The frame count argument is ignored; the wheel is always one frame.
int CirclePalette::SetImage(const std::u16string& file, int) { return MControlFont::SetImage(file, 1); }

void CirclePalette::SetControlRect(CRect rect) {
  // The old top-left is taken before the base class replaces rect_.
  CPoint from = rect_.TopLeft();
  MControlFont::SetControlRect(rect);
  // The marker is only shifted, never scaled, so a resized control keeps the marker at the same
  // offset.
  marker_.OffsetRect(rect.left - from.x, rect.top - from.y);
}

COLORREF CirclePalette::ColourAt(CPoint point) const {
  // Without a picture or with an empty control the current selection is returned unchanged.
  if (image_ == nullptr || !image_->image || rect_.IsRectEmpty()) return colour_;
  const Image* wheel = image_->image.get();
  // The client point is scaled into picture pixels, with a 64-bit product to avoid overflow; e.g.
  // a 150-pixel-wide control over a 300-pixel wheel maps an offset of 75 to pixel 150.
  int x = static_cast<int>(static_cast<int64_t>(point.x - rect_.left) * wheel->Width() / rect_.Width());
  int y = static_cast<int>(static_cast<int64_t>(point.y - rect_.top) * wheel->Height() / rect_.Height());
  if (x < 0 || y < 0 || x >= wheel->Width() || y >= wheel->Height()) return colour_;
  cairo_surface_t* surface = wheel->Surface(0);
  // Flushing makes pending drawing visible in the raw data read next.
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  unsigned a = pixel >> 24;
  auto channel = [&](int shift) -> BYTE {
    unsigned c = (pixel >> shift) & 0xFF;
    // Cairo's ARGB32 pixels are premultiplied, so each channel is divided back by alpha with
    // rounding; e.g. c 64 and a 128 give (16320 + 64) / 128 = 128. Zero alpha gives 0, and min
    // keeps the result at 255 or less.
    return static_cast<BYTE>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
  };
  return RGB(channel(16), channel(8), channel(0));
}

int CirclePalette::MoveMarker(CPoint point) {
  CPoint centre = rect_.CenterPoint();
  double dx = point.x - centre.x;
  double dy = point.y - centre.y;
  // E.g. with the centre at (100, 100), the point (150, 150) lies about 70.7 pixels away and is
  // refused.
  if (std::sqrt(dx * dx + dy * dy) > kMaxRadius) return 0;
  CRect marker(point.x - kMarkerSize / 2, point.y - kMarkerSize / 2, point.x + kMarkerSize / 2,
               point.y + kMarkerSize / 2);
  // An unchanged marker sends no repaint and no duplicate colour message.
  if (marker == marker_) return 0;
  marker_ = marker;
  colour_ = ColourAt(point);
  UpdateControl(1);
  SendMessageW(kNotifyColorPicked, 0, static_cast<intptr_t>(colour_));
  return 1;
}

int CirclePalette::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // A drag starts only when the press lands on the marker, yet any press inside still moves the
  // marker to the point.
  dragging_ = marker_.PtInRect(point);
  last_drag_ = point;
  MoveMarker(point);
  return 1;
}

int CirclePalette::OnControlMouseMove(unsigned, CPoint point) {
  if (!dragging_) return rect_.PtInRect(point) ? 1 : 0;
  // Slack is measured from where the marker last moved; e.g. a move of (3, 5) is ignored, one of
  // (6, 0) is tried.
  if (std::abs(point.x - last_drag_.x) <= kDragSlack && std::abs(point.y - last_drag_.y) <= kDragSlack) return 1;
  // The reference point advances only when the marker moved, so refused points leave it where it
  // was.
  if (MoveMarker(point)) last_drag_ = point;
  return 1;
}

int CirclePalette::OnControlLButtonUp(unsigned, CPoint) {
  bool was = dragging_;
  dragging_ = false;
  return was ? 1 : 0;
}

void CirclePalette::DrawControl(cairo_t* dc, const CRect&) {
  if (image_ != nullptr && image_->image) {
    const Image* wheel = image_->image.get();
    MRender::DrawImage(dc, wheel, rect_, 0, 0, wheel->Width(), wheel->Height());
  }
  auto ring = [&](double x, double y, uint32_t argb) {
    cairo_new_path(dc);
    // Each ring is centred 4 pixels in from the given corner with radius 3.5, about 8 pixels
    // across; the second, grey ring is one pixel right and down.
    cairo_arc(dc, x + 4, y + 4, 3.5, 0, 2 * M_PI);
    MRender::SetSourceArgb(dc, argb);
    cairo_set_line_width(dc, 1.0);
    cairo_stroke(dc);
  };
  ring(marker_.left, marker_.top, 0xFEFFFFFF);
  ring(marker_.left + 1, marker_.top + 1, 0xFE808080);
}

}  // namespace Velum
