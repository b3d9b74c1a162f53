/*
 * Runs the profile column: a caption, a row of image buttons and an editable list whose rows carry
 * profile ids as item data. Load fills the list from ListOrCreateProfiles, takes the stored
 * selection or else the first profile, and makes it current. Button and list notifications arrive
 * through OnMessage and lead to new, delete, rename, import, export or a switch, each switch going
 * through MakeCurrent. Rows show names through ProfileDisplayName, which swaps a known foreign
 * default prefix for the current language's word.
 */
#include "app/pages/profile_list.h"

#include <algorithm>
#include <span>

#include "macros/macro_names.h"
#include "app/c_ui_message_box.h"
#include "app/main_window_state.h"
#include "app/pages/page_host.h"
#include "files/language_texts.h"
#include "store/profile_store.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/notify_codes.h"

namespace Orvane {

using Velum::CRect;

namespace {

constexpr int kPrefixText = 65;          // the word for a profile: default names "<prefix> <n>"
constexpr int kCaptionText = 1101;       // "Profiles"
constexpr int kListFullText = 295;
constexpr int kDeleteQuestionText = 290;
constexpr int kDeleteTitleText = 291;
constexpr int kRenameTitleText = 33;
constexpr int kEmptyNameText = 330;
constexpr int kBlockedNameText = 621;

// Default-name prefixes ProfileDisplayName recognises; a stored name beginning with one is shown
// with the current language's prefix instead.
constexpr std::u16string_view kEnglishPrefix = u"Profile";
constexpr std::u16string_view kPortuguesePrefix = u"Perfil";
constexpr std::u16string_view kChinesePrefix = u"配置方案";

constexpr uint32_t kCaptionColour = 0xFFDCDCDC;
constexpr Velum::COLORREF kAreaColour = 0x2A2018;  // 0x00BBGGRR
constexpr int kButtonSize = 30;

struct ButtonSpec {
  unsigned id;
  const char16_t* picture;
  int tooltip_text;
};
// Their order is the left-to-right order Layout gives the buttons and the index into buttons_; the
// last field is the tooltip's dialog text id, read again by ApplyTexts.
constexpr ButtonSpec kButtons[] = {
    {ProfileList::kNewId, u"imgbtn_add.png", 28},      {ProfileList::kDeleteId, u"imgbtn_del.png", 30},
    {ProfileList::kRenameId, u"imgbtn_edit.png", 29},  {ProfileList::kImportId, u"imgbtn_import.png", 26},
    {ProfileList::kExportId, u"imgbtn_export.png", 27},
};

std::u16string Text(int id) { return GetText(kDialogSection, id); }

// True for an empty string too, since all_of holds on an empty range; only space, tab and the
// ideographic space count as blank.
bool Blank(const std::u16string& text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; });
}

}  // namespace

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

std::u16string ProfileDisplayName(std::u16string_view stored, int language, std::u16string_view prefix) {
  // Each language lists the other two default prefixes; the first one the stored name starts with
  // is replaced by `prefix`, e.g. language 1033 with stored u"Perfil 2" gives prefix + u" 2". Any
  // other language leaves the span empty, so the name comes back unchanged, as does a name that
  // starts with no listed prefix.
  static constexpr std::u16string_view kFor2052[] = {kEnglishPrefix, kPortuguesePrefix};
  static constexpr std::u16string_view kFor1033[] = {kChinesePrefix, kPortuguesePrefix};
  static constexpr std::u16string_view kFor1046[] = {kChinesePrefix, kEnglishPrefix};
  std::span<const std::u16string_view> foreign;
  switch (language) {
    case 2052:
      foreign = kFor2052;
      break;
    case 1033:
      foreign = kFor1033;
      break;
    case 1046:
      foreign = kFor1046;
      break;
    default:
      break;
  }
  for (std::u16string_view other : foreign) {
    if (stored.starts_with(other)) return std::u16string(prefix) + std::u16string(stored.substr(other.size()));
  }
  return std::u16string(stored);
}

// ---------------------------------------------------------------------------
// Building
// ---------------------------------------------------------------------------

void ProfileList::Build(Velum::MTabLayout& container) {
  button_area_ = static_cast<Velum::CArea*>(container.CreateArea(u"CArea", kButtonAreaId, CRect(), u""));
  button_area_->SetTransparent(60, 60, kAreaColour);
  list_area_ = static_cast<Velum::CArea*>(container.CreateArea(u"CArea", kListAreaId, CRect(), u""));
  list_area_->SetTransparent(60, 60, kAreaColour);

  caption_ = static_cast<Velum::MText*>(container.CreateControl(u"MText", kCaptionId, CRect(), Text(kCaptionText)));
  caption_->SetFontWidth(15);
  caption_->SetTextColor(kCaptionColour);
  caption_->SetAlignment(0, 4);
  caption_->SetRresponse(0);

  for (size_t i = 0; i < std::size(kButtons); ++i) {
    auto* button =
        static_cast<Velum::CImageButton*>(container.CreateControl(u"CImageButton", kButtons[i].id, CRect(), u""));
    button->SetImage(kButtons[i].picture, 4);
    button->SetTooltip(Text(kButtons[i].tooltip_text));
    buttons_[i] = button;
  }

  list_ = static_cast<Velum::DListBox*>(container.CreateControl(u"DListBox", kListId, CRect(), u""));
  list_->SetEditImage(u"img_edit.png", 4);
  list_->SetImage(u"icon//icon_circle.png", 2);
  list_->EnableShowEdit(1);
  list_->SetFontWidth(14);
  list_->SetTextColor(0xFFFFFFFF);
}

// The caption, then the buttons in a row on their area, then the list on its
// area down to the foot of the column.
void ProfileList::Layout(const CRect& column) {
  // Does nothing before Build; list_ is the last control Build makes, so once it is set every
  // other pointer is too.
  if (list_ == nullptr) return;
  caption_->SetRect(CRect(column.left + 4, column.top, column.right, column.top + 26));
  CRect buttons(column.left, column.top + 30, column.right, column.top + 72);
  button_area_->SetRect(buttons);
  const int count = static_cast<int>(std::size(kButtons));
  // Equal gaps before, between and after the buttons, e.g. width 250: (250 - 150) / 6 = 16, lefts
  // at +16, +62, +108, +154, +200; the remainder, here 4, ends up after the last button.
  const int gap = (buttons.Width() - count * kButtonSize) / (count + 1);
  // The row is 42 high, so 30-pixel buttons sit 6 below its top.
  const int top = buttons.top + (buttons.Height() - kButtonSize) / 2;
  for (int i = 0; i < count; ++i) {
    int left = buttons.left + gap + i * (kButtonSize + gap);
    buttons_[i]->SetRect(CRect(left, top, left + kButtonSize, top + kButtonSize));
  }
  CRect area(column.left, buttons.bottom + 8, column.right, column.bottom);
  list_area_->SetRect(area);
  list_->SetRect(CRect(area.left + 4, area.top + 6, area.right - 4, area.bottom - 6));
}

void ProfileList::ApplyTexts() {
  if (list_ == nullptr) return;
  caption_->SetTitle(Text(kCaptionText));
  for (size_t i = 0; i < std::size(kButtons); ++i) buttons_[i]->SetTooltip(Text(kButtons[i].tooltip_text));
  // What the list shows (not the stored names) follows the new language.
  const int language = GetCurrentLanguage();
  const std::u16string prefix = Text(kPrefixText);
  // Works on the shown text, so a row still showing another language's default prefix is
  // rewritten, as is a typed name that happens to start with one.
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    list_->ModifyItemString(row, ProfileDisplayName(list_->GetItemText(row), language, prefix));
  }
  list_->SetCurData(host_.State().current_profile);
  list_->UpdateControl(1, 0);
}

// Every notification of the buttons and the list is taken, returning 1 even when it is not acted
// on; only clicks act, plus the list's edit-closed notice, whose lParam is the edited row.
int ProfileList::OnMessage(unsigned id, unsigned code, unsigned, intptr_t lParam) {
  switch (id) {
    case kNewId:
      if (code == Velum::kNotifyClick) NewProfile();
      return 1;
    case kDeleteId:
      if (code == Velum::kNotifyClick) DeleteProfile();
      return 1;
    case kRenameId:
      if (code == Velum::kNotifyClick) StartRename();
      return 1;
    case kImportId:
      if (code == Velum::kNotifyClick) ImportProfile();
      return 1;
    case kExportId:
      if (code == Velum::kNotifyClick) ExportProfile();
      return 1;
    case kListId:
      if (code == Velum::kNotifyClick) SelectionChanged();
      if (code == Velum::kNotifyEditClosed) FinishRename(static_cast<int>(lParam));
      return 1;
    default:
      return 0;  // the areas: not ours
  }
}

// ---------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------

std::vector<std::u16string> ProfileList::ItemTexts() const {
  std::vector<std::u16string> texts;
  for (int row = 0; row < list_->GetItemCount(); ++row) texts.push_back(list_->GetItemText(row));
  return texts;
}

// The host switches first (Fn layer back to 0, intercept table rebuilt), then the owner shows the
// now current profile.
void ProfileList::MakeCurrent(int32_t profile) {
  host_.SwitchProfile(profile);
  owner_.ShowCurrentProfile();
}

void ProfileList::Load() {
  if (list_ == nullptr) return;
  list_->DeleteAllItems();
  const std::u16string prefix = Text(kPrefixText);
  std::vector<ProfileRecord> profiles;
  ListOrCreateProfiles(prefix, profiles);
  const int language = GetCurrentLanguage();
  for (const ProfileRecord& profile : profiles) {
    list_->AddString(ProfileDisplayName(profile.name, language, prefix), static_cast<long>(profile.profile), -1);
  }
  // A stored selection of 0 counts as none; the first listed profile is then stored as the
  // selection.
  int32_t current = GetSelectedProfile();
  if (current == 0 && !profiles.empty()) {
    current = profiles.front().profile;
    SelectProfile(current);
  }
  MainWindowState& state = host_.State();
  // With no profiles and no selection the state keeps its earlier profile; the Fn layer resets
  // either way.
  if (current != 0) state.current_profile = current;
  state.fn_layer = 0;
  list_->SetCurData(state.current_profile);
  owner_.EnableKeyboardView(list_->GetCurSel() >= 0);
  owner_.ShowCurrentProfile();
}

// The import stores the new profile as the selected one; the list is read
// again so that it holds it in store order.
void ProfileList::ImportProfile() {
  // The limit counts the rows shown; NewProfile refuses the same way.
  if (list_->GetItemCount() >= kMaxProfiles) {
    host_.ShowMessageBox(Text(kPrefixText), Text(kListFullText), CUIMessageBox::kStyleOk);
    return;
  }
  // Only a kOk import reloads; any other status leaves the list as it is.
  if (exchange_.ImportProfile().status == TransferStatus::kOk) Load();
}

void ProfileList::ExportProfile() {
  // With no row selected the export gets profile 0 and an empty name.
  const int row = list_->GetCurSel();
  exchange_.ExportProfile(row >= 0 ? static_cast<int32_t>(list_->GetItemData(row)) : 0,
                          row >= 0 ? list_->GetItemText(row) : std::u16string());
}

void ProfileList::NewProfile() {
  if (list_->GetItemCount() >= kMaxProfiles) {
    host_.ShowMessageBox(Text(kPrefixText), Text(kListFullText), CUIMessageBox::kStyleOk);
    return;
  }
  std::u16string name = UniqueName(std::u16string(Text(kPrefixText)), ItemTexts());
  int64_t id = AddProfile(name);
  // A non-positive id means the store added nothing; the list stays unchanged.
  if (id <= 0) return;
  int row = list_->AddString(name, static_cast<long>(id), -1);
  list_->SetCurSel(row);
  owner_.EnableKeyboardView(true);
  MakeCurrent(static_cast<int32_t>(id));
}

void ProfileList::DeleteProfile() {
  int row = list_->GetCurSel();
  // The last remaining profile cannot be deleted, and nothing happens without a selection.
  if (list_->GetItemCount() <= 1 || row < 0) return;
  auto profile = static_cast<int32_t>(list_->GetItemData(row));
  unsigned answer =
      host_.ShowMessageBox(Text(kDeleteTitleText), Text(kDeleteQuestionText), CUIMessageBox::kStyleOkCancel);
  if (answer != Velum::IDOK) return;
  // The box ran a message loop: the list may have been loaded again meanwhile.
  row = list_->FindItemData(profile);
  if (row < 0 || list_->GetItemCount() <= 1) return;
  if (!Orvane::DeleteProfile(profile)) return;
  list_->DeleteItem(row);
  int32_t current = 0;
  // The row above the deleted one becomes current and selected; deleting row 0 selects no row yet
  // makes the new first row's profile current, e.g. deleting the top of three makes the former
  // second row current with nothing highlighted.
  if (row > 0) {
    list_->SetCurSel(row - 1);
    current = static_cast<int32_t>(list_->GetItemData(row - 1));
  } else {
    list_->SetCurSel(-1);
    current = static_cast<int32_t>(list_->GetItemData(0));
  }
  list_->UpdateControl(1, 0);
  // The intercept table follows the profile now current, not the deleted one.
  MakeCurrent(current);
  // Queued only after the switch, so the download follows the profile now current; the wait dialog
  // then holds the window.
  host_.QueueCommand(WorkerCommand::kKeymapDownload);
  host_.ShowWaitDialog();
}

void ProfileList::StartRename() {
  if (list_->GetCurSel() < 0) return;
  list_->ShowEdit();  // redraws the list and gives the editor the focus
}

void ProfileList::FinishRename(int row) {
  if (row < 0 || row >= list_->GetItemCount()) return;
  std::u16string text = list_->GetItemText(row);
  auto profile = static_cast<int32_t>(list_->GetItemData(row));
  // Checked in this order: blank, then blocked words, then the store rename; each refusal puts the
  // stored name back.
  if (Blank(text)) {
    RefuseName(profile, kEmptyNameText);
  } else if (host_.ContainsBlockedWord(text)) {
    RefuseName(profile, kBlockedNameText);
  } else if (!RenameProfile(profile, text)) {
    std::u16string stored;
    if (GetProfileName(profile, stored)) {
      list_->ModifyItemString(row, ProfileDisplayName(stored, GetCurrentLanguage(), Text(kPrefixText)));
    }
    list_->UpdateControl(1, 0);
  }
}

// The stored name goes back into the row, as the list shows it.
void ProfileList::RefuseName(int32_t profile, int text_id) {
  host_.ShowMessageBox(Text(kRenameTitleText), Text(text_id), CUIMessageBox::kStyleOk);
  std::u16string stored;
  if (!GetProfileName(profile, stored)) return;
  int now = list_->FindItemData(profile);  // the box ran a message loop
  if (now < 0) return;
  list_->ModifyItemString(now, ProfileDisplayName(stored, GetCurrentLanguage(), Text(kPrefixText)));
  list_->UpdateControl(1, 0);
}

void ProfileList::SelectionChanged() {
  int row = list_->GetCurSel();
  // A click that leaves no row selected only disables the keyboard view; the current profile stays
  // as it was.
  if (row < 0) {
    owner_.EnableKeyboardView(false);
    return;
  }
  owner_.EnableKeyboardView(true);
  auto profile = static_cast<int32_t>(list_->GetItemData(row));
  // Stored first so a later Load keeps this profile, then made current.
  SelectProfile(profile);
  MakeCurrent(profile);
}

bool ProfileList::SwitchTo(int32_t profile) {
  // Refused before Build, for non-positive ids and for ids with no row; true only after the
  // switch.
  if (list_ == nullptr || profile <= 0 || list_->FindItemData(profile) < 0) return false;
  list_->SetCurData(profile);
  owner_.EnableKeyboardView(true);
  // Stored as well, so that the next load of the list keeps it.
  SelectProfile(profile);
  MakeCurrent(profile);
  return true;
}

}  // namespace Orvane
