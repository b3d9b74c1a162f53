// CRadioButton: a check box that is one of a group.
//
// It draws and takes the mouse as CCheckButton, but a click checks it (it
// stays checked when it was) and resets its group: every other radio button
// beside it with the same group name is unchecked (see ResetGroup in
// state_frames.h; directly on a dialog, the dialog's top-level controls are
// its siblings). The accelerator, or Space while the keyboard flag is on,
// checks it, resets the group when it was not checked, and sends 7 (0,
// check). SetCheck changes nothing while disabled and resets the group when
// the check changed; SetControlCheck sets the check and frame with no reset,
// even while disabled. Class name "RadioButton". UI thread.
#pragma once

#include <string>

#include "ui/controls/c_check_button.h"
#include "ui/controls/state_frames.h"

namespace Velum {

class CRadioButton : public CCheckButton, public GroupMember {
 public:
  CRadioButton(MObject* parent, unsigned id, CRect rect, const std::u16string& title, int visible = 1,
               int enabled = 1);

  const char16_t* GetClassNameW() override { return u"RadioButton"; }

  int SetCheck(int check) override;
  void SetControlCheck(int check);
  // 0 without a parent, else 1.
  int ResetGroupCheck();
  void SetGroupName(const std::u16string& name) { group_ = name; }
  const std::u16string& GetGroupName() const override { return group_; }
  void ClearGroupCheck() override;

 protected:
  void OnClicked() override;
  void OnKeyCheck() override;

 private:
  std::u16string group_;
};

}  // namespace Velum
