/*
 * Implements the shared drawing helpers on top of cairo and Pango: colour arithmetic, rounded
 * paths, solid and gradient fills, outlines, glows and text. RoundedRect only adds a sub-path, and
 * the fill and stroke helpers build that path, set the source and use it up. Text goes through one
 * layout factory, so TextWidth and DrawText use the same font, spacing and hinting and agree on
 * widths.
 */
#include "painter.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace Orvane::Skin {

SurfacePtr NewSurface(int width, int height) {
  return SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Rgba WithAlpha(Rgba colour, double alpha) {
  colour.a = alpha;
  return colour;
}

Rgba Mix(Rgba a, Rgba b, double t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void SetColour(cairo_t* cr, Rgba colour) { cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The radius is clamped to half the shorter side, so a 10x6 box asked for radius 5 gets 3 and
  // its short ends become half circles.
  radius = std::min({radius, w / 2, h / 2});
  // Starting a new sub-path keeps the first arc from being joined by a line to whatever point the
  // path already had.
  cairo_new_sub_path(cr);
  if (radius <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // The four quarter arcs go clockwise from the top-right corner, and cairo joins their ends with
  // the straight edges.
  cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void FillRounded(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour) {
  RoundedRect(cr, x, y, w, h, radius);
  SetColour(cr, colour);
  cairo_fill(cr);
}

void StrokeRounded(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour, double width) {
  // The path is inset by half the line width so the stroke lies wholly inside the outer edge. For
  // width 1 the line runs along x + 0.5 and fills exactly the pixel column x. The radius shrinks
  // by the same half so the curve stays concentric with a fill of the original radius.
  double half = width / 2;
  RoundedRect(cr, x + half, y + half, w - width, h - width, std::max(0.0, radius - half));
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void FillVertical(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba top, Rgba bottom) {
  // The gradient runs vertically in user space from y to y + h. Its x coordinates do not matter,
  // so the colour depends only on the row.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  RoundedRect(cr, x, y, w, h, radius);
  cairo_set_source(cr, gradient);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
}

void Glow(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour, int size) {
  // Rings are drawn from the outermost (i = size) inward, each one pixel further out than the
  // last. Alpha falls with the square of the distance. For size 3, ring 1 gets 0.75² × 0.6 ≈ 0.34
  // of the colour's alpha and ring 3 gets 0.25² × 0.6 ≈ 0.04.
  for (int i = size; i >= 1; --i) {
    double fade = 1.0 - static_cast<double>(i) / (size + 1);
    StrokeRounded(cr, x - i, y - i, w + 2 * i, h + 2 * i, radius + i, WithAlpha(colour, colour.a * fade * fade * 0.6));
  }
}

void FillCircle(cairo_t* cr, double cx, double cy, double radius, Rgba colour) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  SetColour(cr, colour);
  cairo_fill(cr);
}

namespace {

// Returns a new layout that the caller must release with g_object_unref.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const std::string& font, double letter_spacing) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  if (letter_spacing != 0) {
    PangoAttrList* attributes = pango_attr_list_new();
    // Pango expects letter spacing in Pango units, so the pixel amount is multiplied by
    // PANGO_SCALE.
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(letter_spacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attributes);
    // The layout holds its own reference to the list, so the local one is dropped here.
    pango_attr_list_unref(attributes);
  }
  pango_layout_set_text(layout, text.c_str(), -1);
  // Crisp text at 1:1: hint metrics and glyph outlines to whole pixels.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // Tells the layout its context changed so it measures again with the hinted metrics set above.
  pango_layout_context_changed(layout);
  return layout;
}

}  // namespace

void DrawText(cairo_t* cr, const std::string& text, const std::string& font, Rgba colour, double x, double y,
              double w, double h, Align align, double letter_spacing) {
  PangoLayout* layout = MakeLayout(cr, text, font, letter_spacing);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  double left = x;
  // Centring and vertical placement use the logical box, not the ink box, and floor the offset so
  // the text starts on a whole pixel.
  if (align == Align::kCenter) left = x + std::floor((w - logical.width) / 2);
  if (align == Align::kRight) left = x + w - logical.width;
  double top = y + std::floor((h - logical.height) / 2);
  cairo_move_to(cr, left, top);
  SetColour(cr, colour);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

double TextWidth(cairo_t* cr, const std::string& text, const std::string& font, double letter_spacing) {
  PangoLayout* layout = MakeLayout(cr, text, font, letter_spacing);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  g_object_unref(layout);
  // The logical width, which includes the letter spacing Pango adds, so it matches what DrawText
  // centres.
  return logical.width;
}

}  // namespace Orvane::Skin
