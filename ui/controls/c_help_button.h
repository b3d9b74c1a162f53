// CHelpButton: a one-frame button whose title is shown as a balloon.
//
// Its picture is stretched over the whole rectangle. While the pointer is
// inside and the title is not empty, the window's balloon shows the title at
// the button's left edge, 25 pixels below its top (type 5, placed to the
// left), and the balloon remembers the button's id; leaving hides the balloon
// only when it is still the button's. The mouse rules are MButton's. UI
// thread.
#pragma once

#include "ui/controls/m_button.h"

namespace Velum {

class CHelpButton : public MButton {
 public:
  CHelpButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
              int enabled = 1);

  int OnControlMouseMove(unsigned flags, CPoint point) override;

 protected:
  int FrameCount() const override { return 1; }
  int GetShownFrame() const override { return 0; }
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  bool SetsHandCursor() const override { return false; }

 private:
  bool showing_ = false;  // the balloon was shown for this button
};

}  // namespace Velum
