/*
 * Reads a keyboard layout file and paints the keyboard picture that matches it. ReadKeyboardLayout
 * steps the XmlDocument cursor through device.info, then Keyboard for the image and size, then
 * each key of KeyItems with its rect. DrawKeyboard paints, each layer over the last, the case, the
 * sunken plate around the keys' bounding box, the light strip, the keycaps, and the emblem when
 * there is room.
 */
#include "keyboard_picture.h"

#include <algorithm>
#include <cstdio>
#include <cmath>

#include "files/xml_document.h"
#include "recipes.h"
#include "ui/text.h"

namespace Orvane::Skin {
namespace {

using namespace Theme;

std::string Utf8(const std::u16string& text) { return Velum::Utf16ToUtf8(text); }

// The attribute is parsed as a decimal and truncated to int.
int Number(const XmlDocument& doc, const char16_t* name) {
  return static_cast<int>(Velum::ParseDecimal(doc.GetAttribute(name)));
}

void Keycap(cairo_t* cr, const LayoutKey& key) {
  double x = key.left, y = key.top, w = key.width, h = key.height;
  // The skirt fills the whole key rectangle, so the view's outline frames it.
  FillVertical(cr, x, y, w, h, 5, Hex(0x2E323B), Hex(0x1A1D22));
  StrokeRounded(cr, x, y, w, h, 5, Hex(0x0A0B0D, 0.9));
  // The face is inset 3 at the sides and 2 at the top and ends 5 above the bottom, so the darker
  // skirt shows below it; a 1-unit highlight lines its top edge.
  double fx = x + 3, fy = y + 2, fw = w - 6, fh = h - 7;
  FillVertical(cr, fx, fy, fw, fh, 4, Hex(0x3D424D), Hex(0x323640));
  cairo_rectangle(cr, fx + 3, fy, fw - 6, 1);
  SetColour(cr, Hex(0xFFFFFF, 0.10));
  cairo_fill(cr);
  if (key.name.empty()) return;
  int size = 11;
  std::string font;
  // Tries 11 px down to 8 px and stops at the first size that leaves 2 units on each side; when
  // none fits, the loop ends at size 7 without testing it.
  for (; size > 7; --size) {
    font = "Open Sans Semibold " + std::to_string(size) + "px";
    if (TextWidth(cr, key.name, font) <= fw - 4) break;
  }
  // Rebuilt because a loop that runs out leaves font at 8 px while size is already 7.
  font = "Open Sans Semibold " + std::to_string(size) + "px";
  DrawText(cr, key.name, font, Hex(0xE8EAEE), fx, fy, fw, fh);
}

// Strict comparisons, so a rectangle that only touches a key's edge does not count as overlapping.
bool Overlaps(const KeyboardLayout& layout, double x, double y, double w, double h) {
  for (const LayoutKey& k : layout.keys)
    if (x < k.left + k.width && k.left < x + w && y < k.top + k.height && k.top < y + h) return true;
  return false;
}

}  // namespace

bool ReadKeyboardLayout(const std::string& path, KeyboardLayout& layout, std::string& error) {
  XmlDocument doc;
  // The cursor must enter each element with IntoElement before that element's children can be
  // found.
  if (!doc.LoadFile(Velum::Utf8ToUtf16(path)) || !doc.FindElement(u"device.info")) {
    error = path + ": not a layout file";
    return false;
  }
  doc.IntoElement();
  if (!doc.FindElement(u"Keyboard")) {
    error = path + ": no Keyboard element";
    return false;
  }
  layout.image = Utf8(doc.GetAttribute(u"image"));
  layout.width = Number(doc, u"width");
  layout.height = Number(doc, u"height");
  doc.IntoElement();
  if (doc.FindElement(u"KeyItems")) {
    doc.IntoElement();
    while (doc.FindElement(u"key")) {
      LayoutKey key;
      key.name = Utf8(doc.GetAttribute(u"name"));
      // rect holds left, top, width and height separated by '#', e.g. "10#20#40#40"; anything that
      // yields fewer than four numbers fails the whole read.
      if (std::sscanf(Utf8(doc.GetAttribute(u"rect")).c_str(), "%d#%d#%d#%d", &key.left, &key.top, &key.width,
                      &key.height) != 4) {
        error = path + ": a key without a rect of four numbers";
        return false;
      }
      layout.keys.push_back(key);
    }
  }
  // Checked after reading, so a missing KeyItems element also ends here, as a layout with no keys.
  if (layout.image.empty() || layout.width < 1 || layout.height < 1 || layout.keys.empty()) {
    error = path + ": Keyboard needs image, width, height and keys";
    return false;
  }
  return true;
}

SurfacePtr DrawKeyboard(const KeyboardLayout& layout) {
  SurfacePtr surface = NewSurface(layout.width, layout.height);
  cairo_t* cr = cairo_create(surface.get());
  double w = layout.width, h = layout.height;
  // Case: brushed dark metal with a bevelled rim.
  FillRounded(cr, 2, 5, w - 4, h - 5, 16, Hex(0x000000, 0.45));
  FillVertical(cr, 0, 0, w, h - 3, 16, Hex(0x2A2E36), Hex(0x14161A));
  StrokeRounded(cr, 0, 0, w, h - 3, 16, Hex(0x3E434E));
  cairo_set_line_width(cr, 1);
  // Hairlines every 2 units, but only those at y 5, 9, 13 and so on get any alpha, which gives
  // faint brushing every 4 units; the 0.5 offset centres each 1-wide line on a pixel row.
  for (double y = 3; y < h - 6; y += 2) {
    cairo_move_to(cr, 12, y + 0.5);
    cairo_line_to(cr, w - 12, y + 0.5);
    SetColour(cr, Hex(0xFFFFFF, (static_cast<int>(y) % 4 == 1) ? 0.012 : 0.0));
    cairo_stroke(cr);
  }
  // The plate the keys stand on, sunk below the rim.
  int left = layout.width, top = layout.height, right = 0, bottom = 0;
  for (const LayoutKey& k : layout.keys) {
    left = std::min(left, k.left);
    top = std::min(top, k.top);
    right = std::max(right, k.left + k.width);
    bottom = std::max(bottom, k.top + k.height);
  }
  double px = left - 8, py = top - 8, pw = right - left + 16, ph = bottom - top + 16;
  FillRounded(cr, px, py, pw, ph, 9, Hex(0x0B0C0F));
  StrokeRounded(cr, px, py, pw, ph, 9, Hex(0x000000, 0.8));
  cairo_rectangle(cr, px + 9, py + ph - 1, pw - 18, 1);
  SetColour(cr, Hex(0xFFFFFF, 0.06));
  cairo_fill(cr);
  // A red light strip along the front edge of the case.
  cairo_pattern_t* strip = cairo_pattern_create_linear(0, 0, w, 0);
  cairo_pattern_add_color_stop_rgba(strip, 0, kAccent.r, kAccent.g, kAccent.b, 0);
  cairo_pattern_add_color_stop_rgba(strip, 0.5, kAccent.r, kAccent.g, kAccent.b, 0.85);
  cairo_pattern_add_color_stop_rgba(strip, 1, kAccent.r, kAccent.g, kAccent.b, 0);
  cairo_rectangle(cr, 40, h - 5, w - 80, 2);
  cairo_set_source(cr, strip);
  cairo_fill(cr);
  cairo_pattern_destroy(strip);
  // Keycaps are drawn after the plate and the strip so they sit on top.
  for (const LayoutKey& key : layout.keys) Keycap(cr, key);
  // The emblem and three lock lights, where the layout leaves room top right.
  double lx = right - 150, ly = top;
  if (!Overlaps(layout, lx, ly, 150, 34)) {
    DrawEmblem(cr, lx + 8, ly + 5, 24);
    DrawText(cr, "ORVANE", "Open Sans Semibold 12px", Hex(0xB8BDC7), lx + 38, ly, 60, 34, Align::kLeft, 2);
    for (int i = 0; i < 3; ++i) {
      // Lights centred 112, 125 and 138 from the area's left, each a dark dot with a small
      // highlight half a unit higher.
      FillCircle(cr, lx + 112 + i * 13, ly + 17, 2.5, Hex(0x3A3F49));
      FillCircle(cr, lx + 112 + i * 13, ly + 16.5, 1.2, Hex(0xFFFFFF, 0.15));
    }
  }
  // The context is destroyed and the surface flushed so the returned pixels are complete.
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace Orvane::Skin
