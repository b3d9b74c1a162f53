/*
 * Draws named line icons with cairo. Glyphs holds a table from each name to a drawing function
 * written in 24 x 24 units. DrawGlyph looks up a name, sets the transform, stroke style and
 * colour, and runs the function inside save and restore, so settings a glyph changes, such as line
 * width, end with that glyph. Each helper builds one path and strokes or fills it at once, so no
 * helper leaves a path behind for the next.
 */
#include "glyphs.h"

#include <cmath>
#include <functional>
#include <map>

namespace Orvane::Skin {
namespace {

// Every glyph draws in a 24 x 24 box with the current source colour; strokes are
// 2 units wide with round ends, so icons keep one weight at every size.
using Glyph = std::function<void(cairo_t*)>;

void Line(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

// Joins the points in order; close adds the segment back to the first point so that corner also
// gets the round join, as in the edit pencil.
void Polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points, bool close = false) {
  bool first = true;
  for (auto [x, y] : points) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  if (close) cairo_close_path(cr);
  cairo_stroke(cr);
}

// Always closed and filled, for solid shapes such as arrowheads and play triangles.
void Filled(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (auto [x, y] : points) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

// new_sub_path stops cairo_arc from joining the circle to any current point with a straight line.
void Circle(cairo_t* cr, double cx, double cy, double r, bool fill = false) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  if (fill) cairo_fill(cr);
  else cairo_stroke(cr);
}

// The path comes from RoundedRect with corner radius r; this helper only strokes or fills it.
void Box(cairo_t* cr, double x, double y, double w, double h, double r, bool fill = false) {
  RoundedRect(cr, x, y, w, h, r);
  if (fill) cairo_fill(cr);
  else cairo_stroke(cr);
}

// Filled speaker body spanning x 3 to 12, which leaves x 15 to 21 for the sign each volume glyph
// adds.
void Speaker(cairo_t* cr) {
  cairo_move_to(cr, 3, 9);
  cairo_line_to(cr, 7, 9);
  cairo_line_to(cr, 12, 4.5);
  cairo_line_to(cr, 12, 19.5);
  cairo_line_to(cr, 7, 15);
  cairo_line_to(cr, 3, 15);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// Degrees are converted to radians; cairo measures from the positive x axis toward positive y, so
// angles run clockwise on this y-down grid.
void Arc(cairo_t* cr, double cx, double cy, double r, double from_degrees, double to_degrees) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, from_degrees * M_PI / 180, to_degrees * M_PI / 180);
  cairo_stroke(cr);
}

// Eight 4 x 4 teeth, each spanning radius 6.5 to 10.5 above the centre and rotated in 45-degree
// steps; save and restore stop each rotation from adding to the last.
void Gear(cairo_t* cr) {
  const int teeth = 8;
  for (int i = 0; i < teeth; ++i) {
    double a = i * 2 * M_PI / teeth;
    cairo_save(cr);
    cairo_translate(cr, 12, 12);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, -2, -10.5, 4, 4);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // The 2.6-wide ring at radius 6.2 covers radius 4.9 to 7.5, so it overlaps the teeth's inner
  // ends at 6.5 and joins them into one gear; width goes back to 2 for the hub.
  cairo_set_line_width(cr, 2.6);
  Circle(cr, 12, 12, 6.2);
  cairo_set_line_width(cr, 2);
  Circle(cr, 12, 12, 2.2);
}

// Built once on first call and shared after that; its keys are the only names DrawGlyph accepts.
const std::map<std::string, Glyph>& Glyphs() {
  static const std::map<std::string, Glyph> glyphs = {
      {"close", [](cairo_t* cr) { Line(cr, 6, 6, 18, 18); Line(cr, 18, 6, 6, 18); }},
      {"min", [](cairo_t* cr) { Line(cr, 6, 16, 18, 16); }},
      {"website",
       [](cairo_t* cr) {
         Circle(cr, 12, 12, 8.5);
         cairo_save(cr);
         cairo_translate(cr, 12, 12);
         // Scaling x by 0.42 turns the circle into a meridian ellipse about 3.6 units from the
         // centre on each side; the scale also narrows the stroke at the ellipse's sides.
         cairo_scale(cr, 0.42, 1);
         Circle(cr, 0, 0, 8.5);
         cairo_restore(cr);
         Line(cr, 3.5, 12, 20.5, 12);
         Line(cr, 5, 7.5, 19, 7.5);
         Line(cr, 5, 16.5, 19, 16.5);
       }},
      {"home",
       [](cairo_t* cr) {
         Polyline(cr, {{3, 11.5}, {12, 4}, {21, 11.5}});
         Polyline(cr, {{6, 10}, {6, 20}, {18, 20}, {18, 10}});
         Box(cr, 10, 14, 4, 6, 0.5);
       }},
      {"customkey",
       [](cairo_t* cr) {
         Box(cr, 2.5, 6.5, 19, 11, 2);
         // The rectangles build up in one path and are filled together; the second row is shifted
         // 1.5 units so the keys stagger.
         for (int i = 0; i < 5; ++i) cairo_rectangle(cr, 5 + i * 3, 9, 2, 2);
         cairo_fill(cr);
         for (int i = 0; i < 4; ++i) cairo_rectangle(cr, 6.5 + i * 3, 12, 2, 2);
         cairo_fill(cr);
         Line(cr, 8, 15.5, 16, 15.5);
       }},
      {"macro",
       [](cairo_t* cr) {
         Line(cr, 3, 6, 14, 6);
         Line(cr, 3, 11, 14, 11);
         Line(cr, 3, 16, 10, 16);
         Filled(cr, {{14, 13}, {21.5, 17.5}, {14, 22}});
       }},
      {"light",
       [](cairo_t* cr) {
         Circle(cr, 12, 12, 4.2);
         // Eight rays every 45 degrees, from radius 7.2 to 10, clear of the 4.2 circle.
         for (int i = 0; i < 8; ++i) {
           double a = i * M_PI / 4;
           Line(cr, 12 + std::cos(a) * 7.2, 12 + std::sin(a) * 7.2, 12 + std::cos(a) * 10, 12 + std::sin(a) * 10);
         }
       }},
      {"config", [](cairo_t* cr) { Gear(cr); }},
      {"usb",
       [](cairo_t* cr) {
         Line(cr, 12, 4, 12, 20);
         Filled(cr, {{12, 1.5}, {15, 5.5}, {9, 5.5}});
         Polyline(cr, {{12, 16}, {7, 12.5}, {7, 9.5}});
         Polyline(cr, {{12, 14}, {17, 10.5}, {17, 8.5}});
         // A filled dot and a square end the two branches.
         Circle(cr, 7, 8.5, 1.6, true);
         cairo_rectangle(cr, 15.5, 6, 3, 3);
         cairo_fill(cr);
         Circle(cr, 12, 20, 2, true);
       }},
      {"charge", [](cairo_t* cr) { Filled(cr, {{14, 1}, {4, 13.5}, {11, 13.5}, {9, 23}, {20, 9.5}, {13, 9.5}}); }},
      {"add", [](cairo_t* cr) { Line(cr, 12, 5, 12, 19); Line(cr, 5, 12, 19, 12); }},
      {"delete",
       [](cairo_t* cr) {
         Line(cr, 4, 6.5, 20, 6.5);
         Polyline(cr, {{9, 6.5}, {9.5, 3.5}, {14.5, 3.5}, {15, 6.5}});
         Polyline(cr, {{6, 6.5}, {7, 20.5}, {17, 20.5}, {18, 6.5}});
         Line(cr, 10, 10, 10, 17);
         Line(cr, 14, 10, 14, 17);
       }},
      {"edit",
       [](cairo_t* cr) {
         // Closed outline of the pencil, from the tip at (4, 20) around the shaft; the next line
         // draws the band across it.
         Polyline(cr, {{4, 20}, {4.8, 15.5}, {15.5, 4.8}, {19.2, 8.5}, {8.5, 19.2}}, true);
         Line(cr, 13, 7.3, 16.7, 11);
       }},
      {"import",
       [](cairo_t* cr) {
         Polyline(cr, {{4, 14}, {4, 20}, {20, 20}, {20, 14}});
         Line(cr, 12, 3.5, 12, 14.5);
         Polyline(cr, {{7.5, 10}, {12, 14.5}, {16.5, 10}});
       }},
      {"export",
       [](cairo_t* cr) {
         Polyline(cr, {{4, 14}, {4, 20}, {20, 20}, {20, 14}});
         Line(cr, 12, 15, 12, 4);
         Polyline(cr, {{7.5, 8.5}, {12, 4}, {16.5, 8.5}});
       }},
      {"time",
       [](cairo_t* cr) {
         Circle(cr, 12, 12.5, 8.5);
         Polyline(cr, {{12, 7.5}, {12, 12.5}, {15.5, 14.5}});
       }},
      {"up", [](cairo_t* cr) { Polyline(cr, {{6, 14.5}, {12, 8.5}, {18, 14.5}}); }},
      {"down", [](cairo_t* cr) { Polyline(cr, {{6, 9.5}, {12, 15.5}, {18, 9.5}}); }},
      {"left", [](cairo_t* cr) { Polyline(cr, {{14.5, 6}, {8.5, 12}, {14.5, 18}}); }},
      {"right", [](cairo_t* cr) { Polyline(cr, {{9.5, 6}, {15.5, 12}, {9.5, 18}}); }},
      {"pc",
       [](cairo_t* cr) {
         Box(cr, 3, 4, 18, 12.5, 1.5);
         Line(cr, 12, 16.5, 12, 20);
         Line(cr, 7.5, 20, 16.5, 20);
       }},
      {"calculator",
       [](cairo_t* cr) {
         Box(cr, 5, 2.5, 14, 19, 2);
         Box(cr, 8, 5.5, 8, 3.5, 0.5, true);
         for (int row = 0; row < 3; ++row)
           for (int col = 0; col < 3; ++col) cairo_rectangle(cr, 7.8 + col * 3.2, 11 + row * 3.2, 2, 2);
         cairo_fill(cr);
       }},
      {"email",
       [](cairo_t* cr) {
         Box(cr, 3, 5.5, 18, 13, 1.5);
         Polyline(cr, {{3.5, 6.5}, {12, 13}, {20.5, 6.5}});
       }},
      {"media",
       [](cairo_t* cr) {
         Polyline(cr, {{9, 17.5}, {9, 5}, {19, 3}, {19, 15.5}});
         Circle(cr, 6.5, 17.5, 2.6, true);
         Circle(cr, 16.5, 15.5, 2.6, true);
       }},
      {"playpause",
       [](cairo_t* cr) {
         Filled(cr, {{3, 5}, {12, 12}, {3, 19}});
         cairo_rectangle(cr, 14, 5, 2.6, 14);
         cairo_rectangle(cr, 18.4, 5, 2.6, 14);
         cairo_fill(cr);
       }},
      {"stop", [](cairo_t* cr) { Box(cr, 6, 6, 12, 12, 1.5, true); }},
      {"previous",
       [](cairo_t* cr) {
         cairo_rectangle(cr, 4.5, 5.5, 2.6, 13);
         cairo_fill(cr);
         Filled(cr, {{19.5, 5.5}, {8.5, 12}, {19.5, 18.5}});
       }},
      {"next",
       [](cairo_t* cr) {
         cairo_rectangle(cr, 16.9, 5.5, 2.6, 13);
         cairo_fill(cr);
         Filled(cr, {{4.5, 5.5}, {15.5, 12}, {4.5, 18.5}});
       }},
      {"volume_down", [](cairo_t* cr) { Speaker(cr); Line(cr, 15.5, 12, 21, 12); }},
      {"volume_up",
       [](cairo_t* cr) {
         Speaker(cr);
         Line(cr, 15.5, 12, 21.5, 12);
         Line(cr, 18.5, 9, 18.5, 15);
       }},
      {"mute",
       [](cairo_t* cr) {
         Speaker(cr);
         Line(cr, 15.5, 9, 21, 14.5);
         Line(cr, 21, 9, 15.5, 14.5);
       }},
      {"refresh",
       [](cairo_t* cr) {
         // The arc from -60 to 230 degrees leaves a 70-degree gap across the top; its -60 end near
         // (15.75, 5.5) lies under the arrowhead drawn next.
         Arc(cr, 12, 12, 7.5, -60, 230);
         Filled(cr, {{16.5, 2.5}, {19.5, 8.6}, {13, 8.8}});
       }},
      {"web_stop",
       [](cairo_t* cr) {
         Circle(cr, 12, 12, 8.5);
         Line(cr, 8.8, 8.8, 15.2, 15.2);
         Line(cr, 15.2, 8.8, 8.8, 15.2);
       }},
      {"back", [](cairo_t* cr) { Line(cr, 5, 12, 19.5, 12); Polyline(cr, {{10.5, 6.5}, {5, 12}, {10.5, 17.5}}); }},
      {"forward", [](cairo_t* cr) { Line(cr, 4.5, 12, 19, 12); Polyline(cr, {{13.5, 6.5}, {19, 12}, {13.5, 17.5}}); }},
      {"favorites",
       [](cairo_t* cr) {
         bool first = true;
         for (int i = 0; i < 10; ++i) {
           // Ten points 36 degrees apart, starting straight up, alternate between radius 9.5 for
           // tips and 4 for inner corners; a centre y of 12.8 places the star, from 3.3 to about
           // 20.5, in the middle of the box.
           double a = -M_PI / 2 + i * M_PI / 5;
           double r = (i % 2 == 0) ? 9.5 : 4;
           double x = 12 + std::cos(a) * r, y = 12.8 + std::sin(a) * r;
           if (first) cairo_move_to(cr, x, y);
           else cairo_line_to(cr, x, y);
           first = false;
         }
         cairo_close_path(cr);
         cairo_stroke(cr);
       }},
      {"search",
       [](cairo_t* cr) {
         Circle(cr, 10, 10, 6);
         // The thicker handle width lasts until DrawGlyph restores the state.
         cairo_set_line_width(cr, 2.6);
         Line(cr, 14.5, 14.5, 20, 20);
       }},
  };
  return glyphs;
}

}  // namespace

// x, y is the top-left corner of the box and size is its side, in the caller's units; e.g. size 48
// scales by 2, so strokes come out 4 wide. An unknown name returns false before cr is changed.
bool DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, Rgba colour) {
  auto it = Glyphs().find(name);
  if (it == Glyphs().end()) return false;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 24.0, size / 24.0);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, colour);
  it->second(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace Orvane::Skin
