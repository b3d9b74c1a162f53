// Drawing helpers shared by every recipe of the skin generator: the theme's
// colours, rounded shapes, gradients, glows and text.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Orvane::Skin {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// An ARGB32 image surface with its owner.
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
SurfacePtr NewSurface(int width, int height);

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba Hex(uint32_t rgb, double alpha = 1.0) {
  return Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

Rgba WithAlpha(Rgba colour, double alpha);
Rgba Mix(Rgba a, Rgba b, double t);  // t = 0 gives a, 1 gives b

// The one theme: near-black blue-greys with a single red accent. The red is the
// one the toolkit itself uses for selected tab texts and badges.
namespace Theme {
inline constexpr Rgba kWindowTop = Hex(0x14171D);
inline constexpr Rgba kWindowBottom = Hex(0x0B0D10);
inline constexpr Rgba kPanel = Hex(0x161920);
inline constexpr Rgba kControl = Hex(0x20242D);
inline constexpr Rgba kControlHover = Hex(0x2A2F3A);
inline constexpr Rgba kBorder = Hex(0x3A404D);
inline constexpr Rgba kBorderHover = Hex(0x5A6273);
inline constexpr Rgba kLine = Hex(0x262A33);
inline constexpr Rgba kGlyph = Hex(0xC9CED8);
inline constexpr Rgba kGlyphDim = Hex(0x7D8592);
inline constexpr Rgba kWhite = Hex(0xFFFFFF);
inline constexpr Rgba kDisabledFill = Hex(0x17191E);
inline constexpr Rgba kDisabledBorder = Hex(0x292D35);
inline constexpr Rgba kDisabledGlyph = Hex(0x4A505B);
inline constexpr Rgba kAccent = Hex(0xE8283F);
inline constexpr Rgba kAccentHover = Hex(0xFF4A5E);
inline constexpr Rgba kAccentPressed = Hex(0xB01A2D);
inline constexpr Rgba kAccentDeep = Hex(0x5A0E18);
}  // namespace Theme

// The four states of a button-like strip, in frame order.
enum class State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

void SetColour(cairo_t* cr, Rgba colour);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void FillRounded(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour);
// A 1-pixel outline that sits on whole pixels (x, y, w, h are the outer edge).
void StrokeRounded(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour,
                   double width = 1.0);
void FillVertical(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba top, Rgba bottom);
// A soft glow: concentric outlines fading out from the shape.
void Glow(cairo_t* cr, double x, double y, double w, double h, double radius, Rgba colour, int size);
void FillCircle(cairo_t* cr, double cx, double cy, double radius, Rgba colour);

enum class Align { kLeft, kCenter, kRight };
// Text in a box, vertically centred; font is a Pango description ("Open Sans Semibold 11px").
void DrawText(cairo_t* cr, const std::string& text, const std::string& font, Rgba colour, double x, double y,
              double w, double h, Align align = Align::kCenter, double letter_spacing = 0);
// Width in pixels of the text in that font.
double TextWidth(cairo_t* cr, const std::string& text, const std::string& font, double letter_spacing = 0);

}  // namespace Orvane::Skin
