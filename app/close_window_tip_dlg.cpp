/*
 * Shows the dialog that sets what closing the main window does. ShowCloseWindowTip creates it
 * topmost, InitUI lays out the caption, the two radio buttons and the apply button, and
 * OnInitDialog checks the radio that matches the stored "exit_mode". Only the apply button stores
 * anything: it writes "1" or "2" depending on the tray radio and closes the dialog. Closing the
 * dialog any other way leaves the setting as it was.
 */
#include "app/close_window_tip_dlg.h"

#include <memory>
#include <utility>

#include "app/main_window_messages.h"
#include "app/settings.h"
#include "files/language_texts.h"
#include "ui/controls/m_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

// The setting's key; the radio group name below is a separate constant with the same text.
constexpr char16_t kExitModeSetting[] = u"exit_mode";
constexpr char16_t kGroup[] = u"exit_mode";

// Adds a radio of the shared group with the radio skin; the paint manager owns the control, and
// the returned pointer only refers to it.
Velum::CRadioButton* AddRadio(Velum::PaintManager& manager, Velum::MObject* parent, unsigned id, CRect rect,
                              int text_id) {
  auto* radio = static_cast<Velum::CRadioButton*>(manager.AddControl(
      std::make_unique<Velum::CRadioButton>(parent, id, rect, GetText(kDialogSection, text_id))));
  radio->SetImage(u"btn_radiobox.png", 8);
  radio->SetGroupName(kGroup);
  radio->SetFontWidth(14);
  radio->SetTextColor(0xFFFFFFFF);
  return radio;
}

}  // namespace

CloseWindowTipDlg::CloseWindowTipDlg() = default;

CloseWindowTipDlg::~CloseWindowTipDlg() { DestroyDetached(); }

int CloseWindowTipDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(Velum::HWND_TOPMOST, 0, 0, 0, 0, Velum::SWP_NOMOVE | Velum::SWP_NOSIZE | Velum::SWP_SHOWWINDOW);
  // Any stored value other than 2 selects the tray radio.
  bool exits = ReadSetting(kExitModeSetting) == 2;
  // The cast relies on both ids holding the radio buttons made in InitUI.
  static_cast<Velum::CRadioButton*>(GetControl(exits ? kExitId : kTrayId))->SetCheck(1);
  return 1;
}

void CloseWindowTipDlg::InitUI(CRect client) {
  SetLayeredWindow(true);
  int w = client.Width();
  int h = client.Height();

  // The caption is 260 pixels wide and centred: with the width 360 it spans x 50 to 310.
  auto caption = std::make_unique<Velum::MText>(this, kCaptionId, CRect((w - 260) / 2, 15, (w + 260) / 2, 45),
                                                GetText(kDialogSection, 170));
  caption->SetFontWidth(16);
  caption->SetAlignment(1, 4);
  caption->SetTextColor(0xFFFFFFFF);
  manager_.AddControl(std::move(caption));

  AddRadio(manager_, this, kTrayId, CRect(60, 65, w - 40, 95), 171);
  AddRadio(manager_, this, kExitId, CRect(60, 105, w - 40, 135), 170);

  // The apply button sits 20 pixels in from the right and 15 up from the bottom: x 240-340, y
  // 155-185.
  auto* apply = static_cast<Velum::MButton*>(manager_.AddControl(std::make_unique<Velum::MButton>(
      this, kApplyId, CRect(w - 120, h - 45, w - 20, h - 15), GetText(kDialogSection, 22))));
  apply->SetImage(u"btn_apply.png", 4);
  apply->SetFontWidth(14);
  apply->SetFrameSize(8);
  apply->SetTextColor(0xFFFFFFFF);
}

Velum::LRESULT CloseWindowTipDlg::OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) {
  if (msg == MainWindowMessage::kApplyLanguage) {
    ApplyTexts();
    return 0;
  }
  return MDialog::OnWindowMessage(msg, wParam, lParam);
}

void CloseWindowTipDlg::ApplyTexts() {
  // Each id is paired with its text number in the dialog section, as in InitUI; the cast skips any
  // control that has no font title.
  const std::pair<unsigned, int> texts[] = {{kCaptionId, 170}, {kTrayId, 171}, {kExitId, 170}, {kApplyId, 22}};
  for (const auto& [id, text] : texts) {
    if (auto* control = dynamic_cast<Velum::MControlFont*>(GetControl(id))) {
      control->SetTitle(GetText(kDialogSection, text));
    }
  }
}

int CloseWindowTipDlg::OnMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  // The radios' own clicks are ignored here; only the apply click reads their state.
  if (id != kApplyId || code != Velum::kNotifyClick) return 0;
  auto* tray = static_cast<Velum::CRadioButton*>(GetControl(kTrayId));
  // Only the tray radio is read: when it is unchecked, the choice is taken to be exit.
  WriteSetting(kExitModeSetting, tray->GetCheck() ? u"1" : u"2");
  DoOK();
  return 1;
}

void ShowCloseWindowTip(Velum::HWND parent) {
  auto dialog = std::make_unique<CloseWindowTipDlg>();
  dialog->LoadBKImage(u"bk_prompt.png");
  dialog->SetBackMode(Velum::kBackModeFrame, 30);
  if (dialog->Create(parent, u"CloseWindowTipDlg",
                     Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN,
                     Velum::WS_EX_TOOLWINDOW,
                     CRect(0, 0, CloseWindowTipDlg::kWidth, CloseWindowTipDlg::kHeight)) == nullptr) {
    // When creation fails nothing is shown and the setting stays unchanged.
    return;
  }
  dialog->CenterWindow();
  dialog->ShowModal(Velum::SW_SHOWNORMAL);
  dialog->DestroyWindow();
}

}  // namespace Orvane
