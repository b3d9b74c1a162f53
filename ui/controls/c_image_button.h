// CImageButton: a push button drawn from its picture strip at natural size,
// with an optional icon and an optional balloon.
//
// Each frame is its picture frame at the frame's top left, plus the first
// frame of the icon at x = (width - icon width) / 2 + 2, y = (height - icon
// height) / 2 - 4; no title is drawn. With a balloon mode other than 0 and a
// title, entering the hover state shows the window's balloon with the title,
// anchored at the vertical centre of the right edge (mode 1) or the left edge
// (mode 2), and leaving it hides the balloon. UI thread.
#pragma once

#include "ui/controls/m_air_bladder.h"
#include "ui/controls/m_button.h"

namespace Velum {

class CImageButton : public MButton {
 public:
  CImageButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
               int enabled = 1);

  // 0 (the default): no balloon.
  void SetAlrBladderMode(AIRBLADDER_MODE mode) { balloon_mode_ = mode; }
  int GetAlrBladderMode() const { return balloon_mode_; }

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  void OnStateChanged(int old_state, int new_state) override;

 private:
  int balloon_mode_ = 0;
};

}  // namespace Velum
