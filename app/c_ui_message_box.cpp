/*
 * Builds and runs the skinned message box. ShowMessageBox fills in the title, message and style,
 * then creates the window with its background and frame; InitUI then lays out the two text
 * controls and the buttons the style asks for. Button clicks arrive in OnMessage and end the modal
 * loop through DoOK or DoCancel, whose result ShowModal hands back. A language-change message
 * re-texts the buttons while the box is open.
 */
#include "app/c_ui_message_box.h"

#include <memory>
#include <utility>

#include "app/main_window_messages.h"
#include "files/language_texts.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_text.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

CUIMessageBox::CUIMessageBox() = default;

CUIMessageBox::~CUIMessageBox() { DestroyDetached(); }

int CUIMessageBox::OnInitDialog() {
  MDialog::OnInitDialog();
  SetWindowPos(nullptr, 0, 0, 0, 0, Velum::SWP_NOMOVE | Velum::SWP_NOSIZE | Velum::SWP_NOZORDER);
  return 1;
}

void CUIMessageBox::InitUI(CRect client) {
  SetLayeredWindow(true);
  int w = client.Width();
  int h = client.Height();

  // The title band runs from y 15 to 40 and leaves 20 pixels at each side.
  auto title = std::make_unique<Velum::MText>(this, kTitleId, CRect(20, 15, w - 20, 40), title_);
  title->SetFontWidth(16);
  title->SetAlignment(1);
  title->SetTextColor(0xFFFFFFFF);
  manager_.AddControl(std::move(title));

  // Centred on the client's middle: with the height 200 the band runs from y 70 to 130.
  auto message = std::make_unique<Velum::MText>(this, kMessageId, CRect(20, h / 2 - 30, w - 20, h / 2 + 30), message_);
  message->SetFontWidth(16);
  message->SetAlignment(1, 4);
  message->EnableMultiLine(1);
  message->EnableVCenter(1);
  message->SetTextColor(0xFFFFFFFF);
  manager_.AddControl(std::move(message));

  // A style other than these two adds no button, so only a WM_CLOSE from outside ends the dialog.
  if (style_ == kStyleOk) {
    AddButton(kConfirmId, CRect(60, h - 40, w - 60, h - 10), 20);
  } else if (style_ == kStyleOkCancel) {
    // With the width 380 the buttons sit at x 70-170 and 210-310, 40 pixels either side of the
    // middle.
    AddButton(kConfirmId, CRect(w / 2 - 120, h - 40, w / 2 - 20, h - 10), 23);
    AddButton(kCancelId, CRect(w / 2 + 20, h - 40, w / 2 + 120, h - 10), 25);
  }
}

void CUIMessageBox::AddButton(unsigned id, CRect rect, int text_id) {
  auto* button = static_cast<Velum::MButton*>(
      manager_.AddControl(std::make_unique<Velum::MButton>(this, id, rect, GetText(kDialogSection, text_id))));
  button->SetImage(u"btn_apply.png", 4);
  button->SetFontWidth(14);
  button->SetFrameSize(8);
  button->SetTextColor(0xFFFFFFFF);
}

Velum::LRESULT CUIMessageBox::OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) {
  if (msg != MainWindowMessage::kApplyLanguage) return MDialog::OnWindowMessage(msg, wParam, lParam);
  // The confirm text depends on the style, as in InitUI; the cast lets an id that holds no button
  // be skipped.
  const std::pair<unsigned, int> texts[] = {{kConfirmId, style_ == kStyleOk ? 20 : 23}, {kCancelId, 25}};
  for (const auto& [id, text] : texts) {
    if (auto* button = dynamic_cast<Velum::MButton*>(GetControl(id))) button->SetTitle(GetText(kDialogSection, text));
  }
  return 0;
}

int CUIMessageBox::OnMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  // Only clicks count; returning 1 marks the notification as handled.
  if (code != Velum::kNotifyClick) return 0;
  if (id == kConfirmId) {
    DoOK();
    return 1;
  }
  if (id == kCancelId) {
    DoCancel();
    return 1;
  }
  return 0;
}

unsigned ShowMessageBox(Velum::HWND parent, const std::u16string& title, const std::u16string& message, int style) {
  auto box = std::make_unique<CUIMessageBox>();
  box->SetTitle(title);
  box->SetMessage(message);
  box->SetStyle(style);
  box->LoadBKImage(u"bk_prompt.png");
  box->SetBackMode(Velum::kBackModeFrame, 30);
  // The window title "MessageBox" is what ConnectionController::ClosePopups searches for when it
  // cancels open boxes.
  if (box->Create(parent, u"MessageBox",
                  Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN,
                  Velum::WS_EX_TOOLWINDOW, CRect(0, 0, CUIMessageBox::kWidth, CUIMessageBox::kHeight)) == nullptr) {
    // Nobody answered: a question that was never asked must not count as a yes.
    return Velum::IDCANCEL;
  }
  box->CenterWindow();
  // Blocks until DoOK, DoCancel or a WM_CLOSE ends the loop; the window is then destroyed before
  // the unique_ptr frees the object.
  unsigned result = box->ShowModal(Velum::SW_SHOWNORMAL);
  box->DestroyWindow();
  return result;
}

}  // namespace Orvane
