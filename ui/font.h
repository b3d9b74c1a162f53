// Font, FontFamily and StringFormat: the toolkit's text vocabulary on Pango.
//
// A Font is a typeface at a pixel size with style bits (1 bold, 2 italic,
// 4 underline, 8 strike-out). A FontFamily names a typeface that exists, either
// installed or added privately (see FontRegistry). A StringFormat says how text
// sits in its box. Values; any thread.
#pragma once

#include <pango/pango.h>

#include <string>
#include <string_view>

namespace Velum {

enum FontStyle : int {
  kFontStyleRegular = 0,
  kFontStyleBold = 1,
  kFontStyleItalic = 2,
  kFontStyleUnderline = 4,
  kFontStyleStrikeout = 8,
};

// Text rendering hints, numbered as the controls store them.
enum TextRenderingHint : int {
  kTextRenderingSystemDefault = 0,
  kTextRenderingSingleBitPerPixelGridFit = 1,
  kTextRenderingSingleBitPerPixel = 2,
  kTextRenderingAntiAliasGridFit = 3,
  kTextRenderingAntiAlias = 4,
  kTextRenderingClearTypeGridFit = 5,
};

class FontFamily {
 public:
  FontFamily() = default;
  explicit FontFamily(std::string name) : name_(std::move(name)) {}
  // The family name Pango is given (UTF-8).
  const std::string& Name() const { return name_; }
  bool IsValid() const { return !name_.empty(); }

 private:
  std::string name_;  // UTF-8 family name; empty = none
};

class Font {
 public:
  Font(std::u16string_view family, double pixels, int style = kFontStyleRegular);
  Font(const FontFamily& family, double pixels, int style = kFontStyleRegular);
  ~Font();
  Font(const Font& other);
  Font& operator=(const Font& other);

  const PangoFontDescription* Description() const { return desc_; }
  const std::string& Family() const { return family_; }
  double Pixels() const { return pixels_; }
  int Style() const { return style_; }
  bool Underline() const { return (style_ & kFontStyleUnderline) != 0; }
  bool Strikeout() const { return (style_ & kFontStyleStrikeout) != 0; }
  // Line spacing in pixels (ascent plus descent); may have a fraction.
  double GetHeight() const;

 private:
  void Build();

  std::string family_;                   // UTF-8
  double pixels_ = 14.0;                 // em size in pixels
  int style_ = kFontStyleRegular;        // FontStyle bits
  PangoFontDescription* desc_ = nullptr;  // owned
};

struct StringFormat {
  unsigned align = 0;       // 0 near (left), 1 centre, 2 far (right)
  unsigned line_align = 0;  // 0 near (top), 1 centre, 2 far (bottom)
  bool no_wrap = false;     // single line
  bool measure_trailing_spaces = false;
  bool end_ellipsis = false;

  // The shared formats: centred both ways; single-line items also keep
  // trailing spaces and never wrap.
  static StringFormat Centered() { return {1, 1, false, false, false}; }
  static StringFormat SingleLine() { return {1, 1, true, true, false}; }
};

}  // namespace Velum
