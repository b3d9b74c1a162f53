// Recipes of the buttons, boxes, inputs and value controls.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "glyphs.h"
#include "recipes.h"

namespace Orvane::Skin {
namespace {

using namespace Theme;

// Frames 4-7 of an eight-frame strip map back onto the same four states as frames 0-3.
State StateOf(const FrameInfo& f) { return static_cast<State>(f.index % 4); }
// Only eight-frame strips have a checked half. Four-frame strips are never checked.
bool Checked(const FrameInfo& f) { return f.count == 8 && f.index >= 4; }

// Neutral surfaces of an unchecked control in each state.
struct Look {
  // Top and bottom are the ends of the vertical fill, border is the 1-pixel rim, and glyph colours
  // any mark drawn on top.
  Rgba top, bottom, border, glyph;
};

// The normal look is the default case, so any index outside the four states also draws as normal.
Look NeutralLook(State state) {
  switch (state) {
    case State::kHover: return {Hex(0x2E3440), Hex(0x252A34), kAccent, kWhite};
    case State::kPressed: return {Hex(0x1A1D24), Hex(0x1E222A), kAccentPressed, kWhite};
    case State::kDisabled: return {kDisabledFill, kDisabledFill, kDisabledBorder, kDisabledGlyph};
    default: return {Hex(0x272C36), Hex(0x1F232B), kBorder, kGlyph};
  }
}

Look AccentLook(State state) {
  switch (state) {
    case State::kHover: return {kAccentHover, Hex(0xE8364A), kAccentHover, kWhite};
    case State::kPressed: return {kAccentPressed, Hex(0x9A1727), kAccentPressed, kWhite};
    case State::kDisabled: return {Hex(0x3A2C30), Hex(0x33272B), Hex(0x4A3A3F), Hex(0x8A7A7F)};
    default: return {kAccent, Hex(0xC81F33), kAccent, kWhite};
  }
}

void Surface(cairo_t* cr, double x, double y, double w, double h, double radius, const Look& look) {
  FillVertical(cr, x, y, w, h, radius, look.top, look.bottom);
  StrokeRounded(cr, x, y, w, h, radius, look.border);
}

// Push button: a raised dark face whose rim lights red on hover and which
// sinks red when pressed. Corners stay inside the 8 pixels a nine-part
// stretch keeps whole.
void Button(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Look look = NeutralLook(state);
  // A pressed button takes the red pressed surface instead of the neutral one, while hover keeps
  // the neutral face with a red rim.
  if (state == State::kPressed) look = AccentLook(State::kPressed);
  Surface(cr, 0, 0, f.width, f.height, 5, look);
  if (state == State::kNormal || state == State::kHover) {
    // A 1-pixel highlight one row below the top edge, inset 5 on each side so it stays clear of
    // the radius-5 corners.
    cairo_rectangle(cr, 5, 1, f.width - 10, 1);
    SetColour(cr, Hex(0xFFFFFF, state == State::kHover ? 0.10 : 0.06));
    cairo_fill(cr);
  }
}

// Window buttons: a bare glyph that gains a plate on hover; close turns red.
void SystemButton(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  // The detail names both the glyph and, for "close", the red plate.
  bool close = f.detail == "close";
  Rgba glyph = kGlyph;
  if (state == State::kHover || state == State::kPressed) {
    Rgba plate = close ? (state == State::kHover ? kAccent : kAccentPressed)
                       : (state == State::kHover ? Hex(0x323845) : Hex(0x262B34));
    FillRounded(cr, 0, 0, f.width, f.height, 4, plate);
    glyph = kWhite;
  }
  // Disabled is tested last so it overrides the default glyph colour.
  if (state == State::kDisabled) glyph = kDisabledGlyph;
  // The glyph takes 60% of the width and is centred. For example, a 30-pixel frame gets an
  // 18-pixel glyph at offset 6.
  double g = std::round(f.width * 0.6);
  DrawGlyph(cr, f.detail, (f.width - g) / 2, (f.height - g) / 2, g, glyph);
}

// Tab icons: grey at rest, white on hover, red with a soft halo when selected.
void Tab(cairo_t* cr, const FrameInfo& f) {
  Rgba colours[] = {kGlyphDim, kWhite, kAccent};
  // Only the selected frame (index 2) gets the halo: a radial fade from 22% accent at the centre
  // to clear at half the width.
  if (f.index == 2) {
    cairo_pattern_t* p = cairo_pattern_create_radial(f.width / 2, f.height / 2, 0, f.width / 2, f.height / 2,
                                                     f.width / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, kAccent.r, kAccent.g, kAccent.b, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 1, kAccent.r, kAccent.g, kAccent.b, 0);
    cairo_rectangle(cr, 0, 0, f.width, f.height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
  // The glyph is inset 2 pixels on every side. Frames past the third wrap through index % 3.
  DrawGlyph(cr, f.detail, 2, 2, f.width - 4, colours[f.index % 3]);
}

void TitleIcon(cairo_t* cr, const FrameInfo& f) { DrawGlyph(cr, f.detail, 0, 0, f.width, kAccent); }

void CheckMark(cairo_t* cr, double x, double y, double s, Rgba colour) {
  cairo_save(cr);
  // Line width and the three points are fractions of s, so the mark scales with the box.
  cairo_set_line_width(cr, s * 0.13);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, x + s * 0.24, y + s * 0.52);
  cairo_line_to(cr, x + s * 0.43, y + s * 0.70);
  cairo_line_to(cr, x + s * 0.77, y + s * 0.32);
  SetColour(cr, colour);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void CheckBox(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  // The box is a square of the shorter side, placed at the left and centred vertically.
  double s = std::min(f.width, f.height);
  double y = (f.height - s) / 2;
  // Checked frames use the red look with a check in its glyph colour, and return before the
  // unchecked drawing.
  if (Checked(f)) {
    Look look = AccentLook(state);
    Surface(cr, 0, y, s, s, 3, look);
    CheckMark(cr, 0, y, s, look.glyph);
    return;
  }
  Look look = NeutralLook(state);
  // At rest the rim uses the brighter hover border so an empty box stands out against the dark
  // panel.
  Rgba border = state == State::kNormal ? kBorderHover : look.border;
  Surface(cr, 0, y, s, s, 3, {Hex(0x15181E), Hex(0x1A1D24), border, look.glyph});
  // Pressing an unchecked box shows a half-transparent check ahead of the toggle.
  if (state == State::kPressed) CheckMark(cr, 0, y, s, WithAlpha(kAccent, 0.5));
}

void Radio(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  double s = std::min(f.width, f.height);
  // The circle sits at the left edge horizontally but is centred vertically, the same way as the
  // check box.
  double cx = s / 2, cy = f.height / 2;
  Look look = Checked(f) ? AccentLook(state) : NeutralLook(state);
  Rgba fill = Checked(f) ? Hex(0x15181E) : Hex(0x17191F);
  if (state == State::kDisabled) fill = kDisabledFill;
  bool plain = !Checked(f) && state == State::kNormal;
  // The rim is a filled disc covered by a smaller one: inset 2 when checked gives a 2-pixel red
  // ring, and inset 1 otherwise gives a 1-pixel ring.
  FillCircle(cr, cx, cy, s / 2, plain ? kBorderHover : look.border);
  FillCircle(cr, cx, cy, s / 2 - (Checked(f) ? 2 : 1), fill);
  // The dot radius is 22% of the size. A checked dot takes the look's top colour, except when
  // disabled, where the dim glyph colour is used.
  if (Checked(f)) FillCircle(cr, cx, cy, s * 0.22, state == State::kDisabled ? look.glyph : look.top);
  else if (state == State::kPressed) FillCircle(cr, cx, cy, s * 0.22, WithAlpha(kAccent, 0.5));
}

// Direction choices: square keys with an arrow; the chosen one is red.
void Direction(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Look look = Checked(f) ? AccentLook(state) : NeutralLook(state);
  Surface(cr, 0, 0, f.width, f.height, 5, look);
  // The arrow takes 75% of the height and is centred in the key.
  double g = std::round(f.height * 0.75);
  DrawGlyph(cr, f.detail, (f.width - g) / 2, (f.height - g) / 2, g, look.glyph);
}

// Small square tool buttons beside the lists.
void ImageButton(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Look look = state == State::kPressed ? AccentLook(State::kPressed) : NeutralLook(state);
  Surface(cr, 0, 0, f.width, f.height, 5, look);
  double g = std::round(f.width * 0.6);
  // Hover whitens the glyph while the neutral face stays otherwise unchanged.
  Rgba glyph = state == State::kHover ? kWhite : look.glyph;
  DrawGlyph(cr, f.detail, (f.width - g) / 2, (f.height - g) / 2, g, glyph);
}

// Combo box: the right 36 pixels hold the arrow and stay unstretched
// horizontally; the 10-pixel top and bottom margins hold the corners.
void ComboBox(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Look look = NeutralLook(state);
  // Pressed keeps the neutral look except for a red rim.
  if (state == State::kPressed) look.border = kAccent;
  FillVertical(cr, 0, 0, f.width, f.height, 5, Hex(0x1C2028), Hex(0x181B21));
  StrokeRounded(cr, 0, 0, f.width, f.height, 5, look.border);
  // A 1-pixel divider 36 pixels from the right edge, running from 10 pixels below the top to 10
  // above the bottom.
  cairo_rectangle(cr, f.width - 36, 10, 1, f.height - 20);
  SetColour(cr, state == State::kDisabled ? kDisabledBorder : kLine);
  cairo_fill(cr);
  Rgba arrow = state == State::kPressed ? kAccent : (state == State::kHover ? kWhite : look.glyph);
  // The 18-pixel arrow is placed 28 pixels from the right and centred vertically. It points up
  // while pressed.
  DrawGlyph(cr, state == State::kPressed ? "up" : "down", f.width - 28, f.height / 2 - 9, 18, arrow);
}

void Edit(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Rgba border = kBorder, fill = Hex(0x121419);
  if (state == State::kHover) border = kBorderHover;
  // The pressed frame is the editing state, which FrameLabel names "editing".
  if (state == State::kPressed) {
    border = kAccent;
    fill = Hex(0x15171C);
  }
  if (state == State::kDisabled) {
    border = kDisabledBorder;
    fill = kDisabledFill;
  }
  FillRounded(cr, 0, 0, f.width, f.height, 4, fill);
  StrokeRounded(cr, 0, 0, f.width, f.height, 4, border);
}

void RowMark(cairo_t* cr, const FrameInfo& f) {
  double c = f.width / 2;
  // Frame 0 is a hollow ring. A 1.5 stroke on radius w/2 - 2.5 keeps its outer edge 1.75 pixels
  // inside the frame.
  if (f.index == 0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c, f.height / 2, f.width / 2 - 2.5, 0, 2 * M_PI);
    SetColour(cr, kGlyphDim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return;
  }
  // The selected frame is a faint red halo filling the frame, with a solid dot 2 pixels smaller on
  // top.
  FillCircle(cr, c, f.height / 2, f.width / 2, WithAlpha(kAccent, 0.25));
  FillCircle(cr, c, f.height / 2, f.width / 2 - 2, kAccentHover);
}

// Two rows: the filled track above, the empty track below.
void SliderTrack(cairo_t* cr, const FrameInfo& f) {
  // The frame height is split into two equal rows, each with caps of half its height, so each row
  // is a pill.
  double row = f.height / 2;
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, row);
  cairo_pattern_add_color_stop_rgb(p, 0, kAccentHover.r, kAccentHover.g, kAccentHover.b);
  cairo_pattern_add_color_stop_rgb(p, 1, kAccentPressed.r, kAccentPressed.g, kAccentPressed.b);
  RoundedRect(cr, 0, 0, f.width, row, row / 2);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  FillRounded(cr, 0, row, f.width, row, row / 2, Hex(0x2C313B));
  // A faint dark line along the top of the empty track, starting and ending at the cap radius.
  cairo_rectangle(cr, row / 2, row, f.width - row, 1);
  SetColour(cr, Hex(0x000000, 0.25));
  cairo_fill(cr);
}

void SliderThumb(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  double cx = f.width / 2, cy = f.height / 2;
  // Disabled returns early with a plain grey ring and no halo or shadow.
  if (state == State::kDisabled) {
    FillCircle(cr, cx, cy, 8, Hex(0x3A3F48));
    FillCircle(cr, cx, cy, 4, Hex(0x252930));
    return;
  }
  // Every active state except normal gets a radius-14 halo behind the knob.
  if (state != State::kNormal) FillCircle(cr, cx, cy, 14, WithAlpha(kAccent, 0.18));
  // A dark disc offset one pixel down shows as a shadow under the radius-9 knob.
  FillCircle(cr, cx, cy + 1, 9, Hex(0x000000, 0.35));
  FillCircle(cr, cx, cy, 9, state == State::kPressed ? kAccentPressed : kAccent);
  FillCircle(cr, cx, cy, 4, kWhite);
}

void Scroll(cairo_t* cr, const FrameInfo& f) {
  // A radius of half the shorter side makes a pill along the longer side.
  double r = std::min(f.width, f.height) / 2;
  FillRounded(cr, 0, 0, f.width, f.height, r, Hex(0x4A5160));
}

void HueColour(double hue, double& r, double& g, double& b) {
  // Splits the hue circle into six 60-degree sectors. x rises or falls linearly inside each one.
  // For example, hue 90 gives h = 1.5, x = 0.5, sector 1, and (0.5, 1, 0).
  double h = std::fmod(hue, 360.0) / 60.0;
  double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
  int sector = static_cast<int>(h);
  double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
  // Taking % 6 folds the sector index into the six rows of the table.
  r = rgb[sector % 6][0];
  g = rgb[sector % 6][1];
  b = rgb[sector % 6][2];
}

// The "colourful" swatch: a rainbow sweep; the control draws its own borders.
void Colourful(cairo_t* cr, const FrameInfo& f) {
  // The sweep runs diagonally from the top-left corner to the bottom-right corner.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, f.width, f.height);
  // Seven stops at 0, 60, … 360 degrees, so the last stop, at hue 360, comes back to red (fmod
  // gives 0).
  for (int i = 0; i <= 6; ++i) {
    double r, g, b;
    HueColour(i * 60.0, r, g, b);
    // Disabled turns each stop into a grey set by its channel average. Red (1, 0, 0) becomes 0.30
    // and yellow (1, 1, 0) becomes 0.35, so the sweep keeps a faint variation.
    if (StateOf(f) == State::kDisabled) r = g = b = 0.25 + 0.15 * (r + g + b) / 3;
    cairo_pattern_add_color_stop_rgb(p, i / 6.0, r, g, b);
  }
  RoundedRect(cr, 0, 0, f.width, f.height, 3);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void KeyFuncCell(cairo_t* cr, const FrameInfo& f) {
  State state = StateOf(f);
  Rgba fill = Hex(0x1E222A), border = Hex(0x2E333D);
  if (state == State::kHover) {
    fill = kControlHover;
    border = kBorderHover;
  } else if (state == State::kPressed) {
    fill = Hex(0x4A1420);
    border = kAccent;
  } else if (state == State::kDisabled) {
    fill = kDisabledFill;
    border = kDisabledBorder;
  }
  FillRounded(cr, 0, 0, f.width, f.height, 4, fill);
  StrokeRounded(cr, 0, 0, f.width, f.height, 4, border);
}

// A hue wheel fading to white in the middle, transparent outside, computed
// per pixel so it has no seams.
void ColourWheel(cairo_t* cr, const FrameInfo& f) {
  int w = static_cast<int>(f.width), h = static_cast<int>(f.height);
  // Pixels are written straight into a separate image surface and then painted onto the frame,
  // instead of being drawn with paths.
  SurfacePtr wheel = NewSurface(w, h);
  // The surface is flushed before its memory is touched and marked dirty afterwards, as cairo
  // requires for direct access to image data.
  cairo_surface_flush(wheel.get());
  unsigned char* data = cairo_image_surface_get_data(wheel.get());
  int stride = cairo_image_surface_get_stride(wheel.get());
  double cx = w / 2.0, cy = h / 2.0, radius = std::min(cx, cy) - 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
      // Coverage drops from 1 to 0 over the pixel that crosses the radius, which gives the rim a
      // one-pixel soft edge.
      double alpha = std::clamp(radius - d + 0.5, 0.0, 1.0);
      double r, g, b;
      // Adding 450 rotates by 90 degrees, so red (hue 0) is at the top. Because y grows downward,
      // hue increases clockwise: cyan is at the bottom.
      HueColour(std::fmod(std::atan2(dy, dx) * 180 / M_PI + 450, 360), r, g, b);
      // The whiteness is 1 at the centre and 0 at the rim, and each channel is blended toward 1 by
      // it.
      double white = 1 - std::min(1.0, d / radius);
      r = r + (1 - r) * white, g = g + (1 - g) * white, b = b + (1 - b) * white;
      // ARGB32 stores premultiplied colour, so each channel is multiplied by alpha. byte(1) is the
      // alpha byte itself.
      auto byte = [&](double v) { return static_cast<uint32_t>(std::lround(v * alpha * 255)); };
      reinterpret_cast<uint32_t*>(data + y * stride)[x] =
          (byte(1) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  cairo_surface_mark_dirty(wheel.get());
  cairo_set_source_surface(cr, wheel.get(), 0, 0);
  cairo_paint(cr);
  cairo_new_sub_path(cr);
  // The outline sits half a pixel outside the radius, over the soft edge.
  cairo_arc(cr, cx, cy, radius + 0.5, 0, 2 * M_PI);
  SetColour(cr, Hex(0x3A404D));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace

void RegisterControlRecipes() {
  AddRecipe("button", Button);
  AddRecipe("sysbtn", SystemButton);
  AddRecipe("tab", Tab);
  AddRecipe("title", TitleIcon);
  AddRecipe("checkbox", CheckBox);
  AddRecipe("radio", Radio);
  AddRecipe("direction", Direction);
  AddRecipe("imgbtn", ImageButton);
  AddRecipe("combobox", ComboBox);
  AddRecipe("edit", Edit);
  AddRecipe("row_mark", RowMark);
  AddRecipe("slider_track", SliderTrack);
  AddRecipe("slider_thumb", SliderThumb);
  AddRecipe("scroll", Scroll);
  AddRecipe("colorful", Colourful);
  AddRecipe("keyfunc_cell", KeyFuncCell);
  AddRecipe("colour_wheel", ColourWheel);
  // A function-key glyph that fills a square of the frame's width, in a light grey not in the
  // theme table.
  AddRecipe("fn", [](cairo_t* cr, const FrameInfo& f) { DrawGlyph(cr, f.detail, 0, 0, f.width, Hex(0xE4E7EC)); });
}

}  // namespace Orvane::Skin
