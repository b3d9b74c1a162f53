/*
 * Builds and runs the modal dialog that gives one key of a profile a macro or a shortcut function,
 * and decides how stored macro names read in lists and tips. ShowCustomKeyDlg creates and centres
 * the dialog and runs it modally. InitUI lays out the controls, OnInitDialog fills the value list,
 * and OnMessage routes the close, type-list and OK clicks. Accept reads the two lists, writes one
 * KeyAssignmentRecord through the assignment store and ends the dialog with DoOK. MacroDisplayName
 * and MacroTipName share RenamedMacro and differ only in which languages also check the Chinese
 * word first.
 */
#include "app/pages/custom_key_dlg.h"

#include <memory>
#include <vector>

#include "app/c_ui_message_box.h"
#include "files/language_texts.h"
#include "keys/key_code_table.h"
#include "keys/key_function_catalogue.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr Velum::COLORREF kBandColour = 7884812;  // 0x00BBGGRR
constexpr int kMacroPrefixText = 331;
constexpr int kEmptyMacroText = 293;
constexpr int kFunctionTypeText = 204;
constexpr int kOkText = 22;
constexpr int kCloseTooltipText = 1;

constexpr std::u16string_view kEnglishMacro = u"Macro";
constexpr std::u16string_view kChineseMacro = u"宏";

std::u16string Text(int id) { return GetText(kDialogSection, id); }

// The kind's title: the dialog's caption and the one function type.
int KindText(int kind) { return kind == CustomKeyDlg::kKindMacro ? 206 : 209; }

// Keeps what follows the first `length` code units and puts the prefix before it. For example,
// stored "Macro 3", prefix "M" and length 5 give "M 3". Callers pass a length only after
// starts_with has matched, so substr stays within the string.
std::u16string Replaced(std::u16string_view stored, std::u16string_view prefix, size_t length) {
  return std::u16string(prefix) + std::u16string(stored.substr(length));
}

// "Macro" or, where `chinese_first`, "宏" and then "Macro" give way to the prefix.
std::u16string RenamedMacro(std::u16string_view stored, std::u16string_view prefix, bool chinese_first) {
  // The Chinese word is tried only when asked. Under language 2052 a name such as "宏1" therefore
  // stays as stored, while under 1033 it becomes the prefix followed by "1".
  if (chinese_first && stored.starts_with(kChineseMacro)) return Replaced(stored, prefix, kChineseMacro.size());
  if (stored.starts_with(kEnglishMacro)) return Replaced(stored, prefix, kEnglishMacro.size());
  return std::u16string(stored);
}

Velum::MComboBox* MakeCombo(Velum::MDialog& dialog, unsigned id, CRect rect) {
  auto* combo = static_cast<Velum::MComboBox*>(dialog.CreateControl(u"MComboBox", id, rect, u""));
  combo->SetImage(u"img_combobox.png", 4);
  combo->SetBackImage(u"img_dropdown_bk.png");
  combo->SetFontWidth(14);
  combo->SetTextColor(0xFFFFFFFF);
  return combo;
}

Velum::MText* MakeText(Velum::MDialog& dialog, unsigned id, CRect rect, const std::u16string& text, int size,
                       unsigned h_align) {
  auto* label = static_cast<Velum::MText*>(dialog.CreateControl(u"MText", id, rect, text));
  label->SetFontWidth(size);
  label->SetTextColor(0xFFFFFFFF);
  label->SetAlignment(h_align, 4);
  label->SetRresponse(0);
  return label;
}

}  // namespace

// Language 2052 replaces only the English word, and 1033 and 1046 replace either word. Every other
// language returns the name unchanged.
std::u16string MacroDisplayName(std::u16string_view stored, int language, std::u16string_view prefix) {
  switch (language) {
    case 2052:
      return RenamedMacro(stored, prefix, false);
    case 1033:
    case 1046:
      return RenamedMacro(stored, prefix, true);
    default:
      return std::u16string(stored);
  }
}

// Same as MacroDisplayName except that 1049 stands where 1046 does, so under 1046 or 1049 a list
// entry and a key tip can show one macro differently.
std::u16string MacroTipName(std::u16string_view stored, int language, std::u16string_view prefix) {
  switch (language) {
    case 2052:
      return RenamedMacro(stored, prefix, false);
    case 1033:
    case 1049:
      return RenamedMacro(stored, prefix, true);
    default:
      return std::u16string(stored);
  }
}

CustomKeyDlg::CustomKeyDlg(int key_code, int32_t profile, int kind)
    : key_code_(key_code), profile_(profile), kind_(kind) {
  // The default notice is a message box owned by this dialog's window. It captures `this`, so it
  // must not be kept beyond the dialog's life.
  notice_ = [this](const std::u16string& title, const std::u16string& text, int style) {
    return ShowMessageBox(GetSafeHwnd(), title, text, style);
  };
}

CustomKeyDlg::~CustomKeyDlg() { DestroyDetached(); }

int CustomKeyDlg::OnInitDialog() {
  MDialog::OnInitDialog();
  FillValues();
  return 1;
}

void CustomKeyDlg::InitUI(CRect client) {
  const int w = client.Width();
  const int h = client.Height();

  // The band spans the width inside a one-pixel border and is 50 pixels high. The title is centred
  // in a 200-pixel strip on it, and the 30 x 30 close button sits 20 pixels from the right edge.
  auto* band = static_cast<Velum::CArea*>(CreateArea(u"CArea", kTitleBarId, CRect(1, 1, w - 1, 51), u""));
  band->SetTransparent(50, 50, kBandColour);
  MakeText(*this, kTitleId, CRect(w / 2 - 100, 1, w / 2 + 100, 51), Text(KindText(kind_)), 18, 1);
  auto* close = static_cast<Velum::CImageButton*>(
      CreateControl(u"CImageButton", kCloseId, CRect(w - 50, 10, w - 20, 40), u""));
  close->SetImage(u"main_sysbtn_close.png", 4);
  close->SetTooltip(Text(kCloseTooltipText));

  auto* plate = static_cast<Velum::CArea*>(CreateArea(u"CArea", kKeyPlateId, CRect(50, 130, 170, 198), u""));
  plate->SetTransparent(30, 30, kBandColour);
  MakeText(*this, kKeyLabelId, CRect(50, 130, 170, 198), KeyCodeLabel(key_code_), 18, 1);

  MakeText(*this, kTypeLabelId, CRect(200, 130, 320, 160), Text(kFunctionTypeText), 14, 0);
  types_ = MakeCombo(*this, kTypeListId, CRect(200, 160, 400, 198));
  // The type list holds exactly one item, the dialog's own kind with the kind as its data.
  // FillValues and Accept read the kind back from that item.
  types_->AddItem(Text(KindText(kind_)), kind_);
  types_->SetCurSel(0);
  values_ = MakeCombo(*this, kValueListId, CRect(410, 160, 610, 198));

  auto* ok = static_cast<Velum::MButton*>(CreateControl(u"MButton", kOkId, CRect(w - 170, h - 50, w - 50, h - 12),
                                                        Text(kOkText)));
  ok->SetImage(u"btn_apply.png", 4);
  ok->SetFontWidth(14);
  ok->SetFrameSize(8);
  ok->SetTextColor(0xFFFFFFFF);
}

void CustomKeyDlg::FillValues() {
  // The values list may not exist yet when this runs, and then nothing is filled.
  if (values_ == nullptr) return;
  // Clearing first keeps a repeated click on list 36 from adding the same items twice.
  values_->DelAllItems();
  if (types_->GetCurData() == kKindMacro) {
    std::vector<MacroRecord> macros;
    ListMacros(macros);
    const int language = GetCurrentLanguage();
    const std::u16string prefix = Text(kMacroPrefixText);
    for (const MacroRecord& macro : macros) {
      // Each item's data is the macro id, which Accept stores as the value.
      values_->AddItem(MacroDisplayName(macro.name, language, prefix), macro.macro_id);
    }
  } else {
    // Shortcut values run from 1 to kShortcutCount, each shown by its label text.
    for (int value = 1; value <= kShortcutCount; ++value) values_->AddItem(Text(ShortcutLabelText(value)), value);
  }
  values_->SetCurSel(0);
}

int CustomKeyDlg::OnMessage(unsigned id, unsigned code, unsigned, intptr_t) {
  switch (id) {
    case kCloseId:
      if (code == Velum::kNotifyClick) DoCancel();
      return 1;
    case kTypeListId:
      // A click on the type list refills the values, and the first item becomes selected again.
      if (code == Velum::kNotifyClick) FillValues();
      return 1;
    case kOkId:
      if (code == Velum::kNotifyClick) Accept();
      return 1;
    default:
      return 0;
  }
}

void CustomKeyDlg::Accept() {
  const int type = static_cast<int>(types_->GetCurData());
  // With nothing selected in the values list the value is 0, which a macro kind then refuses.
  const int value = values_->GetCurSel() >= 0 ? static_cast<int>(values_->GetCurData()) : 0;
  // A macro that would play nothing is not assigned (with no macro chosen,
  // there is nothing to play either).
  if (type == kKindMacro && (value <= 0 || CountMacroEvents(value) == 0)) {
    // The refusal returns before DoOK, so the dialog stays open for another choice.
    notice_(Text(KindText(kKindMacro)), Text(kEmptyMacroText), CUIMessageBox::kStyleOk);
    return;
  }
  KeyAssignmentRecord row;
  row.profile = profile_;
  // This dialog always stores the assignment on layer 0.
  row.fn_layer = 0;
  row.key_code = key_code_;
  row.macro_type = type;
  row.macro_value = value;
  // The description is the list text as shown, so for a macro it is the display name rather than
  // the stored name.
  row.macro_desc = values_->GetItemText(values_->GetCurSel());
  SaveKeyAssignment(row);
  DoOK();
}

unsigned ShowCustomKeyDlg(Velum::HWND owner, int key_code, int32_t profile, int kind) {
  // The unique_ptr owns the dialog. It is deleted on return, after DestroyWindow, and also when
  // Create fails.
  auto dialog = std::make_unique<CustomKeyDlg>(key_code, profile, kind);
  dialog->LoadBKImage(u"bk_prompt.png");
  dialog->SetBackMode(Velum::kBackModeFrame, 30);
  if (dialog->Create(owner, u"CustomKeyDlg",
                     Velum::WS_POPUP | Velum::WS_VISIBLE | Velum::WS_CLIPSIBLINGS | Velum::WS_CLIPCHILDREN,
                     Velum::WS_EX_TOOLWINDOW, CRect(0, 0, CustomKeyDlg::kWidth, CustomKeyDlg::kHeight)) == nullptr) {
    return Velum::IDCANCEL;
  }
  dialog->CenterWindow();
  // ShowModal blocks until DoOK or DoCancel ends the dialog, and its result is returned unchanged.
  unsigned result = dialog->ShowModal(Velum::SW_SHOWNORMAL);
  dialog->DestroyWindow();
  return result;
}

}  // namespace Orvane
