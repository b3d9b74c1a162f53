// CColorButton: a swatch of one colour (or a picture) that is one of a group.
//
// Frames (4, shown: 2 while checked, else the state): with the visible
// border, 0xEBEBEB over the frame, 0x050505 inset 1 and the colour inset 3;
// without it, the picture stretched over the frame when there is one, else
// the colour inset 2, then a 2-pixel rectangle inset 1 in 0xFFF5F5F5 on the
// hover and pressed frames and in 0xFF808080 on the disabled frame. A press
// inside checks it and resets its group (members that are hidden or disabled
// are skipped) before code 1; the release inside sends code 2. The colour is
// a COLORREF. Class name "ColorButton". UI thread.
#pragma once

#include <string>

#include "ui/controls/m_button.h"
#include "ui/controls/state_frames.h"

namespace Velum {

class CColorButton : public MButton, public GroupMember {
 public:
  CColorButton(MObject* parent, unsigned id, CRect rect, int visible = 1, int enabled = 1);

  const char16_t* GetClassNameW() override { return u"ColorButton"; }
  int GetShownFrame() const override { return check_ ? 2 : state_; }

  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return colour_; }
  // Ignored while disabled; a change resets the group.
  int SetCheck(int check);
  int GetCheck() const { return check_; }
  void SetControlCheck(int check);
  int ResetGroupCheck();
  void SetGroupName(const std::u16string& name) { group_ = name; }
  const std::u16string& GetGroupName() const override { return group_; }
  void ClearGroupCheck() override;
  void SetVisibleBorder(bool visible);

  int OnControlLButtonDown(unsigned flags, CPoint point) override;

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;

 private:
  COLORREF colour_ = 0xFFFFFF;
  int check_ = 0;
  bool border_ = false;
  std::u16string group_;
};

}  // namespace Velum
