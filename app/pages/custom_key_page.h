// CustomKeyPage: give any key of the current profile another function; the
// profiles.
//
// The keyboard view (67) shows the current profile's assignments as marks and
// tips; the key function picker (69) below it; the profiles (ProfileList,
// 59..66) in a column on the left. A click on a key selects it and marks its
// function in the picker; a press on a picker item gives the selected key that
// item; a right click on a key opens the key menu (reset 606, macro 608,
// shortcut 609, disable 607; its choice comes back as window message 0x721),
// whose macro and shortcut entries open CustomKeyDlg. Every change is stored
// at once and the intercept table rebuilt from the store. A key with code 255
// cannot be given a function: choosing it shows a refusal.
//
// The page also owns the window's profile switch message (a key whose action
// switches profile): the list selects, stores and shows that profile.
// Window thread only.
#pragma once

#include <string>

#include "app/pages/main_page.h"
#include "app/pages/profile_list.h"

namespace Velum {
class CArea;
class KeyFuncControl;
class MText;
}  // namespace Velum

namespace Orvane {

class PageHost;
struct KeyAssignmentRecord;

class CustomKeyPage final : public MainPage, private ProfileListOwner {
 public:
  static constexpr unsigned kKeyboardViewId = 67;
  static constexpr unsigned kPickerId = 69;
  static constexpr unsigned kHintId = 1150;         // how to use the page, over the view
  static constexpr unsigned kPickerAreaId = 1151;   // behind the picker
  static constexpr unsigned kPickerCaptionId = 1152;
  // Key menu items, reported as the lParam of MainWindowMessage::kKeyMenu.
  static constexpr unsigned kMenuReset = 606;
  static constexpr unsigned kMenuDisable = 607;
  static constexpr unsigned kMenuMacro = 608;
  static constexpr unsigned kMenuShortcut = 609;
  // A notification with this code from a control of the page chooses the
  // picker's current item, as the picker's own does.
  static constexpr unsigned kChooseFunctionCode = 1825;

  explicit CustomKeyPage(PageHost& host);
  ~CustomKeyPage() override;

  const PageDescription& Description() const override;
  void Build(Velum::MDialog& window, Velum::MTabLayout* container) override;
  void Layout(const Velum::CRect& client, const Velum::CRect& area) override;
  void OnShown() override;
  void Refresh() override;
  void ApplyTexts() override;
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override;
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override;
  Velum::KeyboardCtrl* KeyboardView() override { return view_; }

  // The key the picker and the key menu act on: the view's key at the last
  // click on it; 0 when none.
  int CurrentKey() const { return current_key_; }
  ProfileList& Profiles() { return profiles_; }
  Velum::KeyFuncControl* Picker() const { return picker_; }

  // Key menu commands, as the menu's message brings them.
  void RunMenuCommand(unsigned item);
  // Redraws every key's mark and tip from the store (the current profile).
  void ShowAssignments();

 private:
  // ProfileListOwner
  void ShowCurrentProfile() override { ShowAssignments(); }
  void EnableKeyboardView(bool enable) override;

  // A left (or, for the key menu, right) click on the view: the clicked key
  // becomes current; false when it is none or refused.
  bool SelectKey();
  void OpenKeyMenu();
  void ChooseFunction();
  // Stores the row for the current key, shows the result and applies it.
  void SaveAndShow(KeyAssignmentRecord row);
  void RefuseKey();
  void CheckPickerFor(int key_code);
  void MarkPicker(int code, int second, int third);
  // The title and body of a row's tip; false for a type without a title.
  bool TipOf(const KeyAssignmentRecord& row, std::u16string& title, std::u16string& body) const;
  int KeyIndex(int key_code) const;
  // The layout's key data places the view; the page puts it back in its place.
  void PlaceView();
  void TakeTexts();

  PageHost& host_;
  ProfileList profiles_;
  Velum::MTabLayout* container_ = nullptr;
  Velum::KeyboardCtrl* view_ = nullptr;
  Velum::KeyFuncControl* picker_ = nullptr;
  Velum::CArea* picker_area_ = nullptr;
  Velum::MText* hint_ = nullptr;
  Velum::MText* picker_caption_ = nullptr;
  Velum::CRect view_rect_;        // where the view belongs (window client coordinates)
  int current_key_ = 0;
};

}  // namespace Orvane
