/*
 * Draws the two loading animations with cairo. AnimationFrames makes kAnimationFrames surfaces,
 * chooses antialiasing per recipe and hands each to Spinner or LoadingBar with its frame index.
 * The index alone decides where the bright part sits: the spinner's head turns 2π/12 per frame and
 * the bar's light moves one segment, so frame 12 would equal frame 0 and the sequence loops.
 */
#include "animation.h"

#include <cmath>

namespace Orvane::Skin {
namespace {

using namespace Theme;

void Spinner(cairo_t* cr, int width, int height, int frame) {
  SetColour(cr, Hex(0x333333));
  cairo_paint(cr);
  // The ring radius is 30% of the shorter side, so the ring fits in any aspect ratio.
  double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) * 0.30;
  cairo_set_line_width(cr, std::max(3.0, r * 0.2));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  SetColour(cr, Hex(0x474C55));
  cairo_stroke(cr);
  // A head and a fading tail, drawn as short arcs from the tail forwards.
  double head = frame * 2 * M_PI / kAnimationFrames - M_PI / 2;
  const int pieces = 14;
  for (int i = 0; i < pieces; ++i) {
    double t = static_cast<double>(i + 1) / pieces;
    // The tail covers 2.2 radians behind the head in 14 pieces; t runs from 1/14 to 1, and t*t
    // keeps most of the tail dark, brightening only near the head.
    double from = head - 2.2 + 2.2 * i / pieces, to = head - 2.2 + 2.2 * (i + 1) / pieces;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, from, to);
    SetColour(cr, Mix(Hex(0x474C55), kAccent, t * t));
    cairo_stroke(cr);
  }
  cairo_new_sub_path(cr);
  // A dot of radius 0.13 r sits on the ring at the head's angle.
  cairo_arc(cr, cx + std::cos(head) * r, cy + std::sin(head) * r, r * 0.13, 0, 2 * M_PI);
  SetColour(cr, kAccentHover);
  cairo_fill(cr);
}

void LoadingBar(cairo_t* cr, int width, int height, int frame) {
  const int segments = 12;
  int gap = 4;
  // Integer segment widths; any remainder is split as a margin. With width 205: seg_w = 161/12 =
  // 13, total 200, left 2.
  int seg_w = (width - (segments - 1) * gap) / segments;
  int total = segments * seg_w + (segments - 1) * gap;
  int left = (width - total) / 2;
  int seg_h = height / 3;
  int top = (height - seg_h) / 2;
  for (int i = 0; i < segments; ++i) {
    // How many steps segment i lags the frame; adding segments keeps it non-negative. Frame 2:
    // segment 1 gives 1 (light 0.75), segment 5 gives 9 (dark).
    int distance = (frame - i + segments) % segments;
    double light = distance < 4 ? 1.0 - distance / 4.0 : 0;
    // Whole-pixel rectangles, so the transparency around them stays crisp.
    cairo_rectangle(cr, left + i * (seg_w + gap), top, seg_w, seg_h);
    SetColour(cr, Mix(Hex(0x3A404D), kAccent, light));
    cairo_fill(cr);
  }
}

}  // namespace

std::vector<SurfacePtr> AnimationFrames(const std::string& recipe, int width, int height) {
  std::vector<SurfacePtr> frames;
  if (recipe != "spinner" && recipe != "loading_bar") return frames;
  for (int i = 0; i < kAnimationFrames; ++i) {
    SurfacePtr surface = NewSurface(width, height);
    cairo_t* cr = cairo_create(surface.get());
    cairo_set_antialias(cr, recipe == "loading_bar" ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    if (recipe == "spinner") Spinner(cr, width, height, i);
    else LoadingBar(cr, width, height, i);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    frames.push_back(std::move(surface));
  }
  return frames;
}

// Every recipe other than "spinner", including an unknown one, gets 4.
int AnimationDelay(const std::string& recipe) { return recipe == "spinner" ? 5 : 4; }

}  // namespace Orvane::Skin
