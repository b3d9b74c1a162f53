// DPIControl: one stage of a mouse's DPI row: a check box (child id 30), the
// DPI value and a colour button (child id 31), in a panel.
//
// Both children are made when the control is attached to a window, from
// "btn_checkbox.png" (8 frames, for the check box and the colour button alike),
// and start checked. Their notifications go on to the control's owner with
// the control's own id, the child's code and wParam, and lParam 1 (check
// box) or 2 (colour button). The control's own check marks the selected
// stage of its group (class name "DPIControl", group name "DPIControl" by
// default); ResetGroupCheck unchecks the other stages of the group. UI thread.
#pragma once

#include <string>

#include "ui/controls/m_panel.h"
#include "ui/controls/state_frames.h"
#include "ui/host/messages.h"

namespace Velum {

class CCheckButton;
class CColorButton;

class DPIControl : public MPanel, public GroupMember {
 public:
  static constexpr unsigned kCheckId = 30;
  static constexpr unsigned kColorId = 31;
  static constexpr int kChildSize = 18;  // pixels, both children are square

  DPIControl(MObject* parent, unsigned id, CRect rect, int visible = 1);
  ~DPIControl() override;

  const char16_t* GetClassNameW() override { return u"DPIControl"; }

  void SetDPIValue(int dpi);
  int GetDPIValue() const { return dpi_; }
  // Also gives the colour to the colour button.
  void SetColor(COLORREF colour);
  COLORREF GetColor() const { return colour_; }
  void SetCheck(int check);
  int GetCheck() const { return check_; }
  int ResetGroupCheck();
  void SetGroupName(const std::u16string& name) { group_ = name; }
  const std::u16string& GetGroupName() const override { return group_; }
  void ClearGroupCheck() override;
  CCheckButton* GetCheckButton() const;
  CColorButton* GetColorButton() const;

  // ---- MControl ----
  void InitControl(PaintManager* manager) override;
  void DrawControl(cairo_t* dc, const CRect& clip) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  void SetControlRect(CRect rect) override;

 private:
  CRect CheckRect() const;
  CRect ColorRect() const;

  int dpi_ = 500;
  COLORREF colour_ = 0x0000FF;
  int check_ = 0;
  std::u16string group_ = u"DPIControl";
};

}  // namespace Velum
