/*
 * Builds Pango layouts for measuring and drawing UTF-16 text, keeping one measuring context and
 * one drawing context per thread. FontsChanged bumps a global generation counter. On its next
 * Refresh, each thread's ThreadText then drops its contexts and the thread's default font map, so
 * faces added later become visible. CreateLayout picks the measuring context, or, given a cairo
 * context, the drawing one set up with the requested hint. It then applies the font, decorations,
 * alignment, width, wrapping and ellipsis from the format.
 */
#include "ui/text_engine.h"

#include <pango/pangocairo.h>

#include <atomic>

#include "ui/text.h"

namespace Velum {

namespace {

std::atomic<unsigned> g_font_generation{0};

// Per-thread Pango state, rebuilt when the font generation moves on.
struct ThreadText {
  // ~0u marks the never-built state, so the first Refresh builds contexts without resetting the
  // font map.
  unsigned generation = ~0u;
  PangoContext* measure = nullptr;
  PangoContext* draw = nullptr;

  ~ThreadText() { Drop(); }
  void Drop() {
    if (measure != nullptr) g_object_unref(measure);
    if (draw != nullptr) g_object_unref(draw);
    measure = draw = nullptr;
  }
  void Refresh() {
    // The acquire load pairs with the fetch_add in FontsChanged.
    unsigned now = g_font_generation.load(std::memory_order_acquire);
    if (now == generation && measure != nullptr) return;
    if (generation != ~0u) {
      Drop();
      // A fresh font map sees the faces added since the old one was built.
      pango_cairo_font_map_set_default(nullptr);
    }
    generation = now;
    PangoFontMap* map = pango_cairo_font_map_get_default();
    measure = pango_font_map_create_context(map);
    draw = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    // Only the measuring context gets fixed options here; CreateLayout sets the drawing context's
    // options on every call.
    TextEngine::ApplyHint(options, kTextRenderingClearTypeGridFit);
    pango_cairo_context_set_font_options(measure, options);
    cairo_font_options_destroy(options);
  }
};

// thread_local, so ~ThreadText unrefs each thread's contexts when that thread ends.
thread_local ThreadText t_text;

}  // namespace

PangoContext* TextEngine::Context() {
  t_text.Refresh();
  // The pointer belongs to this thread's ThreadText; a Refresh after FontsChanged replaces and
  // unrefs it, so callers should not keep it across that.
  return t_text.measure;
}

// Only bumps the counter; each thread rebuilds lazily the next time it asks.
void TextEngine::FontsChanged() { g_font_generation.fetch_add(1, std::memory_order_acq_rel); }

void TextEngine::ApplyHint(cairo_font_options_t* options, int hint) {
  switch (hint) {
    case kTextRenderingSingleBitPerPixelGridFit:
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
      break;
    case kTextRenderingSingleBitPerPixel:
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      break;
    case kTextRenderingAntiAlias:
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
      break;
    default:
      // Grid-fitted anti-aliasing; sub-pixel colour fringes mean nothing on an
      // ARGB surface that is blended later, so grey coverage stands in for it.
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
      break;
  }
  // Applied whatever the hint, so metrics are hinted for measuring and drawing alike.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
}

PangoLayout* TextEngine::CreateLayout(cairo_t* cr, std::u16string_view text, const Font& font,
                                      const StringFormat& format, double width, double height, int hint) {
  t_text.Refresh();
  PangoContext* context = t_text.measure;
  if (cr != nullptr) {
    // The drawing context is shared by all layouts on this thread, so its options are reset on
    // every call. pango_cairo_update_context then matches the context to cr's transformation and
    // target.
    context = t_text.draw;
    cairo_font_options_t* options = cairo_font_options_create();
    ApplyHint(options, hint);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_update_context(cr, context);
  }
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, font.Description());
  std::string utf8 = Utf16ToUtf8(text);
  // Pango takes UTF-8, and the length passed is the byte count of the converted text.
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  if (font.Underline() || font.Strikeout()) {
    PangoAttrList* attrs = pango_attr_list_new();
    if (font.Underline()) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (font.Strikeout()) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // An align of 1 centres and 2 right-aligns; any other value aligns left.
  switch (format.align) {
    case 1:
      pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
      break;
    case 2:
      pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
      break;
    default:
      pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
      break;
  }
  if (width > 0) {
    // Pango widths are in Pango units: a 100 px box becomes 100 * PANGO_SCALE = 102400.
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    if (format.end_ellipsis) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    if (!format.no_wrap) {
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else if (!format.end_ellipsis) {
      // A single line wider than the box is clipped, not wrapped: lay it out
      // unbounded and let the caller's alignment place it.
      pango_layout_set_width(layout, -1);
    }
  }
  // The height limit is set only when text both wraps and ellipsises; Pango then keeps the lines
  // within the box and ellipsises the last one. Non-wrapping text is ellipsised by its width
  // alone.
  if (height > 0 && !format.no_wrap && format.end_ellipsis) {
    pango_layout_set_height(layout, static_cast<int>(height * PANGO_SCALE));
  }
  return layout;
}

}  // namespace Velum
