// CTextButton: a push button that is only its title, in a colour per state.
//
// No picture; the title on one line, placed by the control's alignments in
// the width less 6 pixels and 2 pixels lower, moved 1 pixel right and down on
// the pressed frame. The mouse rules are MButton's, without cursor changes.
// UI thread.
#pragma once

#include "ui/controls/m_button.h"

namespace Velum {

class CTextButton : public MButton {
 public:
  CTextButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
              int enabled = 1);

  void SetTextButtonColor(uint32_t normal, uint32_t hover, uint32_t pressed, uint32_t disabled);
  uint32_t GetStateColor(int state) const { return colours_[state >= 0 && state < 4 ? state : 0]; }

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;
  bool SetsHandCursor() const override { return false; }

 private:
  uint32_t colours_[4] = {0xFECCCCCC, 0xFEFEDB00, 0xFEA0A0A0, 0xFE808080};  // ARGB by state
};

}  // namespace Velum
