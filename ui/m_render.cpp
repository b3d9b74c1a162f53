/*
 * Draws with cairo and Pango for the UI: colour conversion, bitmaps and copies, fills and
 * outlines, rounded rectangles, nine-part image frames, faded transitions, text, and alignment.
 * Colours are packed 32-bit ARGB unless a COLORREF is converted through ToArgb. Every drawing call
 * brackets its state changes in cairo_save and cairo_restore, so the caller's operator, clip and
 * source are unchanged afterwards. Most calls return early on a null context, a null surface or an
 * empty rectangle.
 */
#include "ui/m_render.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "ui/host/shell_services.h"
#include "ui/text.h"
#include "ui/text_engine.h"

namespace Velum {

// ---------------------------------------------------------------------------
// Colours and pictures
// ---------------------------------------------------------------------------

void MRender::SetSourceArgb(cairo_t* cr, uint32_t argb) {
  // Unpacks ARGB into cairo's 0–1 components: for example, 0x80FF0000 gives red 1.0 and alpha
  // 128/255≈0.502.
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                        ((argb >> 24) & 0xFF) / 255.0);
}

void MRender::CheckAlphaColor(uint32_t& colour) {
  // A colour whose RGB part is zero is nudged to blue 1. The add cannot carry into alpha, so
  // 0xFF000000 becomes 0xFF000001.
  if ((colour & 0x00FFFFFF) == 0) colour += 1;
}

std::shared_ptr<Image> MRender::LoadImageFromFile(const std::u16string& path) {
  return Image::FromFile(NativePath(path));
}

std::shared_ptr<Image> MRender::LoadImageFromIDResource(unsigned id, std::u16string_view type,
                                                        ResourceModule module) {
  Resource res = FindResource(module, id, type);
  // Returns null when the resource is not found in the module.
  if (!res) return nullptr;
  return Image::FromMemory(res.data, res.size);
}

// The desktop's file-type icons are not reachable from here; the picture a
// file holds (a PNG or ICO) is its icon.
HICON MRender::LoadIconFromFile(const std::u16string& path) { return Velum::LoadIconFromFile(path); }

// The cairo_t argument is unused. When the bitmap is invalid, both the result and *bits are null;
// otherwise *bits receives row 0 of the new bitmap.
std::unique_ptr<Bitmap> MRender::CreateARGB32Bitmap(cairo_t*, int width, int height, unsigned char** bits) {
  auto bitmap = std::make_unique<Bitmap>(width, height);
  if (!bitmap->IsValid()) {
    if (bits != nullptr) *bits = nullptr;
    return nullptr;
  }
  if (bits != nullptr) *bits = reinterpret_cast<unsigned char*>(bitmap->Row(0));
  return bitmap;
}

std::unique_ptr<Bitmap> MRender::CreateCompatibleBitmap(cairo_t* dc, int width, int height) {
  return CreateARGB32Bitmap(dc, width, height, nullptr);
}

cairo_t* MRender::CreateCompatibleDC(const Bitmap& bitmap) {
  // cairo_create returns a context the caller must destroy; an invalid bitmap gives null.
  return bitmap.IsValid() ? cairo_create(bitmap.Surface()) : nullptr;
}

void MRender::BitBlt(cairo_t* dst, int x, int y, int width, int height, cairo_surface_t* src, int sx, int sy,
                     RasterOp op) {
  if (dst == nullptr || src == nullptr || width <= 0 || height <= 0) return;
  cairo_save(dst);
  cairo_rectangle(dst, x, y, width, height);
  cairo_clip(dst);
  // Offsetting the source by (x-sx, y-sy) puts source pixel (sx,sy) at (x,y), and the clip limits
  // the copy to width×height. Nearest filtering keeps pixels exact.
  cairo_set_source_surface(dst, src, x - sx, y - sy);
  cairo_pattern_set_filter(cairo_get_source(dst), CAIRO_FILTER_NEAREST);
  // kCopy replaces the destination pixels, alpha included; every other op blends over them.
  cairo_set_operator(dst, op == RasterOp::kCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  cairo_paint(dst);
  cairo_restore(dst);
}

void MRender::BitBlt(cairo_t* dst, int x, int y, int width, int height, cairo_t* src, int sx, int sy,
                     RasterOp op) {
  if (src == nullptr) return;
  BitBlt(dst, x, y, width, height, cairo_get_target(src), sx, sy, op);
}

bool MRender::SaveBitmapToFile(cairo_surface_t* surface, const std::u16string& file) {
  if (surface == nullptr || file.empty()) return false;
  // Flushing first makes any pending drawing visible in the surface data before it is written as
  // PNG. A null surface or an empty name gives false.
  cairo_surface_flush(surface);
  return cairo_surface_write_to_png(surface, NativePath(file).c_str()) == CAIRO_STATUS_SUCCESS;
}

bool MRender::SaveBitmapToFile(const Bitmap& bitmap, const std::u16string& file) {
  return SaveBitmapToFile(bitmap.Surface(), file);
}

// ---------------------------------------------------------------------------
// Fills and outlines
// ---------------------------------------------------------------------------

void MRender::FillSolidRect(cairo_t* dc, const CRect& rect, COLORREF colour) {
  if (dc == nullptr || rect.IsRectEmpty()) return;
  cairo_save(dc);
  // The SOURCE operator replaces the pixels with the opaque colour instead of blending.
  cairo_set_operator(dc, CAIRO_OPERATOR_SOURCE);
  SetSourceArgb(dc, ToArgb(colour, 255));
  cairo_rectangle(dc, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc);
  cairo_restore(dc);
}

void MRender::DrawColor(cairo_t* dc, const CRect& rect, uint32_t argb) {
  // A fully transparent colour is skipped; any other colour blends over the existing pixels.
  if (dc == nullptr || rect.IsRectEmpty() || (argb >> 24) == 0) return;
  cairo_save(dc);
  SetSourceArgb(dc, argb);
  cairo_rectangle(dc, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc);
  cairo_restore(dc);
}

void MRender::DrawGradient(cairo_t* dc, const CRect& rect, uint32_t from, uint32_t to, bool vertical) {
  if (dc == nullptr || rect.IsRectEmpty()) return;
  // The gradient axis runs over the rectangle's own top-to-bottom or left-to-right span, with
  // `from` at stop 0 and `to` at stop 1.
  cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(0, rect.top, 0, rect.bottom)
                                      : cairo_pattern_create_linear(rect.left, 0, rect.right, 0);
  auto stop = [&](double at, uint32_t c) {
    cairo_pattern_add_color_stop_rgba(pattern, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                      (c & 0xFF) / 255.0, ((c >> 24) & 0xFF) / 255.0);
  };
  stop(0, from);
  stop(1, to);
  cairo_save(dc);
  cairo_set_source(dc, pattern);
  cairo_rectangle(dc, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc);
  cairo_restore(dc);
  // Safe to release here because cairo_set_source took its own reference and cairo_restore has
  // already dropped the context's.
  cairo_pattern_destroy(pattern);
}

void MRender::DrawRectangle(cairo_t* dc, const CRect& rect, uint32_t argb, double pen_width) {
  if (dc == nullptr || rect.IsRectEmpty() || pen_width <= 0) return;
  cairo_save(dc);
  SetSourceArgb(dc, argb);
  cairo_set_line_width(dc, pen_width);
  double half = pen_width / 2;
  // Inset by half the pen so the stroke stays inside the rectangle: rect (0,0,10,10) with pen 2
  // traces (1,1,8,8), whose stroke covers 0 to 10.
  cairo_rectangle(dc, rect.left + half, rect.top + half, rect.Width() - pen_width, rect.Height() - pen_width);
  cairo_stroke(dc);
  cairo_restore(dc);
}

void MRender::DrawLine(cairo_t* dc, double x1, double y1, double x2, double y2, uint32_t argb, double pen_width) {
  if (dc == nullptr) return;
  cairo_save(dc);
  SetSourceArgb(dc, argb);
  cairo_set_line_width(dc, pen_width);
  cairo_move_to(dc, x1, y1);
  cairo_line_to(dc, x2, y2);
  cairo_stroke(dc);
  cairo_restore(dc);
}

namespace {

void RoundRectPath(cairo_t* g, double x, double y, double w, double h, double divisor) {
  // The corner ellipse is w/divisor by h/divisor. A divisor of 0 gives a plain rectangle.
  double ew = divisor != 0 ? w / divisor : 0;
  double eh = divisor != 0 ? h / divisor : 0;
  // When the two radii differ by more than 10, both are set to the smaller ellipse. For example,
  // w=100, h=40, divisor 4 gives radii 12.5 and 5 and stays elliptical, while w=200, h=40 gives
  // radii 25 and 5, a difference of 20, so both become 10 wide with radius 5.
  if (std::fabs(ew / 2 - eh / 2) > 10) ew = eh = std::min(ew, eh);
  ew = std::min(ew, w);
  eh = std::min(eh, h);
  cairo_new_path(g);
  if (ew <= 0 || eh <= 0) {
    cairo_rectangle(g, x, y, w, h);
    return;
  }
  double rx = ew / 2;
  double ry = eh / 2;
  auto corner = [&](double cx, double cy, double from, double to) {
    cairo_save(g);
    cairo_translate(g, cx, cy);
    // Each corner is a quarter of a unit circle scaled to rx×ry. The save and restore undo the
    // scale for the rest of the path, which cairo already stores in device space.
    cairo_scale(g, rx, ry);
    cairo_arc(g, 0, 0, 1, from, to);
    cairo_restore(g);
  };
  // The corners run clockwise from the top-right, and each arc's start joins the previous arc with
  // a straight edge.
  corner(x + w - rx, y + ry, -M_PI / 2, 0);
  corner(x + w - rx, y + h - ry, 0, M_PI / 2);
  corner(x + rx, y + h - ry, M_PI / 2, M_PI);
  corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
  cairo_close_path(g);
}

}  // namespace

void MRender::DrawRoundRectange(cairo_t* g, double x, double y, double width, double height, double divisor,
                                uint32_t pen, double pen_width, bool fill, uint32_t fill_colour) {
  if (g == nullptr || width <= 0 || height <= 0) return;
  cairo_save(g);
  cairo_set_antialias(g, CAIRO_ANTIALIAS_GOOD);
  RoundRectPath(g, x, y, width, height, divisor);
  if (fill) {
    SetSourceArgb(g, fill_colour);
    // Preserve keeps the path so the outline strokes the same shape. The outline is skipped when
    // the pen width is 0 or the pen is fully transparent.
    cairo_fill_preserve(g);
  }
  if (pen_width > 0 && (pen >> 24) != 0) {
    SetSourceArgb(g, pen);
    cairo_set_line_width(g, pen_width);
    cairo_stroke(g);
  }
  // Clears the path so it does not leak into the caller's next drawing.
  cairo_new_path(g);
  cairo_restore(g);
}

void MRender::DrawRoundRectange(cairo_t* g, double x, double y, double width, double height, double divisor,
                                uint32_t fill_colour) {
  // Fill only: pen colour and width 0 mean no outline.
  DrawRoundRectange(g, x, y, width, height, divisor, 0, 0, true, fill_colour);
}

// ---------------------------------------------------------------------------
// Image frames
// ---------------------------------------------------------------------------

void MRender::DrawImage(cairo_t* g, cairo_surface_t* image, const CRect& dst, int sx, int sy, int sw, int sh) {
  if (g == nullptr || image == nullptr || dst.IsRectEmpty() || sw <= 0 || sh <= 0) return;
  cairo_save(g);
  cairo_rectangle(g, dst.left, dst.top, dst.Width(), dst.Height());
  cairo_clip(g);
  // At equal sizes this is a 1:1 copy with nearest filtering; otherwise the source part is scaled,
  // for example by 2 when sw=10 and the destination is 20 wide.
  if (sw == dst.Width() && sh == dst.Height()) {
    cairo_set_source_surface(g, image, dst.left - sx, dst.top - sy);
    cairo_pattern_set_filter(cairo_get_source(g), CAIRO_FILTER_NEAREST);
    cairo_paint(g);
  } else {
    // A sub-surface with padded edges keeps the filter from sampling the
    // neighbouring frames of a strip.
    cairo_surface_t* part = cairo_surface_create_for_rectangle(image, sx, sy, sw, sh);
    cairo_translate(g, dst.left, dst.top);
    // The scale maps the sw×sh part exactly onto the destination rectangle, so source (0,0) lands
    // at dst.left, dst.top.
    cairo_scale(g, static_cast<double>(dst.Width()) / sw, static_cast<double>(dst.Height()) / sh);
    cairo_set_source_surface(g, part, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(g), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(g), CAIRO_FILTER_GOOD);
    cairo_paint(g);
    cairo_surface_destroy(part);
  }
  cairo_restore(g);
}

void MRender::DrawImage(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                        int frame) {
  if (image == nullptr) return;
  // Draws the given frame of a multi-frame image.
  DrawImage(g, image->Surface(frame), dst, sx, sy, sw, sh);
}

void MRender::DrawImageFrame(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                             int corner) {
  // All four margins take the same corner size.
  DrawImageFrameMID(g, image, dst, sx, sy, sw, sh, corner, corner, corner, corner);
}

void MRender::DrawImageFrameMID(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                                int left, int top, int right, int bottom) {
  if (image == nullptr) return;
  DrawImageFrameMID(g, image->Surface(0), dst, sx, sy, sw, sh, left, top, right, bottom);
}

namespace {

// Margins that fit both the source and the destination span: when the two
// margins are wider than a span they shrink in proportion.
void FitMargins(int span, int& a, int& b) {
  a = std::max(a, 0);
  b = std::max(b, 0);
  // When both margins together exceed the span they are split in proportion. For example, span 10
  // with a=8 and b=6 gives a=10*8/14=5 and b=5.
  if (a + b > span && a + b > 0) {
    int total = a + b;
    a = span * a / total;
    b = span - a;
  }
}

}  // namespace

void MRender::DrawImageFrameMID(cairo_t* g, cairo_surface_t* image, const CRect& dst, int sx, int sy, int sw,
                                int sh, int left, int top, int right, int bottom) {
  if (g == nullptr || image == nullptr || dst.IsRectEmpty() || sw <= 0 || sh <= 0) return;
  // Margins are first fitted to the source part, then those fitted values are fitted again to the
  // destination size, so corners are never wider than either.
  int sl = left, sr = right, st = top, sb = bottom;
  FitMargins(sw, sl, sr);
  FitMargins(sh, st, sb);
  int dl = sl, dr = sr, dt = st, db = sb;
  FitMargins(dst.Width(), dl, dr);
  FitMargins(dst.Height(), dt, db);
  // Four cut lines per axis make nine cells. Corners keep their size, edges stretch along one
  // axis, and the middle stretches in both.
  const int src_x[4] = {sx, sx + sl, sx + sw - sr, sx + sw};
  const int src_y[4] = {sy, sy + st, sy + sh - sb, sy + sh};
  const int dst_x[4] = {dst.left, dst.left + dl, dst.right - dr, dst.right};
  const int dst_y[4] = {dst.top, dst.top + dt, dst.bottom - db, dst.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      CRect to(dst_x[col], dst_y[row], dst_x[col + 1], dst_y[row + 1]);
      int w = src_x[col + 1] - src_x[col];
      int h = src_y[row + 1] - src_y[row];
      // Cells that collapse to zero width or height, for example when margins fill the whole span,
      // are skipped.
      if (to.IsRectEmpty() || w <= 0 || h <= 0) continue;
      DrawImage(g, image, to, src_x[col], src_y[row], w, h);
    }
  }
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

namespace {

// The alphas at the start and the end of a transition with fade lengths a and
// b (percent): the start follows a, the end b.
void TransitionAlphas(int a, int b, int& start, int& end) {
  // For example, a=20 and b=60 give lo=255-51=204 and hi=40*255/100=102; since a<b, the fade
  // starts at 204 and ends at 102.
  int lo = 255 - std::min(a, b) * 255 / 100;
  int hi = (100 - std::max(a, b)) * 255 / 100;
  if (a < b) {
    start = lo;
    end = hi;
  } else {
    start = hi;
    end = lo;
  }
  start = std::clamp(start, 0, 255);
  end = std::clamp(end, 0, 255);
}

int Transition(cairo_t* dst, cairo_surface_t* src, const CRect& dst_rect, const CRect& src_rect, int a, int b,
               bool vertical) {
  if (dst == nullptr || src == nullptr || dst_rect.IsRectEmpty() || src_rect.IsRectEmpty()) return 0;
  int start = 255, end = 255;
  // With both lengths 0 the alphas stay 255 and the copy below is opaque.
  if (a != 0 || b != 0) TransitionAlphas(a, b, start, end);
  // The source is mapped onto the destination rectangle by the pattern's
  // matrix, so that the mask below is in destination pixels.
  cairo_pattern_t* source = cairo_pattern_create_for_surface(src);
  cairo_matrix_t m;
  // Pattern matrices map user space to source space. With destination x 100..200 and source x
  // 0..50, user x 100 samples source 0 and user x 200 samples source 50.
  cairo_matrix_init_translate(&m, src_rect.left, src_rect.top);
  cairo_matrix_scale(&m, static_cast<double>(src_rect.Width()) / dst_rect.Width(),
                     static_cast<double>(src_rect.Height()) / dst_rect.Height());
  cairo_matrix_translate(&m, -dst_rect.left, -dst_rect.top);
  cairo_pattern_set_matrix(source, &m);
  bool scaled = dst_rect.Width() != src_rect.Width() || dst_rect.Height() != src_rect.Height();
  // Only scaled copies use smoothing, and PAD keeps edge samples from reading outside the surface.
  cairo_pattern_set_filter(source, scaled ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_save(dst);
  cairo_rectangle(dst, dst_rect.left, dst_rect.top, dst_rect.Width(), dst_rect.Height());
  cairo_clip(dst);
  cairo_set_source(dst, source);
  if (a == 0 && b == 0) {
    // No fade requested: a straight replacing copy of the mapped source.
    cairo_set_operator(dst, CAIRO_OPERATOR_SOURCE);
    cairo_paint(dst);
  } else {
    // Each row (column) carries one constant alpha; a linear mask whose ends
    // sit on the first and last pixel centres gives exactly that.
    double first = (vertical ? dst_rect.top : dst_rect.left) + 0.5;
    double last = (vertical ? dst_rect.bottom : dst_rect.right) - 0.5;
    cairo_pattern_t* mask = vertical ? cairo_pattern_create_linear(0, first, 0, last)
                                     : cairo_pattern_create_linear(first, 0, last, 0);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, start / 255.0);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, end / 255.0);
    cairo_set_operator(dst, CAIRO_OPERATOR_OVER);
    cairo_mask(dst, mask);
    cairo_pattern_destroy(mask);
  }
  cairo_restore(dst);
  cairo_pattern_destroy(source);
  // Returns the alpha at the far end, which is 255 for an unfaded copy and 0 when nothing is
  // drawn.
  return end;
}

}  // namespace

int MRender::DrawVerticalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dst_rect,
                                    const CRect& src_rect, int a, int b) {
  return Transition(dst, src, dst_rect, src_rect, a, b, true);
}

int MRender::DrawVerticalTransition(cairo_t* dst, cairo_t* src, const CRect& dst_rect, const CRect& src_rect,
                                    int a, int b) {
  // A context is reduced to its target surface, and a null context reaches Transition as null,
  // which returns 0.
  return Transition(dst, src ? cairo_get_target(src) : nullptr, dst_rect, src_rect, a, b, true);
}

int MRender::DrawHorizontalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dst_rect,
                                      const CRect& src_rect, int a, int b) {
  return Transition(dst, src, dst_rect, src_rect, a, b, false);
}

int MRender::DrawHorizontalTransition(cairo_t* dst, cairo_t* src, const CRect& dst_rect, const CRect& src_rect,
                                      int a, int b) {
  return Transition(dst, src ? cairo_get_target(src) : nullptr, dst_rect, src_rect, a, b, false);
}

void MRender::DrawRightBottomTransition(cairo_t* dst, cairo_surface_t* src, const CRect& rect, int size) {
  if (dst == nullptr || src == nullptr || size <= 0 || rect.IsRectEmpty()) return;
  // The corner square is capped by both rectangle dimensions. For example, size 50 in a 30×40
  // rectangle becomes 30.
  size = std::min({size, rect.Width(), rect.Height()});
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
  // The flush before writing raw bytes and mark_dirty afterwards are cairo's required bracket for
  // direct pixel access.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance of the pixel centre from the bottom-right corner.
      double dx = size - (x + 0.5);
      double dy = size - (y + 0.5);
      // Alpha falls linearly with distance from the corner. With size 10, the corner pixel gets
      // about 237 and pixel (0,9) about 12, and anything farther than size gets 0.
      double falloff = 1.0 - std::sqrt(dx * dx + dy * dy) / size;
      data[y * stride + x] = static_cast<unsigned char>(std::lround(std::clamp(falloff, 0.0, 1.0) * 255));
    }
  }
  cairo_surface_mark_dirty(mask);
  int x0 = rect.right - size;
  int y0 = rect.bottom - size;
  cairo_save(dst);
  cairo_rectangle(dst, x0, y0, size, size);
  cairo_clip(dst);
  // The source surface is placed at the origin, so it is sampled in destination coordinates, and
  // the mask is placed on the corner square.
  cairo_set_source_surface(dst, src, 0, 0);
  cairo_mask_surface(dst, mask, x0, y0);
  cairo_restore(dst);
  cairo_surface_destroy(mask);
}

// ---------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------

void MRender::DrawTextW(cairo_t* dc, const CRect& rect, const char16_t* text, COLORREF colour, const Font& font,
                        unsigned format) {
  if (text == nullptr || *text == 0) return;
  StringFormat f;
  // Right alignment wins over centring, and bottom alignment wins over vertical centring. Both
  // default to left and top.
  f.align = (format & kDtRight) ? 2 : (format & kDtCenter) ? 1 : 0;
  f.line_align = (format & kDtBottom) ? 2 : (format & kDtVCenter) ? 1 : 0;
  // Text wraps only when word breaking is asked for without single-line.
  f.no_wrap = (format & kDtSingleLine) || !(format & kDtWordBreak);
  f.end_ellipsis = (format & kDtEndEllipsis) != 0;
  f.measure_trailing_spaces = true;
  DrawString(dc, text, font, rect, f, ToArgb(colour, 255));
}

void MRender::DrawString(cairo_t* g, std::u16string_view text, const Font& font, double x, double y, double width,
                         double height, const StringFormat& format, uint32_t argb, int hint) {
  if (g == nullptr || text.empty() || (argb >> 24) == 0) return;
  PangoLayout* layout = TextEngine::CreateLayout(g, text, font, format, width, height, hint);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  double text_w = static_cast<double>(logical.width) / PANGO_SCALE;
  double text_h = static_cast<double>(logical.height) / PANGO_SCALE;
  double px = x;
  // Horizontal alignment is applied here only when the layout has no width of its own, where Pango
  // reports a negative width, so an aligned layout is not shifted twice.
  if (pango_layout_get_width(layout) < 0 && width > 0) {
    if (format.align == 1) px = x + (width - text_w) / 2;
    if (format.align == 2) px = x + width - text_w;
  }
  double py = y;
  if (height > 0) {
    if (format.line_align == 1) py = y + (height - text_h) / 2;
    if (format.line_align == 2) py = y + height - text_h;
  }
  cairo_save(g);
  // The clip is applied only when both dimensions are positive, so a zero width or height draws
  // unclipped.
  if (width > 0 && height > 0) {
    cairo_rectangle(g, x, y, width, height);
    cairo_clip(g);
  }
  SetSourceArgb(g, argb);
  // The origin is rounded to whole pixels so glyphs do not land between pixel positions.
  cairo_move_to(g, std::round(px), std::round(py));
  pango_cairo_show_layout(g, layout);
  cairo_restore(g);
  g_object_unref(layout);
}

void MRender::DrawString(cairo_t* g, std::u16string_view text, const Font& font, const CRect& rect,
                         const StringFormat& format, uint32_t argb, int hint) {
  DrawString(g, text, font, rect.left, rect.top, rect.Width(), rect.Height(), format, argb, hint);
}

namespace {

// A whole-number height gains 1 and a fractional one gains 4: 14 becomes 15, and 14.5 becomes
// 18.5.
double PadHeight(double height) { return height == std::floor(height) ? height + 1 : height + 4; }

}  // namespace

SizeF MRender::GetTextBounds(const Font& font, const StringFormat& format, std::u16string_view text) {
  StringFormat single = format;
  single.no_wrap = true;
  PangoLayout* layout = TextEngine::CreateLayout(nullptr, text, font, single, 0, 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  SizeF size;
  size.width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
  // The height comes from the font, not from the layout, so it is the same for any single-line
  // text.
  size.height = PadHeight(font.GetHeight());
  return size;
}

SizeF MRender::GetTextBounds(const Font& font, const StringFormat& format, std::u16string_view text,
                             double width) {
  // A width of 0 or less means no wrapping, so the single-line measure is used.
  if (width <= 0) return GetTextBounds(font, format, text);
  StringFormat wrapped = format;
  wrapped.no_wrap = false;
  PangoLayout* layout = TextEngine::CreateLayout(nullptr, text, font, wrapped, width, 0);
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  int lines = std::max(1, pango_layout_get_line_count(layout));
  g_object_unref(layout);
  SizeF size;
  size.width = std::ceil(static_cast<double>(logical.width) / PANGO_SCALE);
  // Lines times font height, padded, plus 2: three lines of a 14-pixel font give 42, then 43, then
  // 45.
  size.height = PadHeight(font.GetHeight() * lines) + 2;
  return size;
}

// ---------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------

CPoint MRender::GetOriginPoint(int width, int height, int item_width, int item_height, unsigned h_align,
                               unsigned v_align) {
  CPoint p;
  // Horizontal 1 centres and 2 right-aligns; vertical 4 centres and 8 bottom-aligns; any other
  // value keeps 0. For example, width 100 with a 30-wide item centred gives x=35.
  if (h_align == 1) p.x = (width - item_width) / 2;
  if (h_align == 2) p.x = width - item_width;
  if (v_align == 4) p.y = (height - item_height) / 2;
  if (v_align == 8) p.y = height - item_height;
  return p;
}

CPoint MRender::GetOriginPoint(const CRect& rect, int item_width, int item_height, unsigned h_align,
                               unsigned v_align) {
  CPoint p = GetOriginPoint(rect.Width(), rect.Height(), item_width, item_height, h_align, v_align);
  // Offsets by the rectangle's corner and always adds 2 to y, which the size-only overload does
  // not.
  return {rect.left + p.x, rect.top + p.y + 2};
}

}  // namespace Velum
