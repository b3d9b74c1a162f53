/*
 * Holds a typeface name, a pixel size and style bits, together with a Pango description built from
 * them. Build fills the description once at construction, copies duplicate it, and GetHeight asks
 * the shared text context for the font's metrics.
 */
#include "ui/font.h"

#include "ui/text.h"
#include "ui/text_engine.h"

namespace Velum {

Font::Font(std::u16string_view family, double pixels, int style)
    : family_(Utf16ToUtf8(family)), pixels_(pixels), style_(style) {
  Build();
}

Font::Font(const FontFamily& family, double pixels, int style)
    : family_(family.Name()), pixels_(pixels), style_(style) {
  Build();
}

Font::~Font() {
  if (desc_ != nullptr) pango_font_description_free(desc_);
}

Font::Font(const Font& other) : family_(other.family_), pixels_(other.pixels_), style_(other.style_) {
  desc_ = pango_font_description_copy(other.desc_);
}

Font& Font::operator=(const Font& other) {
  if (this != &other) {
    if (desc_ != nullptr) pango_font_description_free(desc_);
    family_ = other.family_;
    pixels_ = other.pixels_;
    style_ = other.style_;
    desc_ = pango_font_description_copy(other.desc_);
  }
  return *this;
}

void Font::Build() {
  desc_ = pango_font_description_new();
  pango_font_description_set_family(desc_, family_.c_str());
  // Pango sizes are in units of 1/PANGO_SCALE, so 14 pixels is set as 14*1024.
  pango_font_description_set_absolute_size(desc_, pixels_ * PANGO_SCALE);
  // Only weight and slant go into the description; callers read underline and strike-out through
  // Underline() and Strikeout().
  pango_font_description_set_weight(desc_, (style_ & kFontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc_, (style_ & kFontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
}

double Font::GetHeight() const {
  PangoContext* context = TextEngine::Context();
  PangoFontMetrics* metrics = pango_context_get_metrics(context, desc_, nullptr);
  // Without metrics, the em size stands in for the line height.
  if (metrics == nullptr) return pixels_;
  // For example, an ascent of 13312 and a descent of 3072 units give 16384/1024 = 16 pixels.
  double height = static_cast<double>(pango_font_metrics_get_ascent(metrics) +
                                      pango_font_metrics_get_descent(metrics)) /
                  PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  return height;
}

}  // namespace Velum
