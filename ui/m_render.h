// MRender: the drawing helpers every control shares, on Cairo and Pango.
//
// A drawing context is a cairo_t in client (or cache) pixel coordinates. Two
// colour conventions meet here:
//   COLORREF 0x00BBGGRR  key, lighting, list and area colours, the window's
//                        back and border colours (FillSolidRect, DrawTextW);
//   ARGB     0xAARRGGBB  text, pen and fill colours (everything else).
// ToArgb turns the first into the second with a chosen alpha. All helpers are
// static, keep no state, and may run on any thread on contexts it owns.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/bitmap.h"
#include "ui/c_rect.h"
#include "ui/font.h"
#include "ui/host/messages.h"
#include "ui/image.h"
#include "ui/resources.h"

namespace Velum {

// Text format flags of DrawTextW, with the values Windows gives them.
enum DrawTextFormat : unsigned {
  kDtLeft = 0x0000,
  kDtCenter = 0x0001,
  kDtRight = 0x0002,
  kDtVCenter = 0x0004,
  kDtBottom = 0x0008,
  kDtWordBreak = 0x0010,
  kDtSingleLine = 0x0020,
  kDtNoPrefix = 0x0800,
  kDtEndEllipsis = 0x8000,
};

// Raster operations for BitBlt.
enum class RasterOp {
  kCopy,   // the source replaces the destination, alpha included
  kBlend,  // the source is blended over the destination
};

struct SizeF {
  double width = 0;
  double height = 0;
};

class MRender {
 public:
  MRender() = delete;

  // ---- colours ----
  static constexpr uint32_t ToArgb(COLORREF colour, uint8_t alpha = 255) {
    return (static_cast<uint32_t>(alpha) << 24) | ((colour & 0xFF) << 16) | (colour & 0xFF00) |
           ((colour >> 16) & 0xFF);
  }
  static void SetSourceArgb(cairo_t* cr, uint32_t argb);
  // Adds 1 to a colour whose low 24 bits are all zero, so that pure black
  // survives where black means "transparent".
  static void CheckAlphaColor(uint32_t& colour);

  // ---- pictures ----
  static std::shared_ptr<Image> LoadImageFromFile(const std::u16string& path);
  static std::shared_ptr<Image> LoadImageFromIDResource(unsigned id, std::u16string_view type, ResourceModule module);
  // The icon picture of a file; the caller destroys it with DestroyIcon.
  static HICON LoadIconFromFile(const std::u16string& path);
  // A transparent ARGB32 bitmap; *bits (when asked) receives its first pixel
  // row. Rows run top-down, Stride() bytes apart.
  static std::unique_ptr<Bitmap> CreateARGB32Bitmap(cairo_t* dc, int width, int height, unsigned char** bits);
  static std::unique_ptr<Bitmap> CreateCompatibleBitmap(cairo_t* dc, int width, int height);
  // A new context on the bitmap's pixels (the caller destroys it).
  static cairo_t* CreateCompatibleDC(const Bitmap& bitmap);
  static void BitBlt(cairo_t* dst, int x, int y, int width, int height, cairo_surface_t* src, int sx, int sy,
                     RasterOp op = RasterOp::kCopy);
  static void BitBlt(cairo_t* dst, int x, int y, int width, int height, cairo_t* src, int sx, int sy,
                     RasterOp op = RasterOp::kCopy);
  // Writes the picture as a PNG file; false when it cannot.
  static bool SaveBitmapToFile(cairo_surface_t* surface, const std::u16string& file);
  static bool SaveBitmapToFile(const Bitmap& bitmap, const std::u16string& file);

  // ---- fills and outlines ----
  // Opaque fill with a COLORREF.
  static void FillSolidRect(cairo_t* dc, const CRect& rect, COLORREF colour);
  // Fill with an ARGB colour; nothing when its alpha is 0.
  static void DrawColor(cairo_t* dc, const CRect& rect, uint32_t argb);
  static void DrawGradient(cairo_t* dc, const CRect& rect, uint32_t from, uint32_t to, bool vertical);
  static void DrawRectangle(cairo_t* dc, const CRect& rect, uint32_t argb, double pen_width = 1.0);
  static void DrawLine(cairo_t* dc, double x1, double y1, double x2, double y2, uint32_t argb,
                       double pen_width = 1.0);
  // Rounded rectangle whose corner ellipse is width / divisor wide and
  // height / divisor high (both the smaller when their halves differ by more
  // than 10): filled first when `fill`, then outlined.
  static void DrawRoundRectange(cairo_t* g, double x, double y, double width, double height, double divisor,
                                uint32_t pen, double pen_width, bool fill, uint32_t fill_colour);
  // The filled short form.
  static void DrawRoundRectange(cairo_t* g, double x, double y, double width, double height, double divisor,
                                uint32_t fill_colour);

  // ---- image frames ----
  // The source area scaled onto the destination.
  static void DrawImage(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                        int frame = 0);
  static void DrawImage(cairo_t* g, cairo_surface_t* image, const CRect& dst, int sx, int sy, int sw, int sh);
  // Nine-part drawing of a source area: corner squares of `corner` pixels
  // unscaled, edges stretched along one axis, the centre both ways.
  static void DrawImageFrame(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                             int corner);
  static void DrawImageFrameMID(cairo_t* g, const Image* image, const CRect& dst, int sx, int sy, int sw, int sh,
                                int left, int top, int right, int bottom);
  static void DrawImageFrameMID(cairo_t* g, cairo_surface_t* image, const CRect& dst, int sx, int sy, int sw,
                                int sh, int left, int top, int right, int bottom);

  // ---- transitions ----
  // Copies src_rect of src onto dst_rect of dst row by row, each row blended
  // with a constant alpha running linearly from 255 - a% at the top to
  // 255 - b% at the bottom; a = b = 0 is a plain copy. Returns the last alpha.
  static int DrawVerticalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dst_rect,
                                    const CRect& src_rect, int a, int b);
  static int DrawVerticalTransition(cairo_t* dst, cairo_t* src, const CRect& dst_rect, const CRect& src_rect,
                                    int a, int b);
  // The same column by column, a at the left and b at the right.
  static int DrawHorizontalTransition(cairo_t* dst, cairo_surface_t* src, const CRect& dst_rect,
                                      const CRect& src_rect, int a, int b);
  static int DrawHorizontalTransition(cairo_t* dst, cairo_t* src, const CRect& dst_rect, const CRect& src_rect,
                                      int a, int b);
  // Copies the size x size square at the bottom right of `rect` from src to
  // dst with an alpha that falls from 255 at the corner to 0 at `size`
  // pixels from it.
  static void DrawRightBottomTransition(cairo_t* dst, cairo_surface_t* src, const CRect& rect, int size);

  // ---- text ----
  // GDI-style text in a COLORREF colour with DrawTextFormat flags; a null or
  // empty text draws nothing.
  static void DrawTextW(cairo_t* dc, const CRect& rect, const char16_t* text, COLORREF colour, const Font& font,
                        unsigned format);
  // Text in an ARGB colour inside a box, placed as the format says.
  static void DrawString(cairo_t* g, std::u16string_view text, const Font& font, double x, double y, double width,
                         double height, const StringFormat& format, uint32_t argb,
                         int hint = kTextRenderingClearTypeGridFit);
  static void DrawString(cairo_t* g, std::u16string_view text, const Font& font, const CRect& rect,
                         const StringFormat& format, uint32_t argb, int hint = kTextRenderingClearTypeGridFit);
  // Width (rounded up) and height of the laid-out text; the height is the
  // font height plus 1, or plus 4 when the font height has a fraction.
  static SizeF GetTextBounds(const Font& font, const StringFormat& format, std::u16string_view text);
  // The same wrapped at `width` pixels, with 2 more pixels of height for the
  // wrapped lines' spacing.
  static SizeF GetTextBounds(const Font& font, const StringFormat& format, std::u16string_view text, double width);

  // ---- placement ----
  // Offset of an item inside a box: hAlign 1 centres, 2 right-aligns, else 0;
  // vAlign 4 centres, 8 bottom-aligns, else 0.
  static CPoint GetOriginPoint(int width, int height, int item_width, int item_height, unsigned h_align,
                               unsigned v_align);
  // The same inside a rectangle, in the rectangle's coordinates, 2 pixels lower.
  static CPoint GetOriginPoint(const CRect& rect, int item_width, int item_height, unsigned h_align,
                               unsigned v_align);
};

}  // namespace Velum
