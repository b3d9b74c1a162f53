// CustomKeyDlg: gives one key of a profile a macro (kind 3) or a shortcut
// function (kind 7).
//
// A 660 x 360 modal dialog (title "CustomKeyDlg"): the title bar (30, 31),
// the close button (32), the key's plate and label (33, 34), the function
// type (35, 36: the one item of the kind) and its values (37: the macros in
// store order by their display names, or the fifteen shortcut functions), and
// OK (44). OK stores the chosen function for the key and ends the dialog with
// IDOK; a macro without a key event is refused with a message and the dialog
// stays. The close button ends it with IDCANCEL. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/m_dialog.h"

namespace Velum {
class MComboBox;
}

namespace Orvane {

// How a stored macro name is shown in lists, by interface language: "Macro"
// (2052) or "宏" and then "Macro" (1033, 1046) at the start of a name give way
// to `prefix` (the macro prefix text); other languages show the name as stored.
std::u16string MacroDisplayName(std::u16string_view stored, int language, std::u16string_view prefix);
// The same for a key's tip, which follows its own table: 2052 as the list;
// 1033 and 1049 as the list does for 1033; every other language as stored.
std::u16string MacroTipName(std::u16string_view stored, int language, std::u16string_view prefix);

class CustomKeyDlg : public Velum::MDialog {
 public:
  static constexpr unsigned kTitleBarId = 30;
  static constexpr unsigned kTitleId = 31;
  static constexpr unsigned kCloseId = 32;
  static constexpr unsigned kKeyPlateId = 33;
  static constexpr unsigned kKeyLabelId = 34;
  static constexpr unsigned kTypeLabelId = 35;
  static constexpr unsigned kTypeListId = 36;
  static constexpr unsigned kValueListId = 37;
  static constexpr unsigned kOkId = 44;
  static constexpr int kKindMacro = 3;
  static constexpr int kKindShortcut = 7;
  static constexpr int kWidth = 660;
  static constexpr int kHeight = 360;

  // A message box over the dialog: (title, text, style) -> result.
  using Notice = std::function<unsigned(const std::u16string&, const std::u16string&, int)>;

  CustomKeyDlg(int key_code, int32_t profile, int kind);
  ~CustomKeyDlg() override;

  // Replaces the skinned message box the dialog shows its refusal in (tests).
  void SetNotice(Notice notice) { notice_ = std::move(notice); }

  int OnInitDialog() override;
  void InitUI(Velum::CRect client) override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;

  int KeyCode() const { return key_code_; }
  int Kind() const { return kind_; }

 private:
  // List 37 for the kind chosen in list 36, its first item selected.
  void FillValues();
  void Accept();

  int key_code_;
  int32_t profile_;
  int kind_;
  Notice notice_;
  Velum::MComboBox* types_ = nullptr;
  Velum::MComboBox* values_ = nullptr;
};

// Builds the dialog for (key, profile, kind) over `owner`, centred, and runs
// it modally; the modal result (IDOK when a function was stored).
unsigned ShowCustomKeyDlg(Velum::HWND owner, int key_code, int32_t profile, int kind);

}  // namespace Orvane
