// CCheckButton: a check box with its title.
//
// Eight frames: 0 normal, 1 hover, 2 pressed, 3 disabled, and 4 to 7 the
// same while checked. Each frame is the box picture (frame i of an 8-frame
// strip) at the left edge, centred vertically, and the title on one line
// from the picture's width plus 8 pixels, centred vertically, in the text
// colour (0xFE808080 on frames 3 and 7).
//
//   event                        (enabled only)  state             code
//   move inside / outside        not pressed     1 or 5 / 0 or 4   -
//   left press inside                            2 or 6            -
//   left release inside, pressed                 toggled: 1 or 5   2
//   left release outside                         0 or 4            -
//   accelerator, or Space while the keyboard flag is on:
//                                 toggled through SetCheck          7 (0, check)
//
// A press on a checked box also turns the keyboard flag on; SetControlFocus
// sets it to the focus. SetCheck changes nothing while disabled. UI thread.
#pragma once

#include "ui/controls/m_button.h"

namespace Velum {

class CCheckButton : public MButton {
 public:
  static constexpr uint32_t kDisabledTextColour = 0xFE808080;

  CCheckButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
               int enabled = 1);

  // The check after the call; nothing changes while disabled.
  virtual int SetCheck(int check);
  int GetCheck() const { return check_; }
  int IsKeyboardFocus() const { return keyboard_; }

  // ---- MControl ----
  int SetControlFocus(int focus) override;
  void SetControlEnabled(int enabled) override;
  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;
  int OnControlKeyDown(unsigned key, unsigned repeat, unsigned flags) override;

 protected:
  int FrameCount() const override { return 8; }
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  bool SetsHandCursor() const override { return false; }
  // A click inside after a press: a check box toggles.
  virtual void OnClicked();
  // The accelerator or Space: a check box toggles.
  virtual void OnKeyCheck();
  int Resting() const { return check_ ? 4 : 0; }

  int check_ = 0;
  int keyboard_ = 0;       // Space toggles while set
  bool press_inside_ = false;
};

}  // namespace Velum
