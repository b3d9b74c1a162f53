// The custom key page on the headless window system with a fake host and a
// scratch database: the names of profiles and macros, selecting keys and
// giving them functions, the key menu's commands, the profiles, and the
// shortcut and macro dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window_messages.h"
#include "app/pages/custom_key_dlg.h"
#include "app/pages/custom_key_page.h"
#include "macros/macro_names.h"
#include "app/pages/custom_key_support.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/page_set.h"
#include "files/language_texts.h"
#include "keys/key_function_catalogue.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "ui/controls/c_edit_window.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_combo_box.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/support/headless_dialog.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using Orvane::CustomKeyDlg;
using Orvane::CustomKeyPage;
using Orvane::KeyAssignmentRecord;
using Orvane::ProfileList;
using Velum::CRect;
namespace Page = Orvane::Page;
namespace Msg = Orvane::MainWindowMessage;

// Same client and page area as the settings page; key codes 4 to 10 go with the letters A to G, as
// the page names code 4 A and code 5 B.
constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kKeyD = 7, kKeyE = 8, kKeyF = 9, kKeyG = 10;

// Reads a dialog text by id in the current language.
std::u16string Text(int id) { return Orvane::GetText(Orvane::kDialogSection, id); }

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

TEST(ProfileNames, ADefaultPrefixOfAnotherLanguageGivesWayToTheCurrentOne) {
  const struct {
    std::u16string stored;
    int language;
    std::u16string prefix;
    std::u16string shown;
  } cases[] = {
      {u"配置方案 2", 1033, u"Profile", u"Profile 2"},
      {u"Perfil 3", 1033, u"Profile", u"Profile 3"},
      {u"Profile 1", 2052, u"配置方案", u"配置方案 1"},
      {u"Perfil 1", 2052, u"配置方案", u"配置方案 1"},
      {u"Profile 1", 1046, u"Perfil", u"Perfil 1"},
      {u"配置方案 4", 1046, u"Perfil", u"Perfil 4"},
      {u"Profile 7", 1033, u"Profile", u"Profile 7"},   // its own prefix
      {u"profile 1", 2052, u"配置方案", u"profile 1"},  // exact, case-sensitive
      {u"My Profile", 2052, u"配置方案", u"My Profile"},  // only at the start
      {u"Profile 1", 1031, u"Profil", u"Profile 1"},    // other languages: as stored
      {u"Profil", 1033, u"Profile", u"Profil"},         // shorter than every prefix
  };
  // A leading default prefix from English, Chinese or Portuguese is swapped for the given prefix
  // when the language is one of those three; any other language, prefix or case leaves the name as
  // stored.
  for (const auto& c : cases) {
    EXPECT_EQ(Orvane::ProfileDisplayName(c.stored, c.language, c.prefix), c.shown)
        << std::string(c.stored.begin(), c.stored.end()) << " in " << c.language;
  }
}

TEST(ProfileNames, AUniqueNameTakesTheSmallestNumberNoItemHas) {
  std::vector<std::u16string> all;
  // all holds P 1 to P 1000.
  for (int n = 1; n <= 1000; ++n) all.push_back(u"P " + Velum::Utf8ToUtf16(std::to_string(n)));
  const struct {
    std::vector<std::u16string> taken;
    std::u16string name;
  } cases[] = {
      {{}, u"P 1"},
      {{u"P 1", u"P 2"}, u"P 3"},
      {{u"P 2", u"P 1", u"P 4"}, u"P 3"},
      {{u"P 2"}, u"P 1"},
      {{u"p 1", u"P 1 "}, u"P 1"},  // exact comparison
      {all, u"P 1000"},               // the search ends; the last name is taken anyway
  };
  // UniqueName tries P 1, P 2 and so on and takes the first one not in the list, comparing
  // exactly; with all thousand taken the search stops at P 1000 and returns it.
  for (const auto& c : cases) EXPECT_EQ(Orvane::UniqueName(u"P", c.taken), c.name);
}

TEST(MacroNames, ListsAndTipsRenameDefaultMacroNamesEachByTheirOwnTable) {
  const struct {
    std::u16string stored;
    int language;
    std::u16string listed;
    std::u16string tip;
  } cases[] = {
      {u"Macro 1", 2052, u"M 1", u"M 1"},
      {u"宏 1", 2052, u"宏 1", u"宏 1"},
      {u"宏 2", 1033, u"M 2", u"M 2"},
      {u"Macro 2", 1033, u"M 2", u"M 2"},
      {u"宏 3", 1046, u"M 3", u"宏 3"},  // the tip leaves Portuguese as stored
      {u"Macro 3", 1049, u"Macro 3", u"M 3"},
      {u"Copy", 1033, u"Copy", u"Copy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Each function renames a default macro name (Macro n or 宏 n) to prefix n by its own table of
    // languages: for 1046 the list renames and the tip does not, for 1049 the other way round, and
    // a name that is not a default stays.
    EXPECT_EQ(Orvane::MacroDisplayName(c.stored, c.language, u"M"), c.listed);
    EXPECT_EQ(Orvane::MacroTipName(c.stored, c.language, u"M"), c.tip);
  }
}

// ---------------------------------------------------------------------------
// The page on a fake host
// ---------------------------------------------------------------------------

class CustomKeyPageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The page is built from id 50 up, the catalogue is read (which fills the view and opens the
    // database), then it is laid out, shown as the custom key page and refreshed to load the
    // profiles; the view, picker and list pointers are taken only after that.
    ASSERT_TRUE(dialog.Make(1280, 720));
    host.owner = dialog.GetSafeHwnd();
    auto made = std::make_unique<CustomKeyPage>(host);
    page = made.get();
    pages.Add(std::move(made));
    pages.Build(dialog, 50);
    host.ReadCatalogue();  // the layout fills the view; the database opens
    pages.Layout(kClient, kArea);
    pages.Show(true, true, Page::kCustomKey);
    page->Refresh();
    view = page->KeyboardView();
    picker = page->Picker();
    list = page->Profiles().List();
    ASSERT_TRUE(dialog.ShowAndPaint());
  }
  void TearDown() override {
    // The language goes back to English, since tests that switch it do not restore it themselves.
    Orvane::SetCurrentLanguage(1033);
    dialog.DestroyWindow();
  }

  void ClickKey(int code) {
    // KeyCentre gives kNowhere when the view has no key with this code.
    Velum::CPoint p = KeyCentre(*view, code);
    ASSERT_TRUE(p != kNowhere) << "no key " << code;
    dialog.ClickAt(p.x, p.y);
  }
  void ClickPicker(int code) {
    Velum::CPoint p = PickerCentre(*picker, code);
    ASSERT_TRUE(p != kNowhere) << "no picker item " << code;
    dialog.ClickAt(p.x, p.y);
  }
  void Click(unsigned id) {
    Velum::CPoint p = dialog.GetControl(id)->GetRect().CenterPoint();
    dialog.ClickAt(p.x, p.y);
  }
  void ClickRow(int row) {
    CRect r = list->GetRect();
    // Clicks 80 pixels into the list, halfway down the given row, with rows kRowHeight high.
    dialog.ClickAt(r.left + 80, r.top + row * Velum::DListBox::kRowHeight + Velum::DListBox::kRowHeight / 2);
  }
  int32_t Current() { return host.State().current_profile; }
  // Gives the view's key with this code, or null when there is none.
  const Velum::KEY_INFO* Key(int code) {
    for (const Velum::KEY_INFO* key : view->GetKeyItems()) {
      if (key->key_value == static_cast<uint32_t>(code)) return key;
    }
    return nullptr;
  }
  std::vector<std::u16string> Rows() {
    std::vector<std::u16string> rows;
    for (int row = 0; row < list->GetItemCount(); ++row) rows.push_back(list->GetItemText(row));
    return rows;
  }
  // Reads the layer 0 row for the key in the profile; false when none is stored.
  bool Stored(int32_t profile, int key, KeyAssignmentRecord& row) {
    return Orvane::GetKeyAssignment(profile, 0, key, row);
  }

  VelumTest::HeadlessDialog dialog{u"Page"};
  Orvane::PageSet pages;
  FakePageHost host{pages};
  CustomKeyPage* page = nullptr;
  Velum::KeyboardCtrl* view = nullptr;
  Velum::KeyFuncControl* picker = nullptr;
  Velum::DListBox* list = nullptr;
};

TEST_F(CustomKeyPageTest, ANewDatabaseGetsThreeProfilesAndTheFirstIsCurrentAndShown) {
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Profile 1", u"Profile 2", u"Profile 3"}));
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_EQ(Current(), static_cast<int32_t>(list->GetItemData(0)));
  // The stored selection and the current profile are both the first row.
  EXPECT_EQ(Orvane::GetSelectedProfile(), Current());
  EXPECT_EQ(host.State().fn_layer, 0);
  EXPECT_TRUE(view->IsEnabled());
  // The layout filled the view, which the page keeps in its own place.
  EXPECT_EQ(view->GetKeyItems().size(), 104u);
  EXPECT_TRUE(CRect(kArea).PtInRect(view->GetRect().TopLeft()));
  EXPECT_EQ(view->GetKeyboardCtrlMode(), Velum::KeyboardCtrl::kModeAssign);
  EXPECT_TRUE(host.commands.empty()) << "nothing here talks to the keyboard";
}

TEST_F(CustomKeyPageTest, StoredNamesWithAnotherLanguagesPrefixAreListedWithTheCurrentOne) {
  // Rows 2 and 3 are stored with the Chinese and Portuguese default prefixes and still list as
  // Profile 2 and 3 in English.
  Orvane::RenameProfile(static_cast<int32_t>(list->GetItemData(1)), u"配置方案 2");
  Orvane::RenameProfile(static_cast<int32_t>(list->GetItemData(2)), u"Perfil 3");
  page->Refresh();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Profile 1", u"Profile 2", u"Profile 3"}));

  // Another language: the list, the picker's descriptions and the tips follow.
  Orvane::SetCurrentLanguage(2052);
  // ApplyTexts re-lists the names in the new language and leaves row 0 selected.
  page->ApplyTexts();
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"配置方案 1", u"配置方案 2", u"配置方案 3"}));
  EXPECT_EQ(list->GetCurSel(), 0);
  Velum::KeyFuncControl::Item item;
  // PickerIndex gives the picker's index for function 234.
  ASSERT_TRUE(picker->GetItem(PickerIndex(*picker, 234), item));
  EXPECT_EQ(item.desc, Orvane::GetText(Orvane::kDialogSection, 234, 2052));
  std::u16string stored;
  ASSERT_TRUE(Orvane::GetProfileName(static_cast<int32_t>(list->GetItemData(0)), stored));
  EXPECT_EQ(stored, u"Profile 1") << "the stored name stays";
}

TEST_F(CustomKeyPageTest, AKeyThenAPickerItemStoresTheRowMarksTheKeyAndRebuildsTheTable) {
  int rebuilds = host.table_rebuilds;
  ClickKey(kKeyA);
  EXPECT_EQ(page->CurrentKey(), kKeyA);
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  // Choosing code 5 stores a type 2 row with value 5 and description B for the selected key, marks
  // the key with a tip, and rebuilds the table once.
  ClickPicker(kKeyB);

  KeyAssignmentRecord row;
  ASSERT_TRUE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(row.macro_type, 2);
  EXPECT_EQ(row.macro_value, kKeyB);
  EXPECT_EQ(row.macro_value2, 0);
  EXPECT_EQ(row.macro_desc, u"B");
  EXPECT_EQ(host.table_rebuilds, rebuilds + 1);
  EXPECT_EQ(Key(kKeyA)->checked, 1);
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(205));
  EXPECT_EQ(Key(kKeyA)->tip_text, u"B");
  EXPECT_EQ(picker->GetCheckedIndex(), PickerIndex(*picker, kKeyB));

  // Another key clears the mark; the first one shows its function again.
  ClickKey(kKeyC);
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  ClickKey(kKeyA);
  EXPECT_EQ(picker->GetCheckedIndex(), PickerIndex(*picker, kKeyB));

  // The item already marked, chosen again: the same row once more.
  ClickPicker(kKeyB);
  std::vector<KeyAssignmentRecord> rows;
  // Choosing the same item again updates the row already stored, so there is still one row.
  EXPECT_EQ(Orvane::ListKeyAssignments(Current(), 0, rows), 1);
  EXPECT_EQ(rows[0].macro_value, kKeyB);
  EXPECT_EQ(Key(kKeyA)->checked, 1);

  // A function of the icon row stores its translated description.
  ClickPicker(234);
  ASSERT_TRUE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(row.macro_value, 234);
  EXPECT_EQ(row.macro_desc, Text(234));
  EXPECT_EQ(Key(kKeyA)->tip_text, Text(234));
}

TEST_F(CustomKeyPageTest, AClickBesideEveryKeyLeavesNoKeyAndAFunctionThenGoesNowhere) {
  ClickKey(kKeyA);
  CRect r = view->GetRect();
  dialog.ClickAt(r.left + 2, r.top + 2);  // inside the view, left of the picture
  // The click selects nothing: CurrentKey is 0 and no item is selected, so the picker choice that
  // follows stores nothing and shows no message.
  EXPECT_EQ(page->CurrentKey(), 0);
  EXPECT_EQ(view->GetSelectItem(), -1);
  ClickPicker(kKeyB);
  std::vector<KeyAssignmentRecord> rows;
  EXPECT_EQ(Orvane::ListKeyAssignments(Current(), 0, rows), 0);
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  EXPECT_EQ(view->GetSelectItem(), -1);
  EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(CustomKeyPageTest, AKeyThatCannotBeAssignedIsRefusedWhenClickedAndWhenGivenAFunction) {
  Velum::KEY_INFO* key = nullptr;
  for (Velum::KEY_INFO* k : view->GetKeyItems()) {
    if (k->key_value == static_cast<uint32_t>(kKeyG)) key = k;
  }
  ASSERT_NE(key, nullptr);
  // The view's kKeyG item gets the code that cannot be assigned, so the page meets such a key.
  key->key_value = Orvane::kUnassignableKeyCode;
  // The click is refused with message 365 under title 366 and selects nothing.
  ClickKey(Orvane::kUnassignableKeyCode);
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].title, Text(366));
  EXPECT_EQ(host.message_boxes[0].text, Text(365));
  EXPECT_EQ(host.message_boxes[0].style, 0);
  EXPECT_EQ(view->GetSelectItem(), -1);

  // A picker choice after it is refused with a second message and stores nothing.
  ClickPicker(kKeyB);
  EXPECT_EQ(host.message_boxes.size(), 2u);
  std::vector<KeyAssignmentRecord> rows;
  EXPECT_EQ(Orvane::ListKeyAssignments(Current(), 0, rows), 0);
}

TEST_F(CustomKeyPageTest, TheKeyMenuDisablesAndResetsTheCurrentKey) {
  ClickKey(kKeyA);
  ClickPicker(kKeyB);
  int rebuilds = host.table_rebuilds;
  // kMenuDisable stores a type 1, value 1 row described by text 202; the tip shows that text as
  // its title with no body, and the picker mark clears.
  page->OnWindowMessage(Msg::kKeyMenu, 0, CustomKeyPage::kMenuDisable);
  KeyAssignmentRecord row;
  ASSERT_TRUE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(row.macro_type, 1);
  EXPECT_EQ(row.macro_value, 1);
  EXPECT_EQ(row.macro_desc, Text(202));
  EXPECT_EQ(Key(kKeyA)->tip_title, Text(202));
  EXPECT_EQ(Key(kKeyA)->tip_text, u"");
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  EXPECT_EQ(host.table_rebuilds, rebuilds + 1);

  // kMenuReset deletes the row, unmarks the key, clears its tip and the selection, and rebuilds
  // the table again.
  page->OnWindowMessage(Msg::kKeyMenu, 0, CustomKeyPage::kMenuReset);
  EXPECT_FALSE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(Key(kKeyA)->checked, 0);
  EXPECT_EQ(Key(kKeyA)->tip_title, u"");
  EXPECT_EQ(view->GetSelectItem(), -1);
  EXPECT_EQ(host.table_rebuilds, rebuilds + 2);

  // A key without a row: nothing stored, nothing left marked.
  ClickKey(kKeyC);
  // Resetting a key with no row stores nothing and leaves the key unmarked.
  page->OnWindowMessage(Msg::kKeyMenu, 0, CustomKeyPage::kMenuReset);
  std::vector<KeyAssignmentRecord> rows;
  EXPECT_EQ(Orvane::ListKeyAssignments(Current(), 0, rows), 0);
  EXPECT_EQ(Key(kKeyC)->checked, 0);
}

TEST_F(CustomKeyPageTest, EveryStoredRowOfTheProfileIsShownAsAMarkAndItsTip) {
  // The macro's id is the value of the type 3 row below; its default name shows as text 331
  // followed by its number.
  int64_t macro = Orvane::AddMacro(u"Macro 4");
  ASSERT_GT(macro, 0);
  const struct {
    int key;
    int type;
    int value;
    std::u16string desc;
    std::u16string title;
    std::u16string body;
  } cases[] = {
      {kKeyA, 2, kKeyB, u"B", Text(205), u"B"},
      {kKeyB, 5, 3, u"", Text(207), Text(223)},
      {kKeyC, 7, 2, u"", Text(209), Text(702)},
      {kKeyD, 3, static_cast<int>(macro), u"Macro 4", Text(206), Text(331) + u" 4"},
      {kKeyE, 1, 1, Text(202), Text(202), u""},
      {kKeyF, 9, 7, u"www.example.org", Text(211), u"www.example.org"},
      {kKeyG, 11, 8, u"", u"", u""},  // a profile switch has no title: a mark, no tip
  };
  for (const auto& c : cases) {
    KeyAssignmentRecord row;
    row.profile = Current();
    row.key_code = c.key;
    row.macro_type = c.type;
    row.macro_value = c.value;
    row.macro_desc = c.desc;
    ASSERT_GT(Orvane::SaveKeyAssignment(row), 0);
  }
  // A tip on a key with no row, which ShowAssignments has to clear.
  view->SetTipKey(kKeyA + 20, u"stale", u"stale");
  // ShowAssignments reads the current profile's rows, marks their keys, and builds each tip's
  // title and body from the row's type, value and description.
  page->ShowAssignments();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Key(c.key)->checked, 1);
    EXPECT_EQ(Key(c.key)->tip_title, c.title);
    EXPECT_EQ(Key(c.key)->tip_text, c.body);
  }
  EXPECT_EQ(Key(kKeyA + 20)->tip_title, u"") << "tips of other keys are cleared";
  EXPECT_EQ(Key(kKeyA + 20)->checked, 0);
}

// ---- profiles ----

TEST_F(CustomKeyPageTest, ANewProfileIsNamedUniquelyAndBecomesCurrentWithoutBeingStoredAsSelected) {
  int32_t selected = Orvane::GetSelectedProfile();
  // Renaming the third profile to Games frees the name Profile 3, so the unique name takes it
  // again.
  Orvane::RenameProfile(static_cast<int32_t>(list->GetItemData(2)), u"Games");
  page->Refresh();
  // The new profile goes to the end, becomes current and is switched to, while the stored
  // selection stays as it was.
  Click(ProfileList::kNewId);
  ASSERT_EQ(Rows(), (std::vector<std::u16string>{u"Profile 1", u"Profile 2", u"Games", u"Profile 3"}));
  EXPECT_EQ(list->GetCurSel(), 3);
  int32_t made = static_cast<int32_t>(list->GetItemData(3));
  EXPECT_EQ(Current(), made);
  EXPECT_EQ(host.switched_profiles.back(), made);
  EXPECT_EQ(Orvane::GetSelectedProfile(), selected);
  std::u16string stored;
  ASSERT_TRUE(Orvane::GetProfileName(made, stored));
  EXPECT_EQ(stored, u"Profile 3");
}

TEST_F(CustomKeyPageTest, TheTwoHundredAndFirstProfileIsRefused) {
  // Three profiles exist already, so adding from 4 up fills the store to kMaxProfiles.
  for (int n = 4; n <= Orvane::kMaxProfiles; ++n) ASSERT_GT(Orvane::AddProfile(u"More"), 0);
  page->Refresh();
  ASSERT_EQ(list->GetItemCount(), Orvane::kMaxProfiles);
  // The next profile is refused with message 295, and neither the store nor the list grows.
  Click(ProfileList::kNewId);
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].title, Text(65));
  EXPECT_EQ(host.message_boxes[0].text, Text(295));
  std::vector<Orvane::ProfileRecord> profiles;
  EXPECT_EQ(Orvane::ListProfiles(profiles), Orvane::kMaxProfiles);
  EXPECT_EQ(list->GetItemCount(), Orvane::kMaxProfiles);
}

TEST_F(CustomKeyPageTest, ClickingAProfileStoresItShowsItsRowsAndAppliesThem) {
  int32_t second = static_cast<int32_t>(list->GetItemData(1));
  KeyAssignmentRecord row;
  row.profile = second;
  row.key_code = kKeyC;
  row.macro_type = 1;
  row.macro_value = 1;
  ASSERT_GT(Orvane::SaveKeyAssignment(row), 0);
  // Clicking row 1 makes that profile current, stores it as selected and switches to it; its kKeyC
  // row shows as a mark, and row 0 has no such row.
  ClickRow(1);
  EXPECT_EQ(Current(), second);
  EXPECT_EQ(Orvane::GetSelectedProfile(), second);
  EXPECT_EQ(host.switched_profiles.back(), second);
  EXPECT_EQ(Key(kKeyC)->checked, 1);
  ClickRow(0);
  EXPECT_EQ(Key(kKeyC)->checked, 0);
}

TEST_F(CustomKeyPageTest, ASwitchFromOutsideSelectsStoresAndShowsAKnownProfileOnly) {
  int32_t third = static_cast<int32_t>(list->GetItemData(2));
  // The LPARAM carries the profile id.
  page->OnWindowMessage(Msg::kSwitchProfile, 0, third);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(Current(), third);
  EXPECT_EQ(Orvane::GetSelectedProfile(), third);
  EXPECT_EQ(host.switched_profiles.back(), third);

  size_t switches = host.switched_profiles.size();
  // Ids no profile has, zero, negative and too large, change neither the selection nor the current
  // profile, and switch nothing.
  for (Velum::LPARAM unknown : {Velum::LPARAM(0), Velum::LPARAM(-3), Velum::LPARAM(999)}) {
    page->OnWindowMessage(Msg::kSwitchProfile, 0, unknown);
  }
  EXPECT_EQ(Current(), third);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(host.switched_profiles.size(), switches);
}

TEST_F(CustomKeyPageTest, RenamingRefusesEmptyAndBlockedNamesAndPutsTheStoredNameBack) {
  const struct {
    std::u16string typed;
    int refusal;  // 0: accepted
    std::u16string shown;
  } cases[] = {
      {u"", 330, u"Profile 2"},
      {u"   ", 330, u"Profile 2"},
      {u"my BLOCKED set", 621, u"Profile 2"},
      {u"Work", 0, u"Work"},
  };
  int32_t second = static_cast<int32_t>(list->GetItemData(1));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    // Each case starts afresh: row 1 selected, the edit opened and the text typed; HideEdit(1)
    // ends the edit as accepted and PumpMessages lets the page handle it.
    host.message_boxes.clear();
    ClickRow(1);
    Click(ProfileList::kRenameId);
    ASSERT_TRUE(list->IsEditing());
    list->GetEditor()->SetText(c.typed);
    list->HideEdit(1);
    Velum::Headless::PumpMessages();
    // A refused name shows its message under title 33 and puts the stored name back; Work comes
    // last, so every earlier case starts from Profile 2.
    EXPECT_EQ(list->GetItemText(1), c.shown);
    std::u16string stored;
    ASSERT_TRUE(Orvane::GetProfileName(second, stored));
    EXPECT_EQ(stored, c.shown);
    if (c.refusal == 0) {
      EXPECT_TRUE(host.message_boxes.empty());
    } else {
      ASSERT_EQ(host.message_boxes.size(), 1u);
      EXPECT_EQ(host.message_boxes[0].title, Text(33));
      EXPECT_EQ(host.message_boxes[0].text, Text(c.refusal));
    }
  }
}

TEST_F(CustomKeyPageTest, DeletingAsksAndNeverTakesTheLastProfile) {
  // Declining the prompt (title 291, text 290) keeps all three profiles and sends nothing.
  host.message_box_answer = Velum::IDCANCEL;
  ClickRow(1);
  Click(ProfileList::kDeleteId);
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].title, Text(291));
  EXPECT_EQ(host.message_boxes[0].text, Text(290));
  EXPECT_EQ(host.message_boxes[0].style, 4);
  EXPECT_EQ(list->GetItemCount(), 3) << "declined";
  EXPECT_TRUE(host.commands.empty());

  host.message_box_answer = Velum::IDOK;
  // With OK as the answer, two deletions from row 0 leave one profile.
  for (int left = 3; left > 1; --left) {
    ClickRow(0);
    Click(ProfileList::kDeleteId);
    ASSERT_EQ(list->GetItemCount(), left - 1);
  }
  size_t asked = host.message_boxes.size();
  ClickRow(0);
  Click(ProfileList::kDeleteId);
  EXPECT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(host.message_boxes.size(), asked) << "the last profile is not even asked about";
  std::vector<Orvane::ProfileRecord> profiles;
  EXPECT_EQ(Orvane::ListProfiles(profiles), 1);
}

// Deleting row `deleted` of three: which row is selected after and which
// profile is current; the key map goes to the keyboard under the wait dialog.
class DeleteProfileTest : public CustomKeyPageTest, public testing::WithParamInterface<int> {};

TEST_P(DeleteProfileTest, TheRowBeforeOrTheNewFirstBecomesCurrentAndTheKeyMapIsSent) {
  // deleted is 0, 1 or 2, one run each.
  const int deleted = GetParam();
  std::vector<int32_t> ids;
  for (int row = 0; row < 3; ++row) ids.push_back(static_cast<int32_t>(list->GetItemData(row)));
  KeyAssignmentRecord row;
  row.profile = ids[deleted];
  row.key_code = kKeyC;
  row.macro_type = 1;
  row.macro_value = 1;
  ASSERT_GT(Orvane::SaveKeyAssignment(row), 0);
  int32_t selected = Orvane::GetSelectedProfile();
  ClickRow(deleted);
  // The click stored the clicked profile as selected; SelectProfile puts back the one stored
  // before, the first profile on a new database.
  Orvane::SelectProfile(selected);  // the click stored its row; the stored one stays the first
  Click(ProfileList::kDeleteId);

  ASSERT_EQ(list->GetItemCount(), 2);
  // Worked cases: deleting row 2 makes ids[1] current with row 1 selected; deleting row 0 also
  // makes ids[1] current, now first in the list, with no row selected.
  int32_t expected = deleted == 0 ? ids[1] : ids[deleted - 1];
  EXPECT_EQ(list->GetCurSel(), deleted == 0 ? -1 : deleted - 1);
  EXPECT_EQ(Current(), expected);
  EXPECT_EQ(host.switched_profiles.back(), expected) << "the table follows the current profile";
  EXPECT_EQ(Key(kKeyC)->checked, 0) << "the deleted profile's rows are not shown";
  // The stored selection is cleared to 0 only when the deleted profile held it, which here is the
  // case for row 0.
  EXPECT_EQ(Orvane::GetSelectedProfile(), selected == ids[deleted] ? 0 : selected);
  // The key map goes to the keyboard once, under one wait dialog.
  EXPECT_EQ(host.commands, std::vector<Orvane::WorkerCommand>{Orvane::WorkerCommand::kKeymapDownload});
  EXPECT_EQ(host.wait_dialogs, 1);
  std::u16string name;
  EXPECT_FALSE(Orvane::GetProfileName(ids[deleted], name));
}

INSTANTIATE_TEST_SUITE_P(EachRow, DeleteProfileTest, testing::Values(0, 1, 2));

// ---------------------------------------------------------------------------
// CustomKeyDlg
// ---------------------------------------------------------------------------

class CustomKeyDlgTest : public CustomKeyPageTest {
 protected:
  // The dialog, created and shown without its modal loop; refusals are recorded.
  std::unique_ptr<CustomKeyDlg> Open(int kind) {
    // The dialog edits kKeyA in the current profile; kind chooses the shortcut or the macro form.
    auto made = std::make_unique<CustomKeyDlg>(kKeyA, Current(), kind);
    // Refusals go to notices instead of a message box, and each is answered 1.
    made->SetNotice([this](const std::u16string& title, const std::u16string& text, int style) {
      notices.push_back({title, text, style});
      return 1u;
    });
    made->LoadBKImage(u"bk_prompt.png");
    made->SetBackMode(Velum::kBackModeFrame, 30);
    // Created as a visible popup of the test window; no modal loop runs, so the test clicks in it
    // and pumps the messages itself.
    EXPECT_NE(made->Create(dialog.GetSafeHwnd(), u"CustomKeyDlg", Velum::WS_POPUP | Velum::WS_VISIBLE, 0,
                           CRect(0, 0, CustomKeyDlg::kWidth, CustomKeyDlg::kHeight)),
              nullptr);
    Velum::Headless::PumpMessages();
    return made;
  }
  Velum::MComboBox* Values(CustomKeyDlg& d) {
    return dynamic_cast<Velum::MComboBox*>(d.GetControl(CustomKeyDlg::kValueListId));
  }
  void ClickIn(CustomKeyDlg& d, unsigned id) {
    Velum::CPoint p = d.GetControl(id)->GetRect().CenterPoint();
    // Clicks the control's centre in the dialog's own window, then handles the messages.
    Velum::Headless::ClickAt(d.GetSafeHwnd(), p.x, p.y);
    Velum::Headless::PumpMessages();
  }
  std::vector<FakePageHost::MessageBoxCall> notices;
};

TEST_F(CustomKeyDlgTest, TheShortcutDialogListsTheFifteenFunctionsAndStoresTheChosenOne) {
  auto d = Open(CustomKeyDlg::kKindShortcut);
  Velum::HWND hwnd = d->GetSafeHwnd();
  auto* title = dynamic_cast<Velum::MControlFont*>(d->GetControl(CustomKeyDlg::kTitleId));
  EXPECT_EQ(title->GetTitle(), Text(209));
  EXPECT_EQ(dynamic_cast<Velum::MControlFont*>(d->GetControl(CustomKeyDlg::kKeyLabelId))->GetTitle(), u"A");
  auto* types = dynamic_cast<Velum::MComboBox*>(d->GetControl(CustomKeyDlg::kTypeListId));
  // The type list offers only type 7.
  ASSERT_EQ(types->GetItemCount(), 1);
  EXPECT_EQ(types->GetCurData(), 7);
  Velum::MComboBox* values = Values(*d);
  ASSERT_EQ(values->GetItemCount(), 15);
  for (int v = 1; v <= 15; ++v) {
    // Values 1 to 15 carry texts 701 to 715.
    EXPECT_EQ(values->GetItemText(v - 1), Text(700 + v));
    EXPECT_EQ(values->GetItemData(v - 1), v);
  }
  EXPECT_EQ(values->GetCurSel(), 0);
  // Index 9 is value 10, which is stored with text 710.
  values->SetCurSel(9);
  ClickIn(*d, CustomKeyDlg::kOkId);
  KeyAssignmentRecord row;
  ASSERT_TRUE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(row.macro_type, 7);
  EXPECT_EQ(row.macro_value, 10);
  EXPECT_EQ(row.macro_desc, Text(710));
  EXPECT_FALSE(Velum::IsWindow(hwnd)) << "OK ends the dialog";
}

TEST_F(CustomKeyDlgTest, AMacroWithoutKeyEventsIsRefusedAndTheDialogStays) {
  int64_t delays_only = Orvane::AddMacro(u"Macro 1");
  int64_t typed = Orvane::AddMacro(u"宏 2");
  ASSERT_GT(delays_only, 0);
  ASSERT_GT(typed, 0);
  Orvane::MacroEventRecord event;
  event.macro_id = static_cast<int32_t>(delays_only);
  event.type = 1;  // a delay
  // The first macro holds only a delay event; the second holds a key event with value 0x41.
  ASSERT_GT(Orvane::AddMacroEvent(event), 0);
  event.macro_id = static_cast<int32_t>(typed);
  event.type = 2;
  event.value = 0x41;
  ASSERT_GT(Orvane::AddMacroEvent(event), 0);

  auto d = Open(CustomKeyDlg::kKindMacro);
  Velum::HWND hwnd = d->GetSafeHwnd();
  Velum::MComboBox* values = Values(*d);
  ASSERT_EQ(values->GetItemCount(), 2);
  // Both default names, English and Chinese, are listed as text 331 followed by their number.
  EXPECT_EQ(values->GetItemText(0), Text(331) + u" 1");
  EXPECT_EQ(values->GetItemText(1), Text(331) + u" 2");

  // The first macro, selected at the start, has no key event, so the notice is shown and nothing
  // is stored.
  ClickIn(*d, CustomKeyDlg::kOkId);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].title, Text(206));
  EXPECT_EQ(notices[0].text, Text(293));
  KeyAssignmentRecord row;
  EXPECT_FALSE(Stored(Current(), kKeyA, row));
  EXPECT_TRUE(Velum::IsWindow(hwnd)) << "the dialog stays";

  values->SetCurSel(1);
  // The second macro has a key event: a type 3 row with the macro's id as its value is stored, and
  // OK closes the dialog.
  ClickIn(*d, CustomKeyDlg::kOkId);
  ASSERT_TRUE(Stored(Current(), kKeyA, row));
  EXPECT_EQ(row.macro_type, 3);
  EXPECT_EQ(row.macro_value, typed);
  EXPECT_EQ(row.macro_desc, Text(331) + u" 2");
  EXPECT_FALSE(Velum::IsWindow(hwnd));
}

TEST_F(CustomKeyDlgTest, WithoutMacrosOkIsRefusedAndCloseStoresNothing) {
  auto d = Open(CustomKeyDlg::kKindMacro);
  Velum::HWND hwnd = d->GetSafeHwnd();
  // No macros are stored, so the list is empty and OK is refused.
  EXPECT_EQ(Values(*d)->GetItemCount(), 0);
  ClickIn(*d, CustomKeyDlg::kOkId);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_TRUE(Velum::IsWindow(hwnd));
  // Close ends the dialog without storing anything.
  ClickIn(*d, CustomKeyDlg::kCloseId);
  EXPECT_FALSE(Velum::IsWindow(hwnd));
  std::vector<KeyAssignmentRecord> rows;
  EXPECT_EQ(Orvane::ListKeyAssignments(Current(), 0, rows), 0);
}

}  // namespace
}  // namespace OrvaneTest
