// CArea: a background area (created with CreateArea, drawn before the
// controls).
//
// It fills its rectangle with its colour (a COLORREF, made opaque). When the
// start or end transparency (percent) is not 0, the colour is blended over
// the window background with a vertical (direction 1) or horizontal
// (direction 0) fade from the start to the end value; otherwise, with the
// frame on, a 1-pixel frame in the frame colour surrounds the fill. UI
// thread.
#pragma once

#include <cstdint>

#include "ui/m_control.h"

namespace Velum {

class CArea : public MControl {
 public:
  CArea(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);

  void DrawControl(cairo_t* dc, const CRect& clip) override;

  void SetTransparent(int start_percent, int end_percent, COLORREF colour);
  // The third argument is not used.
  void SetFrame(int on, uint32_t colour, int unused = 0);
  void SetBlendDirection(int vertical);
  int GetBlendDirection() const { return vertical_; }
  COLORREF GetColor() const { return colour_; }
  int GetStartTransparent() const { return start_; }
  int GetEndTransparent() const { return end_; }

  // The fill of steps without a fade: the frame colour round the colour.
  static void FillFramed(cairo_t* dc, const CRect& rect, COLORREF colour, int frame, uint32_t frame_colour);

 private:
  int vertical_ = 1;                // 1 vertical fade, 0 horizontal
  int start_ = 80;                  // percent
  int end_ = 80;                    // percent
  COLORREF colour_ = 0xFFFFFF;
  int frame_ = 0;
  uint32_t frame_colour_ = 0xFF050505;  // ARGB
};

}  // namespace Velum
