// CIconButton: a button with an icon that is one of a group, with an
// optional tip window.
//
// It draws as MButton with a 20-pixel corner; with a text rectangle only the
// hover frame shows the title in the text colour, the others in 0xFEC8C8C8.
// It shows frame 3 while checked, frame 1 while it is the selected member of
// its group, otherwise its state.
//
//   event                       (enabled only)   result
//   move inside / outside                        hand, state 1, tips shown / arrow, state 0, tips hidden
//   left press inside                            state 2, selected, code 1
//   left release inside                          the group is reset, code 2, state stays 2
//   left release outside                         state 0
//
// SetCheck and SetDownState clear the state and the selected flag;
// SetControlCheck sets the selected flag and shows frame 2 or 0. With
// show-tips on, the button's own tip window ("KeyboardTip Window", made on
// first use) shows its three texts above the button's horizontal centre, 10
// pixels below its top. Class name "IconButton". UI thread.
#pragma once

#include <memory>
#include <string>

#include "ui/controls/m_button.h"
#include "ui/controls/state_frames.h"

namespace Velum {

class CKeyboardTips;

class CIconButton : public MButton, public GroupMember {
 public:
  static constexpr uint32_t kDimTextColour = 0xFEC8C8C8;

  CIconButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
              int enabled = 1);
  ~CIconButton() override;

  const char16_t* GetClassNameW() override { return u"IconButton"; }
  int GetShownFrame() const override { return check_ ? 3 : selected_ ? 1 : state_; }

  void SetCheck(int check);
  int GetCheck() const { return check_; }
  void SetDownState(int down);
  void SetControlCheck(int check);
  int IsSelected() const { return selected_; }
  void SetTips(const std::u16string& heading, const std::u16string& line1, const std::u16string& line2);
  // Shows or hides the tip window now (with show-tips on).
  void SetTips(bool show);
  void SetShowTips(bool show) { show_tips_ = show; }
  CKeyboardTips* GetTipWindow() const { return tips_.get(); }
  int ResetGroupCheck();
  void SetGroupName(const std::u16string& name) { group_ = name; }
  const std::u16string& GetGroupName() const override { return group_; }
  void ClearGroupCheck() override;

  int OnControlMouseMove(unsigned flags, CPoint point) override;
  int OnControlLButtonDown(unsigned flags, CPoint point) override;
  int OnControlLButtonUp(unsigned flags, CPoint point) override;

 protected:
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override;

 private:
  int check_ = 0;
  int selected_ = 0;  // the selected member of its group
  std::u16string group_;
  std::u16string heading_;
  std::u16string line1_;
  std::u16string line2_;
  bool show_tips_ = false;
  std::unique_ptr<CKeyboardTips> tips_;
};

}  // namespace Velum
