// ProfileList: the profiles of the custom key page, their list box (66) on its
// area (65) and the buttons new (60), delete (61), rename (62), import (63)
// and export (64) on theirs (59).
//
// The list shows each profile's display name (a default name follows the
// interface language, see ProfileDisplayName) with the profile id as item
// data, and keeps one profile current:
//
//   action            current profile          stored selection  table
//   load list         the stored selection     first if none     (by the caller)
//   selection change  the clicked one          stored            rebuilt
//   new profile       the new one              unchanged         rebuilt
//   delete profile    the one before, or the   unchanged         rebuilt
//                     new first                                  (then command 6)
//   a key's switch    the one the key names    stored            rebuilt
//
// Import and export (63, 64) go through exchange files (ExchangeCommands);
// an imported profile joins the list, selected and current. Window thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/pages/exchange_commands.h"
#include "ui/c_rect.h"

namespace Velum {
class CArea;
class CImageButton;
class DListBox;
class MTabLayout;
class MText;
}  // namespace Velum

namespace Orvane {

class PageHost;

// The name a profile is listed under: a stored name that begins with another
// language's default prefix gets the current prefix in its place (English
// "Profile", Portuguese "Perfil", Chinese "配置方案"; exact, case-sensitive):
//
//   language  prefixes replaced, in this order
//   2052      "Profile", "Perfil"
//   1033      "配置方案", "Perfil"
//   1046      "配置方案", "Profile"
//   other     none
std::u16string ProfileDisplayName(std::u16string_view stored, int language, std::u16string_view prefix);

// What the list needs of its page.
class ProfileListOwner {
 public:
  virtual ~ProfileListOwner() = default;
  // The current profile changed or was loaded again: show its assignments.
  virtual void ShowCurrentProfile() = 0;
  // The keyboard view is usable only while a profile is selected.
  virtual void EnableKeyboardView(bool enable) = 0;
};

class ProfileList {
 public:
  static constexpr unsigned kButtonAreaId = 59;
  static constexpr unsigned kNewId = 60;
  static constexpr unsigned kDeleteId = 61;
  static constexpr unsigned kRenameId = 62;
  static constexpr unsigned kImportId = 63;
  static constexpr unsigned kExportId = 64;
  static constexpr unsigned kListAreaId = 65;
  static constexpr unsigned kListId = 66;
  static constexpr unsigned kCaptionId = 1160;  // "Profiles" over the buttons

  ProfileList(PageHost& host, ProfileListOwner& owner) : host_(host), owner_(owner) {}
  ProfileList(const ProfileList&) = delete;
  ProfileList& operator=(const ProfileList&) = delete;

  void Build(Velum::MTabLayout& container);
  // Places the caption, the buttons and the list in `column`.
  void Layout(const Velum::CRect& column);
  void ApplyTexts();
  // Notifications of the list and its buttons; non-zero when taken.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam);

  // Fills the list from the store (creating the first three profiles in a new
  // database), makes the stored selection current with Fn layer 0 and shows it.
  void Load();
  void NewProfile();
  void DeleteProfile();
  void StartRename();
  // The in-place editor of `row` closed with a changed text.
  void FinishRename(int row);
  void SelectionChanged();
  // Import and export through exchange files.
  void ImportProfile();
  void ExportProfile();
  // A switch asked for from outside the list (a key whose action switches
  // profile): selects, stores and shows the profile. False, changing nothing,
  // when the list has no such profile.
  bool SwitchTo(int32_t profile);

  Velum::DListBox* List() const { return list_; }

 private:
  std::vector<std::u16string> ItemTexts() const;
  // The profile becomes current: table rebuilt, Fn layer 0, shown.
  void MakeCurrent(int32_t profile);
  void RefuseName(int32_t profile, int text_id);

  PageHost& host_;
  ProfileListOwner& owner_;
  ExchangeCommands exchange_{host_};
  Velum::MText* caption_ = nullptr;
  Velum::CArea* button_area_ = nullptr;
  Velum::CArea* list_area_ = nullptr;
  Velum::DListBox* list_ = nullptr;
  Velum::CImageButton* buttons_[5] = {};  // 60..64
};

}  // namespace Orvane
