// CloseWindowTipDlg: asks once what closing the main window means, and
// stores the answer as "exit_mode": 1 hides the window in the tray, 2 exits.
//
// A 360 x 200 modal dialog, always on top: a caption (id 30), two radio
// buttons of the group "exit_mode" (31 "to the tray", 32 "exit"; 31 is
// checked unless "exit_mode" is 2) and the button 33, which stores the choice
// and closes the dialog. Its texts follow a language change while it is open.
// UI thread.
#pragma once

#include "ui/m_dialog.h"

namespace Orvane {

class CloseWindowTipDlg : public Velum::MDialog {
 public:
  static constexpr unsigned kCaptionId = 30;
  static constexpr unsigned kTrayId = 31;
  static constexpr unsigned kExitId = 32;
  static constexpr unsigned kApplyId = 33;
  static constexpr int kWidth = 360;
  static constexpr int kHeight = 200;

  CloseWindowTipDlg();
  ~CloseWindowTipDlg() override;

  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // Takes its texts again on a language change (message 0x7E6).
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;

 private:
  void ApplyTexts();
};

// Shows the dialog over `parent` and returns when it has closed.
void ShowCloseWindowTip(Velum::HWND parent);

}  // namespace Orvane
