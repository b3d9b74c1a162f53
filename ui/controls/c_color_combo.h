// CColorCombo: a combo-like box that shows a colour instead of a text.
//
// It behaves as a push button: code 1 on a press inside, code 2 on the
// release inside after it; the owner opens whatever picks the colour and
// tells the box with SetAreaColor, and SetIsOpen shows the open look (the
// pressed frame) while that picker is up.
//
//   frame  0 normal, 1 hover, 2 pressed or open, 3 disabled
//
// Each frame is the picture's frame stretched nine-part with the combo box's
// margins (10, and 36 on the right), with the colour filling the box's
// content area (6 pixels in from the left, top and bottom, 30 from the
// right); the disabled frame shows the colour at half strength.
// Thread: the window's thread.
#pragma once

#include <cstdint>

#include "ui/m_control_font.h"

namespace Velum {

class CColorCombo : public MControlFont {
 public:
  static constexpr int kFrames = 4;

  CColorCombo(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);
  ~CColorCombo() override;

  // ARGB; repaints when it changed.
  void SetAreaColor(uint32_t argb);
  uint32_t GetAreaColor() const { return area_colour_; }
  void SetIsOpen(bool open);
  bool IsOpen() const { return open_; }
  int GetState() const { return state_; }
  // The frame a paint shows now.
  int GetShownFrame() const { return open_ ? 2 : state_; }

  // ---- MControl ----
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 private:
  void SetState(int state);
  void DrawFrame(cairo_t* dc, cairo_t* cache, int frame);

  uint32_t area_colour_ = 0xFFFFFFFF;  // ARGB
  bool open_ = false;
  int state_ = 0;
  bool press_inside_ = false;
};

}  // namespace Velum
