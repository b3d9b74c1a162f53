/*
 * A radio button built on CCheckButton's drawing and mouse handling. Checking it by click, key or
 * SetCheck unchecks the other members of its group through ResetGroup, and ClearGroupCheck is its
 * own GroupMember side of that reset.
 */
#include "ui/controls/c_radio_button.h"

namespace Velum {

CRadioButton::CRadioButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible,
                           int enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

// The group is reset only when the check changed to on; re-checking or unchecking leaves the other
// members alone.
int CRadioButton::SetCheck(int check) {
  if (!enabled_) return check_;
  int old = check_;
  CCheckButton::SetCheck(check);
  if (check_ != old && check_) ResetGroupCheck();
  return check_;
}

void CRadioButton::SetControlCheck(int check) {
  check_ = check ? 1 : 0;
  // Disabled buttons show frame 7 when checked and 3 when not; enabled ones take the resting
  // frame.
  state_ = enabled_ ? Resting() : (check_ ? 7 : 3);
  UpdateControl(0);
}

int CRadioButton::ResetGroupCheck() { return ResetGroup(this, u"RadioButton", group_, false); }

void CRadioButton::ClearGroupCheck() {
  check_ = 0;
  // A disabled member keeps showing the disabled frame.
  state_ = enabled_ ? 0 : 3;
  UpdateControl(0);
}

void CRadioButton::OnClicked() {
  check_ = 1;
  UpdateControl(0);
  ResetGroupCheck();
}

// The group is reset only when the button was not already checked.
void CRadioButton::OnKeyCheck() {
  bool was = check_ != 0;
  check_ = 1;
  state_ = 4;
  UpdateControl(0);
  if (!was) ResetGroupCheck();
}

}  // namespace Velum
