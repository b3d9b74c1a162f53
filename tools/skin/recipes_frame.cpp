// Recipes of the window frame, dialogs, tips and status pictures.
#include <cmath>

#include "glyphs.h"
#include "recipes.h"

namespace Orvane::Skin {
namespace {

using namespace Theme;

constexpr const char* kLogoFont = "Open Sans Semibold";

void Window(cairo_t* cr, const FrameInfo& f) {
  // The window has square corners (radius 0) so the whole frame can be stretched.
  FillVertical(cr, 0, 0, f.width, f.height, 0, kWindowTop, kWindowBottom);
  // A faint red light from the lower right and a cool one from the upper left,
  // so the large dark areas have depth without drawing attention.
  auto radial = [&](double cx, double cy, double radius, Rgba colour) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, colour.a);
    cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  };
  // The red light is centred just past the bottom-right corner, so only its fading edge reaches
  // into the frame.
  radial(f.width * 0.92, f.height * 1.05, f.height * 0.9, WithAlpha(kAccent, 0.10));
  radial(f.width * 0.15, 0, f.height * 0.8, Hex(0x3A4B66, 0.10));
  // Fine diagonal hatching over the right half, fading towards the middle.
  cairo_save(cr);
  // The hatching is clipped to the page area, right of the 80-pixel tab column and below the
  // 50-pixel top band.
  cairo_rectangle(cr, 80, 50, f.width - 80, f.height - 50);
  cairo_clip(cr);
  // The hatch colour fades from clear at 45% of the width to 2.2% white at the right edge.
  cairo_pattern_t* fade = cairo_pattern_create_linear(f.width * 0.45, 0, f.width, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(fade, 1, 1, 1, 1, 0.022);
  cairo_set_source(cr, fade);
  cairo_set_line_width(cr, 1);
  // Each line runs at 45 degrees from (x, height) up to (x + height, 0), spaced 7 pixels apart.
  // Starting at x = -height makes the lines cover the bottom-left of the clip too.
  for (double x = -f.height; x < f.width; x += 7) {
    cairo_move_to(cr, x, f.height);
    cairo_line_to(cr, x + f.height, 0);
  }
  cairo_stroke(cr);
  cairo_pattern_destroy(fade);
  cairo_restore(cr);
  // The tab column and the line that parts it from the pages.
  cairo_rectangle(cr, 1, 50, 79, f.height - 51);
  SetColour(cr, Hex(0x0C0E12, 0.75));
  cairo_fill(cr);
  cairo_rectangle(cr, 80, 50, 1, f.height - 51);
  SetColour(cr, kLine);
  cairo_fill(cr);
  // A radius-0 outline is a plain 1-pixel square border on the outer edge.
  StrokeRounded(cr, 0, 0, f.width, f.height, 0, Hex(0x2C313B));
}

void Caption(cairo_t* cr, const FrameInfo& f) {
  FillVertical(cr, 0, 0, f.width, f.height, 0, Hex(0x1C2028), Hex(0x14171D));
  cairo_rectangle(cr, 0, f.height - 1, f.width, 1);
  SetColour(cr, Hex(0x2A2F38));
  cairo_fill(cr);
  // The accent line under the centred model text, fading out at both ends.
  double span = 560, left = (f.width - span) / 2;
  cairo_pattern_t* p = cairo_pattern_create_linear(left, 0, left + span, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, kAccent.r, kAccent.g, kAccent.b, 0);
  // The line is solid red in the middle and fades to clear at both ends.
  cairo_pattern_add_color_stop_rgba(p, 0.5, kAccent.r, kAccent.g, kAccent.b, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, kAccent.r, kAccent.g, kAccent.b, 0);
  cairo_rectangle(cr, left, f.height - 2, span, 2);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // A low glow rising from that line.
  cairo_save(cr);
  // The unit circle is scaled to an ellipse 280 pixels across by 22 tall, centred on the bottom
  // edge.
  cairo_translate(cr, f.width / 2, f.height);
  cairo_scale(cr, span / 2, 22);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0, kAccent.r, kAccent.g, kAccent.b, 0.14);
  cairo_pattern_add_color_stop_rgba(glow, 1, kAccent.r, kAccent.g, kAccent.b, 0);
  // With y pointing down, the arc from π to 2π is the upper half, so the glow rises from the
  // bottom edge only.
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_close_path(cr);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(glow);
}

void Logo(cairo_t* cr, const FrameInfo& f) {
  // Sizes follow the height. For height 50: an emblem of 42, a 25px font, spacing 4 and a gap of
  // 11.25 between emblem and text.
  double emblem = std::round(f.height * 0.84);
  double font_px = std::round(f.height * 0.5);
  std::string font = std::string(kLogoFont) + " " + std::to_string(static_cast<int>(font_px)) + "px";
  double spacing = font_px * 0.16;
  double text_w = TextWidth(cr, "ORVANE", font, spacing);
  double total = emblem + font_px * 0.45 + text_w;
  // The emblem and the text are centred together as one block, starting on a whole pixel.
  double x = std::floor((f.width - total) / 2);
  DrawEmblem(cr, x, std::floor((f.height - emblem) / 2), emblem);
  DrawText(cr, "ORVANE", font, kWhite, x + emblem + font_px * 0.45, 0, text_w + spacing, f.height, Align::kLeft,
           spacing);
}

void Prompt(cairo_t* cr, const FrameInfo& f) {
  FillVertical(cr, 0, 0, f.width, f.height, 8, Hex(0x1E222A), Hex(0x14171C));
  cairo_save(cr);
  // Clipping to the rounded shape makes the 3-pixel accent band follow the top corners.
  RoundedRect(cr, 0, 0, f.width, f.height, 8);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, f.width, 3);
  SetColour(cr, kAccent);
  cairo_fill(cr);
  cairo_restore(cr);
  StrokeRounded(cr, 0, 0, f.width, f.height, 8, Hex(0x3A404D));
}

void Tip(cairo_t* cr, const FrameInfo& f) {
  FillVertical(cr, 0, 0, f.width, f.height, 5, Hex(0x232833, 0.97), Hex(0x1A1D24, 0.97));
  StrokeRounded(cr, 0, 0, f.width, f.height, 5, Hex(0x4A5262));
  // A 1-pixel highlight one row below the top, inset past the radius-5 corners.
  cairo_rectangle(cr, 5, 1, f.width - 10, 1);
  SetColour(cr, Hex(0xFFFFFF, 0.06));
  cairo_fill(cr);
}

void TipArrow(cairo_t* cr, const FrameInfo& f) {
  double w = f.width, h = f.height;
  cairo_move_to(cr, 0, 0);
  // Any detail other than "up" or "left" draws an arrow pointing right. Each tip sits half a pixel
  // in from the frame edge.
  if (f.detail == "up") {
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, w / 2, 0.5);
    cairo_line_to(cr, w, h);
  } else if (f.detail == "left") {
    cairo_move_to(cr, w, 0);
    cairo_line_to(cr, 0.5, h / 2);
    cairo_line_to(cr, w, h);
  } else {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w - 0.5, h / 2);
    cairo_line_to(cr, 0, h);
  }
  cairo_close_path(cr);
  SetColour(cr, Hex(0x1F232C, 0.97));
  // The path is kept after the fill so the same outline can be stroked.
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0x4A5262));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void DeviceState(cairo_t* cr, const FrameInfo& f) {
  // Frame 0 is the listed plate. Any later frame draws the connected look.
  if (f.index == 0) {
    FillRounded(cr, 0, 0, f.width, f.height, 6, Hex(0x1A1D24));
    StrokeRounded(cr, 0, 0, f.width, f.height, 6, Hex(0x2E333D));
    return;
  }
  FillVertical(cr, 0, 0, f.width, f.height, 6, Hex(0x3A1820), Hex(0x24141A));
  StrokeRounded(cr, 0, 0, f.width, f.height, 6, kAccent);
  // A 3-pixel red bar near the left edge, inset 8 pixels from top and bottom.
  FillRounded(cr, 4, 8, 3, f.height - 16, 1.5, kAccentHover);
}

void Battery(cairo_t* cr, const FrameInfo& f) {
  // The body leaves 3 pixels on the right for the nub.
  double body_w = f.width - 3;
  if (f.detail == "shell") {
    StrokeRounded(cr, 0, 0, body_w, f.height, 3, Hex(0x8A919E), 1.5);
    FillRounded(cr, body_w, f.height / 2 - 3, 3, 6, 1, Hex(0x8A919E));
    return;
  }
  // The level sits inside the shell at the same place, so cropping it from the
  // left shows the charge; white percent text stays readable over it.
  FillVertical(cr, 3, 3, body_w - 6, f.height - 6, 1.5, Hex(0x4A5468), Hex(0x363E4E));
}

void Status(cairo_t* cr, const FrameInfo& f) {
  if (f.detail == "charge") {
    // The bolt spans x 4..20 and y 1..23 of its grid; stretch that onto the box.
    cairo_save(cr);
    // Scaling by width/16 and height/22, and then drawing at (-4, -1), puts grid point (4, 1) at
    // the frame's origin and (20, 23) at its far corner.
    cairo_scale(cr, f.width / 16.0, f.height / 22.0);
    DrawGlyph(cr, "charge", -4, -1, 24, Hex(0xFFFFFF));
    cairo_restore(cr);
    return;
  }
  DrawGlyph(cr, f.detail, 0, 0, f.width, kGlyph);
}

void Dropdown(cairo_t* cr, const FrameInfo& f) {
  FillRounded(cr, 0, 0, f.width, f.height, 6, Hex(0x1A1D24, 0.98));
  StrokeRounded(cr, 0, 0, f.width, f.height, 6, Hex(0x3A404D));
}

void AppIcon(cairo_t* cr, const FrameInfo& f) {
  double s = f.width;
  double radius = s * 0.22;
  FillVertical(cr, 0, 0, s, s, radius, Hex(0x262B35), Hex(0x0E1014));
  // Only icons of 32 pixels or more get a rim. It is 1 pixel wide up to 96 pixels and then grows,
  // to about 2.7 at 256.
  if (s >= 32) StrokeRounded(cr, 0, 0, s, s, radius, Hex(0x3A404D), std::max(1.0, s / 96));
  // The emblem takes 68% of the icon and sits 2% of the size below centre.
  double e = s * 0.68;
  DrawEmblem(cr, (s - e) / 2, (s - e) / 2 + s * 0.02, e);
}

}  // namespace

void DrawEmblem(cairo_t* cr, double x, double y, double size) {
  // Two blades meeting in a point: a "V" leaning into motion.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The shapes are drawn on a 24-unit grid, scaled to the requested size.
  cairo_scale(cr, size / 24.0, size / 24.0);
  // The red gradient runs from unit 2 to unit 22, a little beyond the shapes' vertical extent (3
  // to 21).
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 2, 0, 22);
  cairo_pattern_add_color_stop_rgb(p, 0, kAccentHover.r, kAccentHover.g, kAccentHover.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kAccentPressed.r, kAccentPressed.g, kAccentPressed.b);
  cairo_set_source(cr, p);
  cairo_move_to(cr, 1, 3);
  cairo_line_to(cr, 7.5, 3);
  cairo_line_to(cr, 12.5, 14);
  cairo_line_to(cr, 10, 21);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_move_to(cr, 14.5, 3);
  cairo_line_to(cr, 23, 3);
  cairo_line_to(cr, 15.5, 21);
  cairo_line_to(cr, 11, 21);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  SetColour(cr, Hex(0xFFFFFF, 0.85));
  // A light strip along the top of the second shape, from y 3 to 5 on the grid.
  cairo_move_to(cr, 17, 3);
  cairo_line_to(cr, 23, 3);
  cairo_line_to(cr, 22.2, 5);
  cairo_line_to(cr, 16.2, 5);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
}

void RegisterFrameRecipes() {
  AddRecipe("window", Window);
  AddRecipe("caption", Caption);
  AddRecipe("logo", Logo);
  AddRecipe("prompt", Prompt);
  AddRecipe("tip", Tip);
  AddRecipe("tip_arrow", TipArrow);
  AddRecipe("device_state", DeviceState);
  AddRecipe("battery", Battery);
  AddRecipe("status", Status);
  AddRecipe("dropdown", Dropdown);
  AddRecipe("app_icon", AppIcon);
}

}  // namespace Orvane::Skin
