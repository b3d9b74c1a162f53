// TextEngine: Pango contexts and layouts for the toolkit's text.
//
// Pango's Cairo font map is per thread, so every thread that measures or draws
// text gets its own contexts here. Adding a private font bumps a process-wide
// generation; each thread rebuilds its font map and contexts the next time it
// asks, so new faces are seen everywhere.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string_view>

#include "ui/font.h"

namespace Velum {

class TextEngine {
 public:
  TextEngine() = delete;

  // This thread's context for measuring (no target surface).
  static PangoContext* Context();
  // Call after private fonts were added to the process's font configuration.
  static void FontsChanged();

  // A new layout (caller unrefs) of `text` in `font` laid out as `format`
  // says inside a box of `width` x `height` pixels (0 = unbounded). With a
  // drawing context the layout is made for drawing on it, else for measuring.
  static PangoLayout* CreateLayout(cairo_t* cr, std::u16string_view text, const Font& font,
                                   const StringFormat& format, double width, double height,
                                   int hint = kTextRenderingClearTypeGridFit);

  // The cairo font options a TextRenderingHint stands for.
  static void ApplyHint(cairo_font_options_t* options, int hint);
};

}  // namespace Velum
