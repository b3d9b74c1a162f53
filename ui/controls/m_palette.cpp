/*
 * Maps between hues and fully saturated colours and turns presses and drags into picks. PickAt
 * converts a client x into a hue across the control's width, moves the thumb, and reports the
 * colour only when it changed. SetSelectColor sets colour and hue together without reporting, and
 * DrawControl paints a six-stop gradient strip with the thumb at GetThumbX.
 */
#include "ui/controls/m_palette.h"

#include <algorithm>
#include <cmath>

#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {

MPalette::MPalette(MObject* parent, unsigned id, CRect rect, int visible)
    : MControlFont(parent, id, rect, {}, visible, 1, 1) {}

MPalette::~MPalette() = default;

COLORREF MPalette::HueColour(double degrees) {
  // Negative degrees wrap too: -90 becomes 270, so h is 4.5 and the sector is 4.
  double h = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 60.0;
  // At 90 degrees h is 1.5 and x is 0.5; sector 1 gives (0.5, 1, 0), which is RGB(128, 255, 0).
  double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
  int sector = static_cast<int>(h) % 6;
  const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
  auto byte = [](double v) { return static_cast<BYTE>(std::lround(v * 255)); };
  return RGB(byte(rgb[sector][0]), byte(rgb[sector][1]), byte(rgb[sector][2]));
}

double MPalette::HueOf(COLORREF colour) {
  double r = GetRValue(colour) / 255.0, g = GetGValue(colour) / 255.0, b = GetBValue(colour) / 255.0;
  double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  double d = hi - lo;
  // Greys have no hue and map to 0, red.
  if (d <= 0) return 0;
  // RGB(128, 255, 0) has green highest: (0 - 0.502) / 1 + 2 = 1.498, which gives about 89.9
  // degrees.
  double h = hi == r ? std::fmod((g - b) / d, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

void MPalette::SetSelectColor(COLORREF colour) {
  // An unchanged colour keeps hue_, so a thumb placed by a drag stays where it is.
  if (colour == colour_) return;
  colour_ = colour;
  hue_ = HueOf(colour);
  UpdateControl(1);
}

int MPalette::SetThumbImage(const std::u16string& file) {
  if (manager_ == nullptr) return 0;
  ImgResInfo* info = manager_->AddImgResInfo(file, 1);
  if (info == nullptr) return 0;
  thumb_ = info;
  UpdateControl(1);
  return 1;
}

void MPalette::SetPalletHeight(int height) {
  if (height == pallet_height_) return;
  pallet_height_ = std::max(height, 1);
  UpdateControl(1);
}

int MPalette::GetThumbX() const {
  // The span is width - 1, so the rightmost column maps to 360; with a width of 361, hue 90 sits
  // at left + 90.
  int span = std::max(rect_.Width() - 1, 1);
  return rect_.left + static_cast<int>(std::lround(hue_ * span / 360.0));
}

void MPalette::PickAt(int x) {
  int span = std::max(rect_.Width() - 1, 1);
  // During a drag, a pointer outside the control is held to its edges.
  int offset = std::clamp(x - rect_.left, 0, span);
  double hue = offset * 360.0 / span;
  // The right edge folds to 0, so it agrees with the red at the left edge.
  if (hue >= 360) hue = 0;
  COLORREF colour = HueColour(hue);
  // Moving the thumb and reporting are separate: two hues that round to the same colour move the
  // thumb without a report.
  bool moved = hue != hue_;
  hue_ = hue;
  if (moved) UpdateControl(1);
  if (colour == colour_) return;
  colour_ = colour;
  SendMessageW(kNotifyColorPicked, colour_, 0);
}

int MPalette::OnControlLButtonDown(unsigned, CPoint point) {
  if (!enabled_ || !rect_.PtInRect(point)) return 0;
  // A drag starts only on an enabled press inside; later moves keep picking, even outside, until
  // the release clears it.
  dragging_ = true;
  PickAt(point.x);
  return 1;
}

int MPalette::OnControlMouseMove(unsigned, CPoint point) {
  if (dragging_) PickAt(point.x);
  return dragging_ || rect_.PtInRect(point) ? 1 : 0;
}

int MPalette::OnControlLButtonUp(unsigned, CPoint) {
  bool was = dragging_;
  dragging_ = false;
  return was ? 1 : 0;
}

void MPalette::DrawControl(cairo_t* dc, const CRect&) {
  // The strip is never taller than the control; the thumb is drawn under the strip.
  int height = std::min(pallet_height_, rect_.Height());
  cairo_pattern_t* strip = cairo_pattern_create_linear(rect_.left, 0, rect_.right, 0);
  // Seven stops at 60-degree steps; the first and last are both red, which closes the loop.
  for (int i = 0; i <= 6; ++i) {
    COLORREF c = HueColour(i * 60.0);
    cairo_pattern_add_color_stop_rgb(strip, i / 6.0, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  }
  cairo_rectangle(dc, rect_.left, rect_.top, rect_.Width(), height);
  cairo_set_source(dc, strip);
  cairo_fill(dc);
  cairo_pattern_destroy(strip);
  // A translucent grey layer over the strip marks the disabled state.
  if (!enabled_) MRender::DrawColor(dc, CRect(rect_.left, rect_.top, rect_.right, rect_.top + height), 0x80303030);
  int x = GetThumbX();
  if (thumb_ != nullptr && thumb_->image) {
    const Image* thumb = thumb_->image.get();
    int w = thumb->Width(), h = thumb->Height();
    // The picture is centred on the thumb x, with its top at the strip's bottom edge.
    MRender::DrawImage(dc, thumb, CRect(x - w / 2, rect_.top + height, x - w / 2 + w, rect_.top + height + h), 0, 0, w,
                       h);
    return;
  }
  // Without a picture: a white pointer under the strip.
  MRender::SetSourceArgb(dc, 0xFFFFFFFF);
  // A triangle 10 pixels wide and 6 high points up at the strip; the half-pixel offsets put its
  // edges on pixel centres.
  cairo_move_to(dc, x + 0.5, rect_.top + height);
  cairo_line_to(dc, x + 5.5, rect_.top + height + 6);
  cairo_line_to(dc, x - 4.5, rect_.top + height + 6);
  cairo_close_path(dc);
  cairo_fill(dc);
}

}  // namespace Velum
