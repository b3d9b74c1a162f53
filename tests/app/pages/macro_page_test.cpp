// The macro page on the headless window system with a fake host and a real
// store: naming, the macro list's operations, play settings, event editing,
// recording from injected keys with their times, and the key box.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_messages.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/macro_page.h"
#include "app/pages/page_set.h"
#include "files/language_texts.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/controls/m_text.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/support/headless_dialog.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using Orvane::MacroPage;
using Velum::CRect;
namespace Headless = Velum::Headless;
namespace Msg = Orvane::MainWindowMessage;

constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);

// The page's window: it hands the page the messages it owns, as the main window does.
class PageWindow final : public VelumTest::HeadlessDialog {
 public:
  // Stands in for the main window, so the page gets its window messages through
  // PageSet::RouteWindowMessage.
  explicit PageWindow(Orvane::PageSet& pages) : HeadlessDialog(u"Macros"), pages_(pages) {}
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override {
    Velum::LRESULT answer = 0;
    // A message the pages answer returns their answer, except WM_INPUT, which also reaches the
    // dialog's own handler.
    if (pages_.RouteWindowMessage(msg, wParam, lParam, &answer) && msg != Velum::WM_INPUT) return answer;
    return HeadlessDialog::OnWindowMessage(msg, wParam, lParam);
  }

 private:
  // A reference: the fixture declares pages before the window, so pages is built first and
  // destroyed last.
  Orvane::PageSet& pages_;
};

// One macro event as the tests compare them: its shown name, its type (2 down and 3 up in the
// helpers below), its key code and the delay after it.
struct Event {
  std::u16string name;
  int type;
  int key;
  int delay;
  // The defaulted == lets EXPECT_EQ compare whole vectors of events.
  bool operator==(const Event&) const = default;
};

// gtest finds this PrintTo by argument lookup and uses it to print events in failure messages.
void PrintTo(const Event& e, std::ostream* os) {
  *os << "{" << Velum::Utf16ToUtf8(e.name) << ", " << e.type << ", " << e.key << ", " << e.delay << "}";
}

class MacroPageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The program folder is set before the catalogue is read and reset in TearDown.
    Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/"));
    Orvane::SetCurrentLanguage(1033);
    ASSERT_TRUE(window.Make(1280, 720, 0, 0));
    host.owner = window.GetSafeHwnd();
    auto page_object = std::make_unique<MacroPage>(host);
    page = page_object.get();
    pages.Add(std::move(page_object));
    host.ReadCatalogue();
    pages.Build(window, 50);
    pages.Layout(kClient, kArea);
    pages.Show(true, true, Orvane::Page::kMacro);
    ASSERT_TRUE(window.ShowAndPaint());
  }
  // Recording is stopped before the window goes, so the keyboard grab that recording takes is
  // released first.
  void TearDown() override {
    page->StopRecording();
    window.DestroyWindow();
    Velum::Manager::SetProgramFolder(u"");
  }

  // Stored names in table order.
  static std::vector<std::u16string> StoredNames() {
    std::vector<Orvane::MacroRecord> macros;
    Orvane::ListMacros(macros);
    std::vector<std::u16string> names;
    for (const auto& m : macros) names.push_back(m.name);
    return names;
  }
  // The texts the list shows, which can differ from the stored names by their language prefix.
  std::vector<std::u16string> ListTexts() {
    std::vector<std::u16string> texts;
    for (int i = 0; i < page->MacroList()->GetItemCount(); ++i) texts.push_back(page->MacroList()->GetItemText(i));
    return texts;
  }
  // Besides the events, each listing checks that record_index runs 0, 1, 2, ... in storage order.
  static std::vector<Event> Stored(int32_t macro_id) {
    std::vector<Orvane::MacroEventRecord> events;
    Orvane::ListMacroEvents(macro_id, events);
    std::vector<Event> out;
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].record_index, static_cast<int>(i));
      out.push_back({events[i].desc, events[i].type, events[i].value, events[i].delay_time});
    }
    return out;
  }
  std::vector<Event> Shown() {
    std::vector<Event> out;
    for (const Velum::RecordItem* item : page->EventList()->GetRecordItems()) {
      out.push_back({item->text, item->action, item->key_code, item->delay});
    }
    return out;
  }
  // Each event's record_index is its position in the vector, so the events are stored in the given
  // order.
  int32_t AddMacroWithEvents(const std::u16string& name, const std::vector<Event>& events) {
    auto id = static_cast<int32_t>(Orvane::AddMacro(name));
    std::vector<Orvane::MacroEventRecord> records;
    for (const Event& e : events) {
      Orvane::MacroEventRecord r;
      r.macro_id = id;
      r.type = e.type;
      r.record_index = static_cast<int32_t>(records.size());
      r.desc = e.name;
      r.value = e.key;
      r.delay_time = e.delay;
      records.push_back(r);
    }
    Orvane::AddMacroEvents(records);
    return id;
  }
  // Calls the page container's OnMessage directly, without hit-testing or painting.
  void Notify(unsigned id, unsigned code, unsigned w = 0, intptr_t l = 0) {
    pages.Container(Orvane::Page::kMacro)->OnMessage(id, code, w, l);
  }
  void Click(unsigned id) { Notify(id, Velum::kNotifyClick); }
  // SetCurSel alone does not change the macro shown; the press notification, with the row in w,
  // makes the page show it. A row of -1 becomes the largest unsigned value.
  void SelectMacro(int row) {
    page->MacroList()->SetCurSel(row);
    Notify(MacroPage::kMacroListId, Velum::kNotifyPress, static_cast<unsigned>(row));
  }
  template <class T>
  T* Control(unsigned id) {
    return dynamic_cast<T*>(window.GetControl(id));
  }
  // Types the text into an edit box as the user does and leaves it.
  void TypeInto(unsigned id, const std::u16string& text) {
    auto* edit = Control<Velum::MEdit>(id);
    edit->SetTitle(text);
    Notify(id, Velum::kNotifyEditClosed);
  }

  // Declaration order matters: window and host both take pages by reference.
  Orvane::PageSet pages;
  PageWindow window{pages};
  FakePageHost host{pages};
  MacroPage* page = nullptr;
};

// Down and Up build events of types 2 and 3, with a delay of 0 unless one is given.
Event Down(const char16_t* name, int key, int delay = 0) { return {name, 2, key, delay}; }
Event Up(const char16_t* name, int key, int delay = 0) { return {name, 3, key, delay}; }

// ---------------------------------------------------------------------------
// The macro list
// ---------------------------------------------------------------------------

TEST_F(MacroPageTest, NewMacrosAndCopiesAreNamedWithTheNextFreeNumber) {
  page->ShowMacroList();
  // With no macro, the delete button and both play boxes are disabled.
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kDeleteId)->IsEnabled()) << "no macro: nothing to edit";
  EXPECT_FALSE(page->FixedDelayBox()->IsEnabled());
  EXPECT_FALSE(page->PlayCountBox()->IsEnabled());
  Click(MacroPage::kNewId);
  Click(MacroPage::kNewId);
  // Each New takes the next free number and selects the new macro, here row 1.
  EXPECT_EQ(StoredNames(), (std::vector<std::u16string>{u"Macro 1", u"Macro 2"}));
  EXPECT_EQ(page->MacroList()->GetCurSel(), 1);
  EXPECT_EQ(page->ShownMacro(), static_cast<int32_t>(page->MacroList()->GetItemData(1)));
  EXPECT_TRUE(Control<Velum::MButton>(MacroPage::kDeleteId)->IsEnabled());

  // A copy of "Macro 1" with its events and play settings; Paste copies it again.
  int32_t first = static_cast<int32_t>(page->MacroList()->GetItemData(0));
  // Two stored events for the first macro, plus play settings of 4 plays, delay type 3 and 50 ms,
  // which each copy must carry.
  Orvane::AddMacroEvents({{0, first, 2, 0, u"A", 0x41, 12}, {0, first, 3, 1, u"A", 0x41, 0}});
  Orvane::UpdateMacroPlayback({first, 4, 3, 50, 0, u""});
  SelectMacro(0);
  Click(MacroPage::kCopyId);
  // The Copy button makes "Macro 1 - 1", and Paste from the macro menu makes a second copy with
  // the next free suffix.
  page->OnWindowMessage(Msg::kMacroMenu, 0, MacroPage::kCommandPaste);
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"Macro 1", u"Macro 2", u"Macro 1 - 1", u"Macro 1 - 2"}));
  // The original stays selected after both copies.
  EXPECT_EQ(page->MacroList()->GetCurSel(), 0) << "a copy is not selected";
  for (int row : {2, 3}) {
    auto id = static_cast<int32_t>(page->MacroList()->GetItemData(row));
    EXPECT_EQ(Stored(id), (std::vector<Event>{Down(u"A", 0x41, 12), Up(u"A", 0x41)}));
    Orvane::MacroRecord copy;
    ASSERT_TRUE(Orvane::GetMacro(id, copy));
    EXPECT_EQ(copy.play_times, 4);
    EXPECT_EQ(copy.delay_type, 3);
    EXPECT_EQ(copy.delay_time, 50);
  }
  // Showing another macro forgets the copied one.
  SelectMacro(1);
  EXPECT_EQ(page->CopiedMacro(), 0);
  // The macro menu's "New" is the button's.
  page->OnWindowMessage(Msg::kMacroMenu, 0, MacroPage::kCommandNew);
  EXPECT_EQ(ListTexts().back(), u"Macro 3");
}

TEST_F(MacroPageTest, DeletingAMacroFreesEveryKeyThatPlayedItAndShowsTheOneBefore) {
  int32_t a = AddMacroWithEvents(u"A", {Down(u"A", 0x41), Up(u"A", 0x41)});
  int32_t b = AddMacroWithEvents(u"B", {Down(u"B", 0x42)});
  int32_t c = AddMacroWithEvents(u"C", {});
  // Under profiles 1 to 3, B is assigned to key profile + 4 and A to key 20.
  for (int32_t profile : {1, 2, 3}) {
    Orvane::KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = 4 + profile;
    row.macro_type = Orvane::kMacroAssignmentType;
    row.macro_value = b;
    row.macro_desc = u"B";
    Orvane::SaveKeyAssignment(row);
    row.key_code = 20;
    row.macro_value = a;
    Orvane::SaveKeyAssignment(row);
  }
  page->ShowMacroList();
  SelectMacro(1);
  int rebuilds = host.table_rebuilds;
  // Row 1 is B; deleting it must remove B's assignments under every profile.
  Click(MacroPage::kDeleteId);

  for (int32_t profile : {1, 2, 3}) {
    std::vector<Orvane::KeyAssignmentRecord> rows;
    Orvane::ListKeyAssignments(profile, 0, rows);
    ASSERT_EQ(rows.size(), 1u) << profile;
    EXPECT_EQ(rows[0].macro_value, a) << "the other macro's key stays";
  }
  EXPECT_TRUE(Stored(b).empty());
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"A", u"C"}));
  EXPECT_EQ(page->MacroList()->GetCurSel(), 0);
  EXPECT_EQ(page->ShownMacro(), a);
  EXPECT_EQ(Shown(), (std::vector<Event>{Down(u"A", 0x41), Up(u"A", 0x41)}));
  // The delete refreshes the custom key page and rebuilds the tables once.
  EXPECT_EQ(host.refreshed_pages, std::vector<int>{Orvane::Page::kCustomKey});
  EXPECT_EQ(host.table_rebuilds, rebuilds + 1);

  // Saving now stores what the list shows as A's events, not as anything else.
  Click(MacroPage::kSaveId);
  EXPECT_EQ(Stored(a), (std::vector<Event>{Down(u"A", 0x41), Up(u"A", 0x41)}));

  // The first row deleted: the new first shows; the last: nothing to edit.
  Click(MacroPage::kDeleteId);
  EXPECT_EQ(page->ShownMacro(), c);
  Click(MacroPage::kDeleteId);
  EXPECT_EQ(page->MacroList()->GetItemCount(), 0);
  EXPECT_EQ(page->ShownMacro(), 0);
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kStartId)->IsEnabled());
}

TEST_F(MacroPageTest, RenamingRefusesBlockedWordsAndEmptyNamesAndStoresTheRest) {
  int32_t id = AddMacroWithEvents(u"Mine", {});
  page->ShowMacroList();
  // A refused name shows a message titled with dialog text 33 (text 621 for a blocked word, 330
  // for an empty name) and puts the stored name back in the list.
  const struct {
    std::u16string typed;
    int message;  // 0: stored
    std::u16string kept;
  } cases[] = {
      {u"Very blocked name", 621, u"Mine"},
      {u"", 330, u"Mine"},
      {u"Typing", 0, u"Typing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Velum::Utf16ToUtf8(c.typed));
    host.message_boxes.clear();
    // Writes the row's text as the in-place editor would, then sends the edit-closed notification
    // the page acts on.
    page->MacroList()->ModifyItemString(0, c.typed);  // what the in-place editor leaves
    Notify(MacroPage::kMacroListId, Velum::kNotifyEditClosed, 0, 0);
    if (c.message != 0) {
      ASSERT_EQ(host.message_boxes.size(), 1u);
      EXPECT_EQ(host.message_boxes[0].title, Orvane::GetText(Orvane::kDialogSection, 33));
      EXPECT_EQ(host.message_boxes[0].text, Orvane::GetText(Orvane::kDialogSection, c.message));
    } else {
      EXPECT_TRUE(host.message_boxes.empty());
    }
    EXPECT_EQ(page->MacroList()->GetItemText(0), c.kept);
    Orvane::MacroRecord macro;
    ASSERT_TRUE(Orvane::GetMacro(id, macro));
    EXPECT_EQ(macro.name, c.kept);
  }
  // The rename button opens the list's editor on the selected row.
  Click(MacroPage::kRenameId);
  EXPECT_EQ(page->MacroList()->GetEditItem(), 0);
}

// Names of the form "prefix number" in either language are shown with the current language's
// prefix; "Other" is shown as stored.
TEST_F(MacroPageTest, NamesShowWithTheCurrentLanguagesPrefix) {
  AddMacroWithEvents(u"Macro 1", {});
  AddMacroWithEvents(u"宏 2", {});
  AddMacroWithEvents(u"Other", {});
  Orvane::SetCurrentLanguage(2052);
  page->ShowMacroList();
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"宏 1", u"宏 2", u"Other"}));
  Click(MacroPage::kNewId);
  // New follows the current language, so "宏 3" is stored.
  EXPECT_EQ(StoredNames().back(), u"宏 3");
  Orvane::SetCurrentLanguage(1046);
  page->ApplyTexts();
  // After the switch to 1046 only the shown prefix changes; the stored names in the next line keep
  // their own.
  EXPECT_EQ(ListTexts(), (std::vector<std::u16string>{u"Macro 1", u"Macro 2", u"Other", u"Macro 3"}));
  EXPECT_EQ(StoredNames(), (std::vector<std::u16string>{u"Macro 1", u"宏 2", u"Other", u"宏 3"}));
  Orvane::SetCurrentLanguage(1033);
}

TEST_F(MacroPageTest, EveryControlLiesOnThePageAndNoneCoversAnother) {
  AddMacroWithEvents(u"Macro 1", {Down(u"Shift", 160, 120), Down(u"A", 0x41, 35), Up(u"A", 0x41, 8),
                                  Up(u"Shift", 160)});
  AddMacroWithEvents(u"Macro 2", {});
  page->ShowMacroList();
  page->EventList()->SetCurSel(1);
  ASSERT_TRUE(window.WaitForPaint());
  std::vector<Velum::MControl*> shown;
  for (Velum::MControl* c : pages.Container(Orvane::Page::kMacro)->GetControls()) {
    // Ids at or below the panel's scroll bar id are left out, so only the page's own controls are
    // compared.
    if (c->IsVisible() && c->GetControlID() > Velum::MPanel::kHScrollId) shown.push_back(c);
  }
  ASSERT_GT(shown.size(), 25u);
  for (size_t i = 0; i < shown.size(); ++i) {
    CRect r = shown[i]->GetRect();
    // Every shown control must lie inside kArea and overlap no other shown control.
    EXPECT_TRUE(r.left >= kArea.left && r.top >= kArea.top && r.right <= kArea.right && r.bottom <= kArea.bottom)
        << shown[i]->GetControlID();
    for (size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(r.Intersects(shown[j]->GetRect())) << shown[i]->GetControlID() << " and "
                                                      << shown[j]->GetControlID();
    }
  }
  // The picture, for a look at the page.
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  // The saved frame is written to the build tree for a look and is not compared.
  EXPECT_TRUE(Headless::SaveFramePng(window.GetSafeHwnd(), ORVANE_BINARY_DIR "/tests/artifacts/macro_page_headless.png"));
}

// ---------------------------------------------------------------------------
// Showing a macro, play settings
// ---------------------------------------------------------------------------

TEST_F(MacroPageTest, ShowingAMacroResetsTheInsertRowAndShowsItsPlaySettings) {
  int32_t plain = AddMacroWithEvents(u"Plain", {});
  int32_t fixed = AddMacroWithEvents(u"Fixed", {Down(u"Q", 0x51, 50), Up(u"Q", 0x51)});
  Orvane::UpdateMacroPlayback({fixed, 7, 3, 50, 0, u""});
  page->ShowMacroList();
  // ShowMacroList shows the first macro.
  EXPECT_EQ(page->ShownMacro(), plain);
  // The user changes the insert row, then another macro is shown.
  Control<Velum::MComboBox>(MacroPage::kInsertPlaceId)->SetCurSel(1);
  Control<Velum::CRadioButton>(MacroPage::kDelayRadioId)->SetCheck(1);
  Notify(MacroPage::kDelayRadioId, Velum::kNotifyClick);
  EXPECT_TRUE(Control<Velum::MEdit>(MacroPage::kNumberBoxId)->IsVisible());
  EXPECT_FALSE(page->KeyBox()->IsVisible());
  SelectMacro(1);
  // A freshly shown macro has the insert place at 0, the key radio checked, the key box shown, and
  // the number box and mouse list hidden.
  EXPECT_EQ(Control<Velum::MComboBox>(MacroPage::kInsertPlaceId)->GetCurSel(), 0);
  EXPECT_TRUE(Control<Velum::CRadioButton>(MacroPage::kKeyRadioId)->GetCheck());
  EXPECT_TRUE(page->KeyBox()->IsVisible());
  EXPECT_FALSE(Control<Velum::MEdit>(MacroPage::kNumberBoxId)->IsVisible());
  EXPECT_FALSE(Control<Velum::MComboBox>(MacroPage::kMouseListId)->IsVisible());
  // Macro "Fixed" shows its 7 plays, the fixed delay radio and its 50 ms in an enabled box.
  EXPECT_EQ(page->PlayCountBox()->GetTitle(), u"7");
  EXPECT_TRUE(Control<Velum::CRadioButton>(MacroPage::kFixedDelayId)->GetCheck());
  EXPECT_FALSE(Control<Velum::CRadioButton>(MacroPage::kMeasuredId)->GetCheck());
  EXPECT_EQ(page->FixedDelayBox()->GetTitle(), u"50");
  EXPECT_TRUE(page->FixedDelayBox()->IsEnabled());
  EXPECT_EQ(Shown(), (std::vector<Event>{Down(u"Q", 0x51, 50), Up(u"Q", 0x51)}));
  SelectMacro(0);
  // A macro without play settings shows 1 play, measured delays and 10 in a disabled box.
  EXPECT_EQ(page->PlayCountBox()->GetTitle(), u"1");
  EXPECT_TRUE(Control<Velum::CRadioButton>(MacroPage::kMeasuredId)->GetCheck());
  EXPECT_EQ(page->FixedDelayBox()->GetTitle(), u"10");
  EXPECT_FALSE(page->FixedDelayBox()->IsEnabled());
  EXPECT_TRUE(Shown().empty());
  // No selection: nothing to edit.
  SelectMacro(-1);
  EXPECT_EQ(page->ShownMacro(), 0);
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kStartId)->IsEnabled());
}

TEST_F(MacroPageTest, ThePlayCountIsClampedAndTheDelayModeStored) {
  int32_t id = AddMacroWithEvents(u"M", {});
  page->ShowMacroList();
  const struct {
    std::u16string typed;
    int stored;
    std::u16string shown;
  } counts[] = {{u"0", 1, u"1"}, {u"150", 99, u"99"}, {u"abc", 1, u"1"}, {u"7", 7, u"7"}, {u"99", 99, u"99"},
                {u"", 1, u"1"},  {u"100000", 99, u"99"}};
  for (const auto& c : counts) {
    TypeInto(MacroPage::kPlayCountId, c.typed);
    Orvane::MacroRecord macro;
    ASSERT_TRUE(Orvane::GetMacro(id, macro));
    EXPECT_EQ(macro.play_times, c.stored) << Velum::Utf16ToUtf8(c.typed);
    EXPECT_EQ(page->PlayCountBox()->GetTitle(), c.shown) << Velum::Utf16ToUtf8(c.typed);
  }

  const struct {
    unsigned radio;
    int type;
    int time;
    bool box_enabled;
  } modes[] = {{MacroPage::kFixedDelayId, 3, 35, true},
               {MacroPage::kNoDelayId, 2, 10, false},
               {MacroPage::kMeasuredId, 1, 10, false}};
  page->FixedDelayBox()->SetTitle(u"35");
  for (const auto& m : modes) {
    Control<Velum::CRadioButton>(m.radio)->SetCheck(1);
    Notify(m.radio, Velum::kNotifyClick);
    Orvane::MacroRecord macro;
    ASSERT_TRUE(Orvane::GetMacro(id, macro));
    EXPECT_EQ(macro.delay_type, m.type) << m.radio;
    EXPECT_EQ(macro.delay_time, m.time) << m.radio;
    EXPECT_EQ(page->FixedDelayBox()->IsEnabled() != 0, m.box_enabled) << m.radio;
  }
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

TEST_F(MacroPageTest, MovingDeletingAndRetimingEventsStoresTheListInItsNewOrder) {
  int32_t id = AddMacroWithEvents(u"M", {Down(u"A", 0x41, 5), Up(u"A", 0x41, 6), Down(u"B", 0x42, 7)});
  page->ShowMacroList();
  Velum::CRecordList* list = page->EventList();
  const std::vector<Event> stored = Stored(id);
  int rebuilds = host.table_rebuilds;

  // Nothing selected, or the first moved up, or the last moved down: nothing changes or is stored.
  Click(MacroPage::kUpId);
  Click(MacroPage::kDownId);
  Click(MacroPage::kDeleteEventId);
  list->SetCurSel(0);
  Click(MacroPage::kUpId);
  list->SetCurSel(2);
  Click(MacroPage::kDownId);
  EXPECT_EQ(Stored(id), stored);
  EXPECT_EQ(host.table_rebuilds, rebuilds) << "nothing was saved";

  list->SetCurSel(2);
  Click(MacroPage::kUpId);
  // Moving up keeps the moved event selected and stores the new order at once.
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(Stored(id), (std::vector<Event>{Down(u"A", 0x41, 5), Down(u"B", 0x42, 7), Up(u"A", 0x41, 6)}));
  Click(MacroPage::kDownId);
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(Stored(id), stored);
  list->SetCurSel(0);
  Click(MacroPage::kDeleteEventId);
  // After deleting the first event the selection stays at row 0, now the old second event.
  EXPECT_EQ(list->GetCurSel(), 0) << "the selection keeps its place";
  EXPECT_EQ(Stored(id), (std::vector<Event>{Up(u"A", 0x41, 6), Down(u"B", 0x42, 7)}));

  // A delay edited in the list counts while an event is selected.
  list->GetRecordItems()[1]->delay = 250;
  list->SetCurSel(-1);
  Notify(MacroPage::kEventListId, Velum::kNotifyEditClosed, 0, 1);
  // With no event selected the edit is not saved; with row 1 selected it is.
  EXPECT_EQ(Stored(id)[1].delay, 7);
  list->SetCurSel(1);
  Notify(MacroPage::kEventListId, Velum::kNotifyEditClosed, 0, 1);
  EXPECT_EQ(Stored(id)[1].delay, 250);
  EXPECT_GT(host.table_rebuilds, rebuilds);

  // An empty list deletes the stored events and applies nothing.
  list->DeleteAllItems();
  rebuilds = host.table_rebuilds;
  // Saving an empty list deletes the stored events and rebuilds nothing.
  Click(MacroPage::kSaveId);
  EXPECT_TRUE(Stored(id).empty());
  EXPECT_EQ(host.table_rebuilds, rebuilds);
}

TEST_F(MacroPageTest, TheInsertRowPutsTheKeyBoxsKeyOrADelayBeforeOrAfterTheSelectedEvent) {
  int32_t id = AddMacroWithEvents(u"M", {Down(u"A", 0x41, 5), Up(u"A", 0x41, 6)});
  page->ShowMacroList();
  Velum::MEdit* box = page->KeyBox();
  // The key box only takes a key while its editor is open, so it is focused for F2 and then left.
  box->SetControlFocus(1);
  Headless::KeyPress(Velum::VK_F2);
  Headless::PumpMessages();
  box->SetControlFocus(0);
  ASSERT_EQ(page->KeyBoxKey(), Velum::VK_F2);

  // After the first event, then before it, then at the end with nothing selected.
  page->EventList()->SetCurSel(0);
  Control<Velum::MComboBox>(MacroPage::kInsertPlaceId)->SetCurSel(1);
  // Place 1 inserts after the selected event: an F2 down and up pair with no delay, and the new
  // down becomes the selection.
  Click(MacroPage::kInsertId);
  EXPECT_EQ(Stored(id), (std::vector<Event>{Down(u"A", 0x41, 5), Down(u"F2", 0x71), Up(u"F2", 0x71),
                                            Up(u"A", 0x41, 6)}));
  EXPECT_EQ(page->EventList()->GetCurSel(), 1);
  page->EventList()->SetCurSel(0);
  Control<Velum::MComboBox>(MacroPage::kInsertPlaceId)->SetCurSel(0);
  // Place 0 inserts before the selection, and with nothing selected the pair goes at the end.
  Click(MacroPage::kInsertId);
  EXPECT_EQ(Stored(id).front(), Down(u"F2", 0x71));
  EXPECT_EQ(Stored(id).size(), 6u);
  page->EventList()->SetCurSel(-1);
  Click(MacroPage::kInsertId);
  EXPECT_EQ(Stored(id).back(), Up(u"F2", 0x71));

  // A delay: the event before the place gets it.
  Control<Velum::CRadioButton>(MacroPage::kDelayRadioId)->SetCheck(1);
  Notify(MacroPage::kDelayRadioId, Velum::kNotifyClick);
  Control<Velum::MEdit>(MacroPage::kNumberBoxId)->SetTitle(u"120");
  page->EventList()->SetCurSel(2);
  Control<Velum::MComboBox>(MacroPage::kInsertPlaceId)->SetCurSel(0);
  // A delay inserted before row 2 is stored on row 1, the event that ends at that place.
  Click(MacroPage::kInsertId);
  EXPECT_EQ(Stored(id)[1].delay, 120);

  // Mouse buttons cannot be played: nothing to insert.
  Control<Velum::CRadioButton>(MacroPage::kMouseRadioId)->SetCheck(1);
  Notify(MacroPage::kMouseRadioId, Velum::kNotifyClick);
  // With the mouse radio the insert button is disabled and the mouse list is shown.
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kInsertId)->IsEnabled());
  EXPECT_TRUE(Control<Velum::MComboBox>(MacroPage::kMouseListId)->IsVisible());
}

// ---------------------------------------------------------------------------
// Recording and the key box
// ---------------------------------------------------------------------------

TEST_F(MacroPageTest, RecordingTakesTheKeyboardAppendsTimedEventsAndStopsWhenThePageIsHidden) {
  int32_t id = AddMacroWithEvents(u"M", {Up(u"Z", 0x5A)});
  page->ShowMacroList();
  Click(MacroPage::kStartId);
  ASSERT_TRUE(page->IsRecording());
  // Recording grabs the keyboard for this window and locks the list and the New button.
  EXPECT_EQ(Headless::KeyboardGrabHolder(), window.GetSafeHwnd());
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kStartId)->IsVisible());
  EXPECT_TRUE(Control<Velum::MButton>(MacroPage::kStopId)->IsVisible());
  EXPECT_FALSE(page->MacroList()->IsEnabled());
  EXPECT_FALSE(Control<Velum::MButton>(MacroPage::kNewId)->IsEnabled());

  // Keypad 7 with Num Lock off, held (it repeats), then released; 40 ms apart.
  Headless::InjectKey(Velum::VK_HOME, 0x47, 0, 5000);
  Headless::InjectKey(Velum::VK_HOME, 0x47, 0, 5033);
  Headless::InjectKey(Velum::VK_HOME, 0x47, Velum::LLKHF_UP, 5040);
  Headless::InjectKey(Velum::VK_RSHIFT, 0x36, 0, 5100);
  Headless::InjectKey(Velum::VK_RSHIFT, 0x36, Velum::LLKHF_UP, 5120);
  Headless::PumpMessages();
  // Each event's delay is the time up to the next event, and the repeat at 5033 is dropped: 5040 -
  // 5000 = 40, 5100 - 5040 = 60, 5120 - 5100 = 20, and the last one gets 0. HOME with scan code
  // 0x47 is stored as Num 7 (103), and right Shift as 161.
  EXPECT_EQ(Shown(), (std::vector<Event>{Up(u"Z", 0x5A), Down(u"Num 7", 103, 40), Up(u"Num 7", 103, 60),
                                         Down(u"RShift", 161, 20), Up(u"RShift", 161)}));

  // Leaving the page stops the recording, gives the keyboard back and stores.
  pages.Show(true, true, Orvane::Page::kLight);
  EXPECT_FALSE(page->IsRecording());
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);
  // Hiding the page stores the recorded list exactly as shown.
  EXPECT_EQ(Stored(id), Shown());
  EXPECT_TRUE(Control<Velum::MButton>(MacroPage::kStartId)->IsVisible());
  EXPECT_TRUE(page->MacroList()->IsEnabled());
  // Keys after the stop are not recorded.
  Headless::InjectKey('A', 0x1E, 0, 6000);
  Headless::InjectKey('A', 0x1E, Velum::LLKHF_UP, 6010);
  Headless::PumpMessages();
  EXPECT_EQ(Shown().size(), 5u);
}

TEST_F(MacroPageTest, WhenTheDesktopTakesTheKeyboardRecordingStopsAndKeepsWhatItHas) {
  int32_t id = AddMacroWithEvents(u"M", {});
  page->ShowMacroList();
  Click(MacroPage::kStartId);
  Headless::InjectKey('A', 0x1E, 0, 100);
  Headless::PumpMessages();
  ASSERT_TRUE(Headless::BreakKeyboardGrab());
  Headless::PumpMessages();
  EXPECT_FALSE(page->IsRecording());
  // The key recorded before the grab broke is kept, with no delay after it.
  EXPECT_EQ(Stored(id), std::vector<Event>{Down(u"A", 0x41)});
  auto* note = Control<Velum::MText>(MacroPage::kRecordingLabelId);
  // The note shows dialog text 1303.
  EXPECT_TRUE(note->IsVisible());
  EXPECT_EQ(note->GetTitle(), Orvane::GetText(Orvane::kDialogSection, 1303));

  // A desktop that refuses the keyboard: no recording, and the user is told.
  ASSERT_TRUE(Headless::SetKeyboardGrabRefused(true));
  Click(MacroPage::kStartId);
  Headless::SetKeyboardGrabRefused(false);
  EXPECT_FALSE(page->IsRecording());
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].text, Orvane::GetText(Orvane::kDialogSection, 1301));
  EXPECT_TRUE(Control<Velum::MButton>(MacroPage::kStartId)->IsVisible());
}

TEST_F(MacroPageTest, TheKeyBoxNamesTheKeysPressedWhileItsEditorIsOpen) {
  AddMacroWithEvents(u"M", {});
  page->ShowMacroList();
  Velum::MEdit* box = page->KeyBox();
  // No key is taken before the box's editor opens.
  Headless::KeyPress('Q');  // before the box captures
  Headless::PumpMessages();
  EXPECT_EQ(box->GetTitle(), u"");

  box->SetControlFocus(1);  // the user clicks into it: its editor opens
  Headless::PumpMessages();
  ASSERT_EQ(page->Recorder().GetState(), Orvane::MacroRecorder::State::kKeyBox);
  const struct {
    Velum::UINT vk;
    std::u16string name;
    int key;
  } keys[] = {{'Q', u"Q", 'Q'}, {Velum::VK_RSHIFT, u"Shift", 0xA0}, {Velum::VK_F5, u"F5", Velum::VK_F5},
              {Velum::VK_VOLUME_MUTE, u"Volume Mute", Velum::VK_VOLUME_MUTE}};
  for (const auto& k : keys) {
    Headless::KeyPress(k.vk);
    Headless::PumpMessages();
    EXPECT_EQ(box->GetEditText(), k.name) << k.vk;
    EXPECT_EQ(page->KeyBoxKey(), k.key) << k.vk;
  }
  box->SetControlFocus(0);
  Headless::PumpMessages();
  EXPECT_EQ(page->Recorder().GetState(), Orvane::MacroRecorder::State::kIdle);
  // Closing the box returns the recorder to idle and keeps the last key's name.
  EXPECT_EQ(box->GetTitle(), u"Volume Mute");
  Headless::KeyPress('W');
  Headless::PumpMessages();
  EXPECT_EQ(box->GetTitle(), u"Volume Mute") << "closed, the box names nothing more";
}

}  // namespace
}  // namespace OrvaneTest
