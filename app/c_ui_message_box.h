// CUIMessageBox and ShowMessageBox: the program's skinned question and notice
// box.
//
// A 380 x 200 layered dialog (title "MessageBox") with a title line, a
// message wrapped and centred in a 60-pixel band, and its buttons:
//
//   style  buttons (ids, texts of "KB.DIALOG")           result
//   0      33 "OK" (20)                                  1
//   4      33 "OK" (23), 34 "Cancel" (25)                1 / 2
//   other  none: only the system closes it (WM_CLOSE)    WM_CLOSE's wParam
//   a box that cannot be created                         2
//
// Callers treat 2 as cancelled. UI thread only.
#pragma once

#include <string>

#include "ui/m_dialog.h"

namespace Orvane {

class CUIMessageBox : public Velum::MDialog {
 public:
  static constexpr unsigned kTitleId = 31;
  static constexpr unsigned kMessageId = 32;
  static constexpr unsigned kConfirmId = 33;
  static constexpr unsigned kCancelId = 34;
  static constexpr int kStyleOk = 0;
  static constexpr int kStyleOkCancel = 4;
  static constexpr int kWidth = 380;
  static constexpr int kHeight = 200;

  CUIMessageBox();
  ~CUIMessageBox() override;

  void SetTitle(const std::u16string& title) { title_ = title; }
  void SetMessage(const std::u16string& message) { message_ = message; }
  void SetStyle(int style) { style_ = style; }

  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  // A language change (message 0x7E6) re-texts the buttons; the title and
  // the message are the caller's texts and stay.
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;

 private:
  void AddButton(unsigned id, Velum::CRect rect, int text_id);

  std::u16string title_;
  std::u16string message_;
  int style_ = kStyleOk;
};

// Shows a message box over `parent` (centred on the screen) and waits for
// its answer: the modal result (see the table above).
unsigned ShowMessageBox(Velum::HWND parent, const std::u16string& title, const std::u16string& message, int style);

}  // namespace Orvane
