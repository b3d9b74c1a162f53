// MPalette: a hue strip to pick a fully saturated colour from.
//
// The strip (pallet height pixels, from the top) runs through the hues from
// red at the left edge back to red at the right; the thumb (a picture, or a
// small marker without one) stands below the selected hue. A press or a drag
// anywhere over the control picks the hue under the pointer and, when the
// colour changed, reports code 27 (colour, 0), the colour a COLORREF.
// UI thread.
#pragma once

#include <string>

#include "ui/host/messages.h"
#include "ui/image_cache.h"
#include "ui/m_control_font.h"

namespace Velum {

class MPalette : public MControlFont {
 public:
  MPalette(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~MPalette() override;

  COLORREF GetSelectColor() const { return colour_; }
  // Moves the thumb to the colour's hue; repaints when it changed (no report).
  void SetSelectColor(COLORREF colour);
  // One-frame thumb picture from the image cache; 1 on success.
  int SetThumbImage(const std::u16string& file);
  void SetPalletHeight(int height);
  int GetPalletHeight() const { return pallet_height_; }
  // The thumb's centre, in client x.
  int GetThumbX() const;

  // The fully saturated colour of a hue in degrees, and a colour's hue.
  static COLORREF HueColour(double degrees);
  static double HueOf(COLORREF colour);

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  void PickAt(int x);

  COLORREF colour_ = 0x0000FF;   // red
  double hue_ = 0;               // degrees of the thumb
  int pallet_height_ = 12;       // pixels of the strip
  ImgResInfo* thumb_ = nullptr;  // owned by the image cache
  bool dragging_ = false;
};

}  // namespace Velum
