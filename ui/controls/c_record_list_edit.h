// CRecordListEdit: the native edit window in which CRecordList edits a delay.
//
// A window of class "FSEditWindow" built on the system "Edit" class: digits
// only, at most five characters, transparent, in the list's text colour. It
// is a child of the host window, or an owned pop-up placed in screen
// coordinates when the host is layered. Enter hands the keyboard back to the
// host and tells the list, which closes the editor.
// Thread: the window's thread.
#pragma once

#include <functional>
#include <string>

#include "ui/c_rect.h"
#include "ui/host/messages.h"
#include "ui/m_window.h"

namespace Velum {

class CRecordListEdit : public MWindow {
 public:
  static constexpr int kMaxDigits = 5;
  static constexpr int kLeftMargin = 3;  // pixels

  CRecordListEdit() = default;
  ~CRecordListEdit() override;

  const char16_t* GetWindowClassName() override { return u"FSEditWindow"; }
  const char16_t* GetSuperClassName() override { return u"Edit"; }
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Creates the hidden editor over `host`; `popup` for a layered host.
  bool CreateEditor(HWND host, bool popup, const std::u16string& face, int pixels, COLORREF text_colour);
  bool IsPopup() const { return popup_; }
  // Shows the editor over `rect` (host client coordinates) with `text`,
  // focused, the caret after the text.
  void Open(CRect rect, const std::u16string& text);
  void Close();
  std::u16string GetText() const;
  // Called when Enter is pressed in the editor.
  void SetOnEnter(std::function<void()> on_enter) { on_enter_ = std::move(on_enter); }

 private:
  HWND host_ = nullptr;
  bool popup_ = false;
  COLORREF text_colour_ = 0xFFFFFF;
  std::function<void()> on_enter_;
};

}  // namespace Velum
