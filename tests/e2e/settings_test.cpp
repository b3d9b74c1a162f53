// The settings page in the whole main window with the simulated keyboard: a
// factory reset, restoring the current profile, a profile through a file and
// back into a fresh database, hostile files through the real commands, the
// database on a full disk, read only or with its folder gone, and every
// visible text of every page in each shipped language.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/c_ui_message_box.h"
#include "app/exchange_transfer.h"
#include "app/folders.h"
#include "app/main_window_messages.h"
#include "app/pages/config_page.h"
#include "app/pages/exchange_commands.h"
#include "app/pages/macro_page.h"
#include "app/pages/profile_list.h"
#include "app/pages/page_host.h"
#include "app/settings.h"
#include "app/wait_dlg.h"
#include "app/worker_command.h"
#include "files/language_texts.h"
#include "main_window_fixture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_keyboard.h"
#include "sim/sim_virtual_device.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/config_database.h"
#include "store/profile_store.h"
#include "store/sqlite_db.h"
#include "support/database_dump.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_combo_box_wnd.h"
#include "ui/controls/c_state_button.h"
#include "ui/controls/m_button.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_text.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using Velum::CRect;
namespace fs = std::filesystem;

constexpr unsigned kBoxConfirm = 33;
constexpr unsigned kBoxCancel = 34;

// Looks a text up in the dialog section for one language; the default means every expected message
// outside the language test is compared only in that one language.
std::u16string Text(int id, int language = 1033) { return GetText(kDialogSection, id, language); }
// Turns a UTF-16 text into UTF-8 so that a failure message can print it through the gtest stream.
std::string U8(const std::u16string& text) { return Velum::Utf16ToUtf8(text); }

// Fixture for the settings tests: it adds helpers that answer message boxes, open the language
// drop-down, reach the simulated keyboard and driver, and write or count key assignments directly
// in the store.
class Settings : public MainWindowTest {
 protected:
  // A fatal assertion here ends only this helper, not the test that called it.
  void ShowSettings() {
    window->SelectPage(Page::kConfig);
    // Pumping lets the page switch finish before the factory reset button is looked for; without
    // it the check could still see the previous page.
    Velum::Headless::PumpMessages();
    ASSERT_TRUE(Visible(ConfigPage::kFactoryResetId));
  }
  // Runs `command`; the first message box it shows is answered with the
  // button `answer`. Returns what the box said, empty when none came.
  template <class Command>
  std::u16string Answering(unsigned answer, Command command) {
    std::u16string said;
    // The script is set up before the command runs and lives until the helper returns, so a box
    // raised during the command or the following pump is answered.
    ModalScript script(AnswerMessageBox(answer, said));
    command();
    Velum::Headless::PumpMessages();
    return said;
  }
  // Runs `command`, answering each of the first `count` message boxes it
  // shows with `answer`; what they said, in order.
  template <class Command>
  std::vector<std::u16string> AnsweringEach(size_t count, unsigned answer, Command command) {
    std::vector<std::u16string> said;
    // Remembers the box already answered, so the callback, which may run many times, neither
    // records nor clicks the same box twice while it closes.
    Velum::HWND last = nullptr;
    ModalScript script([&] {
      Velum::HWND box = Velum::FindWindow(u"VelumClient", u"MessageBox");
      // A box counts only once it has been presented, so its message and button rectangle are read
      // from a laid-out box.
      if (box == nullptr || box == last || Velum::Headless::PresentCount(box) == 0) return false;
      last = box;
      // The box's text is recorded before the click, because the click closes the box.
      said.push_back(DialogControlText(box, CUIMessageBox::kMessageId));
      CRect button = DialogControlRect(box, answer);
      Velum::Headless::ClickAt(box, button.CenterPoint().x, button.CenterPoint().y);
      // Returning true ends the script; with a count of 2, the second distinct box ends it, and
      // any later box is left unanswered.
      return said.size() == count;
    });
    command();
    Velum::Headless::PumpMessages();
    return said;
  }
  // Clicks a control whose command asks first, and gives the answer.
  std::u16string ClickAnswering(unsigned id, unsigned answer) {
    // Clicking and pumping inside the command means the click's handler, and the box it raises,
    // both run while the answer is armed.
    return Answering(answer, [&] {
      Click(id);
      Velum::Headless::PumpMessages();
    });
  }
  void PickLanguage(int lcid) {
    auto* list = dynamic_cast<Velum::MComboBox*>(Control(ConfigPage::kLanguageListId));
    ASSERT_NE(list, nullptr);
    Click(ConfigPage::kLanguageListId);
    Velum::HWND drop = nullptr;
    // The drop-down is its own window, opened through messages, so PumpUntil waits for it; the
    // assignment inside the lambda keeps the handle for the click.
    ASSERT_TRUE(PumpUntil([&] { return (drop = Velum::FindWindow(u"VelumClient", Velum::CComboBoxWnd::kTitle)); }));
    ASSERT_GE(list->FindData(lcid), 0);
    // The row's y is a fixed top offset, plus the item's index times the row height, plus a fixed
    // offset into the row; for index 2 that is 6 + 2 * kRowHeight + 15.
    Velum::Headless::ClickAt(drop, 50, 6 + list->FindData(lcid) * Velum::MComboBox::kRowHeight + 15);
    Velum::Headless::PumpMessages();
  }
  SimKeyboard& Keyboard() { return *parts->SimulatedKeyboard(); }
  // These are the usages the simulated driver's filter takes at the moment; the tests use them to
  // see which assignments were applied.
  std::vector<int> Intercepted() { return parts->SimDriver()->Filter().InterceptedUsages(); }
  // Writes one assignment straight into the store, not through any page, with a description built
  // from the key code, so key 4 gets "k4"; the store must return a positive id.
  void Assign(int32_t profile, int32_t key_code, int32_t type, int32_t value) {
    KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = key_code;
    row.macro_type = type;
    row.macro_value = value;
    row.macro_desc = u"k" + Velum::ToU16(key_code);
    ASSERT_GT(SaveKeyAssignment(row), 0);
  }
  // The count is ListKeyAssignments's return value; the filled rows are dropped.
  int Rows(int32_t profile) {
    std::vector<KeyAssignmentRecord> rows;
    return ListKeyAssignments(profile, 0, rows);
  }
};

TEST_F(Settings, AFactoryResetReturnsTheDatabaseToItsFirstStateAndResetsTheKeyboard) {
  Open();
  // The dump right after opening is the state that a factory reset must give back exactly.
  const std::string first_state = DumpDatabase();
  const int32_t mine = static_cast<int32_t>(AddProfile(u"Mine"));
  Assign(mine, 4, 2, 5);
  Assign(window->State().current_profile, 5, 2, 6);
  AddMacro(u"Mine too");
  ASSERT_TRUE(WriteSetting(u"exit_mode", u"2"));
  // If these changes did not show in the dump, the equality after the reset would prove nothing.
  ASSERT_NE(DumpDatabase(), first_state);
  // The reset count before any click lets the test demand exactly one keyboard reset, and only on
  // confirm.
  const int resets = Keyboard().State().reset_count;
  ShowSettings();

  // A cancelled reset still shows its question, but it must change neither the database nor the
  // keyboard.
  EXPECT_EQ(ClickAnswering(ConfigPage::kFactoryResetId, kBoxCancel), Text(167));
  ASSERT_TRUE(Settle());
  EXPECT_NE(DumpDatabase(), first_state) << "cancelled";
  EXPECT_EQ(Keyboard().State().reset_count, resets);

  // Clears the queue, so the check below sees only the worker commands that the confirmed reset
  // queued.
  ClearQueued();
  EXPECT_EQ(ClickAnswering(ConfigPage::kFactoryResetId, kBoxConfirm), Text(167));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(DumpDatabase(), first_state);
  EXPECT_EQ(Keyboard().State().reset_count, resets + 1);
  // Exactly one worker command is queued, compared by its raw value.
  EXPECT_EQ(Queued(), std::vector<int>{10});
  EXPECT_EQ(GetWaitDialog(), nullptr) << "the worker closed the wait dialog";
  // After the reset the stored setting reads back as 0, the stored language matches the running
  // one, and the driver intercepts nothing.
  EXPECT_EQ(ReadSetting(u"exit_mode"), 0);
  EXPECT_EQ(ReadLanguageSetting(), GetCurrentLanguage());
  EXPECT_TRUE(Intercepted().empty());
  EXPECT_EQ(window->State().current_model, 201);
}

TEST_F(Settings, RestoringTheKeyAssignmentsAffectsOnlyTheCurrentProfile) {
  Open();
  // Two profiles, so the test can show that the other one is untouched.
  const int32_t other = static_cast<int32_t>(AddProfile(u"Other"));
  const int32_t current = static_cast<int32_t>(AddProfile(u"Current"));
  Assign(other, 4, 2, 5);
  Assign(current, 5, 2, 6);
  Assign(current, 6, 2, 7);
  // Switching applies the current profile's two assignments to the driver, which the size check
  // confirms before any restore.
  window->SwitchProfile(current);
  ASSERT_EQ(Intercepted().size(), 2u);
  ShowSettings();

  // Cancelling keeps both rows of the current profile.
  EXPECT_EQ(ClickAnswering(ConfigPage::kRestoreKeysId, kBoxCancel), Text(165));
  EXPECT_EQ(Rows(current), 2);

  EXPECT_EQ(ClickAnswering(ConfigPage::kRestoreKeysId, kBoxConfirm), Text(165));
  ASSERT_TRUE(Settle());
  // Confirming removes only the current profile's rows, keeps the other's one row, and leaves the
  // same profile current.
  EXPECT_EQ(Rows(current), 0);
  EXPECT_EQ(Rows(other), 1);
  EXPECT_EQ(window->State().current_profile, current);
  EXPECT_TRUE(Intercepted().empty()) << "the driver no longer takes the restored keys";
}

TEST_F(Settings, AProfileGoesThroughAFileIntoAFreshDatabaseAndBack) {
  Open();
  const int32_t source = static_cast<int32_t>(AddProfile(u"Source"));
  // One macro with a single event, played by two keys, plus one plain key, so the import must
  // carry a shared macro.
  const int32_t macro = static_cast<int32_t>(AddMacro(u"Burst"));
  MacroEventRecord event;
  event.macro_id = macro;
  event.type = 2;
  event.desc = u"A";
  event.value = 0x41;
  ASSERT_GT(AddMacroEvent(event), 0);
  Assign(source, 4, 2, 5);
  Assign(source, 30, 3, macro);
  Assign(source, 31, 3, macro);

  ExchangeCommands commands(window->Host());
  const std::u16string path = Velum::Utf8ToUtf16((scratch.path() / "Travel.xml").string());
  // The headless file dialog gives back this path as the answer to the next dialog.
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(path));
  ASSERT_TRUE(commands.ExportProfile(source, u"Source"));
  bool save = false;
  // Reports what the command asked of the dialog: a save dialog, its title, one XML filter, and
  // the main window as owner.
  Velum::FileDialogOptions asked = Velum::Headless::LastFileDialog(&save);
  EXPECT_TRUE(save);
  EXPECT_EQ(asked.title, Text(27));
  ASSERT_EQ(asked.filters.size(), 1u);
  EXPECT_EQ(asked.filters[0].first, Text(1511));
  EXPECT_EQ(asked.filters[0].second, u"*.xml");
  EXPECT_EQ(asked.owner, window->GetSafeHwnd());

  // A fresh database: the factory reset's.
  ShowSettings();
  // The factory reset serves as a way to get a fresh database; no macros afterward means any macro
  // later on came from the file.
  ClickAnswering(ConfigPage::kFactoryResetId, kBoxConfirm);
  ASSERT_TRUE(Settle());
  std::vector<MacroRecord> macros;
  ASSERT_EQ(ListMacros(macros), 0);

  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(path));
  ProfileImport imported = commands.ImportProfile();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(imported.status, TransferStatus::kOk);
  // The imported name comes from the file name, not from the name given at export: "Source" went
  // out to Travel.xml and comes back as "Travel".
  EXPECT_EQ(imported.name, u"Travel");
  Velum::Headless::LastFileDialog(&save);
  EXPECT_FALSE(save);
  EXPECT_EQ(window->State().current_profile, imported.profile);
  EXPECT_EQ(GetSelectedProfile(), imported.profile);
  // Both keys referred to the same macro, so the import must store it once.
  ASSERT_EQ(ListMacros(macros), 1) << "one macro for the two keys that play it";
  EXPECT_EQ(macros[0].name, u"Burst");
  std::vector<MacroEventRecord> events;
  ASSERT_EQ(ListMacroEvents(macros[0].macro_id, events), 1);
  EXPECT_EQ(events[0].value, 0x41);
  std::vector<KeyAssignmentRecord> rows;
  ASSERT_EQ(ListKeyAssignments(imported.profile, 0, rows), 3);
  // Keys that play a macro must point at the newly stored macro's id, whatever id it had when
  // exported.
  for (const KeyAssignmentRecord& row : rows) {
    if (row.macro_type == 3) {
      EXPECT_EQ(row.macro_value, macros[0].macro_id) << row.key_code;
    }
  }
  std::vector<int> intercepted = Intercepted();
  // Sorted, because the order the driver reports its usages in is not part of the check.
  std::sort(intercepted.begin(), intercepted.end());
  EXPECT_EQ(intercepted, (std::vector<int>{4, 30, 31})) << "the imported profile is applied";
  EXPECT_EQ(GetWaitDialog(), nullptr);
}

// The buttons of the custom key page and the macro page, and the macro menu,
// reach the same files: what is exported comes back as a new list item.
TEST_F(Settings, TheImportAndExportButtonsOfBothPagesGoThroughFiles) {
  Open();
  const int32_t source = static_cast<int32_t>(AddProfile(u"Source"));
  Assign(source, 4, 2, 5);
  window->SelectPage(Page::kCustomKey);
  Velum::Headless::PumpMessages();
  auto* profiles = dynamic_cast<Velum::DListBox*>(Control(ProfileList::kListId));
  ASSERT_NE(profiles, nullptr);
  // A refresh makes the list show the profile added directly to the store, so that SetCurData can
  // select it by its data.
  window->Host().RefreshPage(Page::kCustomKey);
  ASSERT_GE(profiles->SetCurData(source), 0);

  const fs::path profile_file = scratch.path() / "Carried.xml";
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(profile_file.string())));
  Click(ProfileList::kExportId);
  // The export runs through messages, so the test pumps until the file appears on disk.
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(profile_file); }));
  // The count taken after the export means the import must add exactly one item.
  const int items = profiles->GetItemCount();
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(profile_file.string())));
  Click(ProfileList::kImportId);
  ASSERT_TRUE(PumpUntil([&] { return profiles->GetItemCount() == items + 1; }));
  EXPECT_EQ(profiles->GetItemText(profiles->GetCurSel()), u"Carried") << "the new profile is selected";
  EXPECT_EQ(window->State().current_profile, static_cast<int32_t>(profiles->GetCurData()));
  // The imported profile carries the source's single assignment.
  EXPECT_EQ(Rows(window->State().current_profile), 1);

  const int32_t macro = static_cast<int32_t>(AddMacro(u"Burst"));
  window->SelectPage(Page::kMacro);
  window->Host().RefreshPage(Page::kMacro);
  Velum::Headless::PumpMessages();
  auto* macros = dynamic_cast<Velum::DListBox*>(Control(MacroPage::kMacroListId));
  ASSERT_NE(macros, nullptr);
  ASSERT_GE(macros->SetCurData(macro), 0);
  const fs::path macro_file = scratch.path() / "Echo.xml";
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(macro_file.string())));
  Click(MacroPage::kExportId);
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(macro_file); }));
  const int macro_items = macros->GetItemCount();
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(macro_file.string())));
  // The macro import goes through the main window's macro menu message, with the import command as
  // its last parameter.
  Velum::PostMessage(window->GetSafeHwnd(), MainWindowMessage::kMacroMenu, 0, MacroPage::kCommandImport);
  ASSERT_TRUE(PumpUntil([&] { return macros->GetItemCount() == macro_items + 1; }));
  // The imported macro is appended at the old count's index, and the selection stays on the macro
  // that was shown.
  EXPECT_EQ(macros->GetItemText(macro_items), u"Echo");
  EXPECT_EQ(macros->GetCurData(), macro) << "the shown macro stays shown";
}

TEST_F(Settings, HostileFilesAreRefusedWithAMessageAndLeaveTheDatabaseAsItWas) {
  Open();
  ExchangeCommands commands(window->Host());
  const struct {
    const char* name;
    std::string content;
    int message;
  } files[] = {
      {"big.xml", "<profile>" + std::string((16u << 20) + 1, ' ') + "</profile>", 1502},
      {"deep.xml", [] {
         // 40000 nested elements, opened and then closed.
         std::string s = "<profile>";
         for (int i = 0; i < 40000; ++i) s += "<a>";
         for (int i = 0; i < 40000; ++i) s += "</a>";
         return s + "</profile>";
       }(), 1503},
      {"many.xml", [] {
         // 30000 macro entries in a single profile.
         std::string s = "<profile>";
         for (int i = 0; i < 30000; ++i) s += "<macroinfo name=\"m\" macro_id=\"1\"/>";
         return s + "</profile>";
       }(), 1504},
      {"range.xml", "<profile><keyitems><item key_code=\"4096\"/></keyitems></profile>", 1505},
      {"names.xml", "<profile><macroinfo name=\"a&#27;[31mb\" macro_id=\"1\"/></profile>", 1506},
      {"garbage.xml", std::string("\x89PNG\r\n\x1a\n\0\0", 10), 294},
  };
  const std::string before = DumpDatabase();
  for (const auto& f : files) {
    const fs::path path = scratch.path() / f.name;
    // Written in binary, so the bytes reach the file unchanged.
    std::ofstream(path, std::ios::binary) << f.content;
    ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(path.string())));
    ProfileImport result;
    // Each refusal shows one box, answered with confirm, whose text must be that file's own
    // message while the dump stays the same.
    std::u16string said = Answering(kBoxConfirm, [&] { result = commands.ImportProfile(); });
    EXPECT_EQ(result.status, TransferStatus::kFileFault) << f.name;
    EXPECT_EQ(said, Text(f.message)) << f.name;
    EXPECT_EQ(DumpDatabase(), before) << f.name;
  }
  // A macro file whose name cannot name a macro.
  const fs::path odd = scratch.path() / "bell\x07.xml";
  std::ofstream(odd) << "<macro><macroinfo name=\"m\"/></macro>";
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(odd.string())));
  EXPECT_EQ(Answering(kBoxConfirm, [&] { commands.ImportMacro(); }), Text(1507));
  EXPECT_EQ(DumpDatabase(), before);
  // Cancelling the dialog does nothing at all.
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(u""));
  MacroImport cancelled;
  EXPECT_EQ(Answering(kBoxConfirm, [&] { cancelled = commands.ImportMacro(); }), u"");
  EXPECT_EQ(cancelled.status, TransferStatus::kCancelled);
  EXPECT_EQ(DumpDatabase(), before);
  ASSERT_TRUE(Settle());
}

// ---------------------------------------------------------------------------
// Every visible text in every shipped language
// ---------------------------------------------------------------------------

struct ShownText {
  Velum::MControl* control;
  std::u16string text;
  double room_width;   // what the control leaves for it; 0: not measured (tooltips)
  double room_height;
  // Null for tooltips, which are never measured.
  const Velum::Font* font;
  // Labels look like "control 7", "control 7 tab 1" or "control 7 item 2"; the language check
  // parses the item index back out of this label.
  std::string what;
};

// Walks depth first, areas before controls; a hidden control, or one with a hidden parent, drops
// its whole subtree.
void Collect(Velum::MControl* c, std::vector<ShownText>& out) {
  if (!c->IsVisible() || !c->IsParentVisible()) return;
  for (Velum::MControl* child : c->GetAreas()) Collect(child, out);
  for (Velum::MControl* child : c->GetControls()) Collect(child, out);
  const CRect r = c->GetRect();
  std::string where = "control " + std::to_string(c->GetControlID());
  // Tooltips are recorded even for controls that have no font.
  if (!c->GetTooltip().empty()) out.push_back({c, c->GetTooltip(), 0, 0, nullptr, where + " tooltip"});
  auto* font_control = dynamic_cast<Velum::MControlFont*>(c);
  if (font_control == nullptr) return;
  const Velum::Font* font = font_control->GetGDIFont();
  // A tab control gives each visible tab's text with that tab's own rectangle, and nothing for its
  // title.
  if (auto* tabs = dynamic_cast<Velum::MTabCtrl*>(c)) {
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
      const Velum::TabItemInfo* item = tabs->GetItemInfo(i);
      if (item != nullptr && item->visible) {
        out.push_back({c, item->text, double(item->rect.Width()), double(item->rect.Height()), font,
                       where + " tab " + std::to_string(i)});
      }
    }
    return;
  }
  if (auto* combo = dynamic_cast<Velum::MComboBox*>(c)) {
    CRect text_rect = combo->GetTextRect();
    // When the combo box reports no text rectangle, an inset is assumed: on a 120 x 30 box this
    // gives CRect(6, 6, 90, 24), that is 84 x 18.
    if (text_rect.Width() <= 0) text_rect = CRect(6, 6, r.Width() - 30, r.Height() - 6);
    // Every item is recorded, not only the shown one, since any of them may be picked.
    for (int i = 0; i < combo->GetItemCount(); ++i) {
      out.push_back({c, combo->GetItemText(i), double(text_rect.Width()), double(text_rect.Height()), font,
                     where + " item " + std::to_string(i)});
    }
    return;
  }
  // What an edit box holds is the user's value, not a text of the program.
  if (dynamic_cast<Velum::MEdit*>(c) != nullptr) return;
  const std::u16string& title = font_control->GetTitle();
  if (title.empty()) return;
  double width = r.Width();
  if (auto* box = dynamic_cast<Velum::CCheckButton*>(c)) {
    // A check box loses its frame width plus 8; with a frame of 16, a width of 100 leaves 76.
    width -= box->GetFrameWidth() + 8;
  } else if (dynamic_cast<Velum::MButton*>(c) != nullptr || dynamic_cast<Velum::CStateButton*>(c) != nullptr) {
    width -= 8;  // clear of the frame's corners
  }
  out.push_back({c, title, width, double(r.Height()), font, where});
}

// A text counts as composed when it is one of three prefix texts, then a space, then only digits,
// such as the prefix followed by " 12". The first size test rejects an empty prefix, and the
// second demands at least one digit.
bool Composed(const std::u16string& text, int language) {
  for (int prefix : {65, 331, 86}) {
    std::u16string head = Text(prefix, language) + u" ";
    if (head.size() > 1 && text.size() > head.size() && text.compare(0, head.size(), head) == 0 &&
        text.find_first_not_of(u"0123456789", head.size()) == std::u16string::npos)
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// The database on a full disk, read only, or with its folder removed
// ---------------------------------------------------------------------------

// No key is held, the window answers and the keyboard takes the next command.
void ExpectWindowAnswersAndLightingGoesOut(MainWindowParts& parts, KeyboardDlg& window) {
  // A failed save must not leave a key held down in the virtual device.
  EXPECT_TRUE(parts.SimDriver()->VirtualDevice().NothingHeld());
  SimKeyboard& keyboard = *parts.SimulatedKeyboard();
  // Clearing first means only reports from the lighting command below are counted.
  keyboard.ClearReports();
  window.QueueCommand(WorkerCommand::kApplyLighting);
  // The check relies on the worker closing the wait dialog, which makes ShowWaitDialog return 1.
  EXPECT_EQ(ShowWaitDialog(window.GetSafeHwnd()), 1u) << "the worker closed the wait dialog";
  EXPECT_FALSE(keyboard.AcceptedReports().empty());
  EXPECT_TRUE(window.IsWindowEnabled());
}

TEST_F(Settings, OnAFullDiskAnImportKeepsNothingSaysSoAndGoesThroughOnceThereIsRoom) {
  Open();
  // A profile whose key plays a long macro: storing it again needs new pages.
  const int32_t source = static_cast<int32_t>(AddProfile(u"Source"));
  const int32_t macro = static_cast<int32_t>(AddMacro(u"Long"));
  std::vector<MacroEventRecord> events;
  // 6000 events of alternating types, numbered from 1, so storing them again needs new pages.
  for (int i = 0; i < 6000; ++i) {
    MacroEventRecord event;
    event.macro_id = macro;
    event.type = i % 2 == 0 ? 2 : 3;
    event.record_index = i + 1;
    event.value = 'A';
    event.delay_time = 10;
    events.push_back(event);
  }
  ASSERT_EQ(AddMacroEvents(events), 6000);
  Assign(source, 4, ExchangeKeyType::kMacro, macro);
  const fs::path file = scratch.path() / "Heavy.xml";
  // The export happens while the macro exists; deleting it afterward forces the import to write
  // every event anew.
  ASSERT_EQ(ExportProfile(source, u"Heavy", Velum::Utf8ToUtf16(file.string())).status, ExchangeStatus::kOk);
  ASSERT_TRUE(DeleteMacro(macro));
  ASSERT_TRUE(DeleteMacroEvents(macro));
  const std::string before = DumpDatabase();

  // The file may not grow past the pages it has.
  {
    ConfigDatabase& database = ConfigDatabase::Instance();
    auto lock = database.Lock();
    // Asking for fewer pages than the file has sets the limit at its size.
    ASSERT_EQ(database.Connection().Execute("PRAGMA max_page_count = 1;"), kSqliteOk);
  }
  ExchangeCommands commands(window->Host());
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(file.string())));
  ProfileImport full;
  // With the page limit in place, the import fails with kStoreFault and a box, and the dump shows
  // nothing of the file was kept.
  EXPECT_EQ(Answering(kBoxConfirm, [&] { full = commands.ImportProfile(); }), Text(1508));
  EXPECT_EQ(full.status, TransferStatus::kStoreFault);
  EXPECT_EQ(DumpDatabase(), before) << "nothing of the file was kept";
  ExpectWindowAnswersAndLightingGoesOut(*parts, *window);

  {
    ConfigDatabase& database = ConfigDatabase::Instance();
    auto lock = database.Lock();
    // Setting the limit high again lets the same file go through with no box, storing one macro
    // with all 6000 events.
    ASSERT_EQ(database.Connection().Execute("PRAGMA max_page_count = 1073741823;"), kSqliteOk);
  }
  ASSERT_TRUE(Velum::Headless::SetFileDialogAnswer(Velum::Utf8ToUtf16(file.string())));
  ProfileImport roomy;
  EXPECT_EQ(Answering(kBoxConfirm, [&] { roomy = commands.ImportProfile(); }), u"");
  EXPECT_EQ(roomy.status, TransferStatus::kOk);
  std::vector<MacroRecord> macros;
  ListMacros(macros);
  ASSERT_EQ(macros.size(), 1u);
  EXPECT_EQ(CountMacroEvents(macros[0].macro_id), 6000);
}

TEST_F(Settings, OnAReadOnlyDatabaseRestoringTheKeysSaysItCouldNot) {
  Open();
  const int32_t current = window->State().current_profile;
  Assign(current, 5, ExchangeKeyType::kKey, 6);
  ShowSettings();
  const std::string path = ConfigDatabase::Instance().Path();
  {
    ConfigDatabase& database = ConfigDatabase::Instance();
    auto lock = database.Lock();
    // Reopens the connection on the same file, read only, while holding the lock, so no other use
    // of the connection falls in between.
    ASSERT_TRUE(database.Connection().Open(path.c_str(), kSqliteOpenReadOnly | kSqliteOpenFullMutex));
  }
  // The restore first asks, then reports that it could not, so two boxes are answered in order.
  const std::vector<std::u16string> said = AnsweringEach(2, kBoxConfirm, [&] { Click(ConfigPage::kRestoreKeysId); });
  EXPECT_EQ(said, (std::vector<std::u16string>{Text(165), Text(1518)}));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Rows(current), 1) << "the assignment is still there, as the message says";
  ExpectWindowAnswersAndLightingGoesOut(*parts, *window);
  {
    ConfigDatabase& database = ConfigDatabase::Instance();
    auto lock = database.Lock();
    // Gives the connection write access again for the rest of the run.
    ASSERT_TRUE(database.Connection().Open(path.c_str(), kSqliteOpenReadWrite | kSqliteOpenFullMutex));
  }
}

TEST_F(Settings, WithTheDataFolderRemovedWhileRunningNothingIsLostAndSavesGoOn) {
  Open();
  const int32_t current = window->State().current_profile;
  Assign(current, 5, ExchangeKeyType::kKey, 6);
  const std::string path = ConfigDatabase::Instance().Path();
  // Removes the data folder while the database is open.
  fs::remove_all(user.data());

  Assign(current, 7, ExchangeKeyType::kKey, 8);
  // After the save, the database file is found at its path again.
  EXPECT_TRUE(fs::exists(path));
  ExpectWindowAnswersAndLightingGoesOut(*parts, *window);
  // Opened again from its file, as the next start does, it holds both.
  const std::string file = fs::path(path).filename().string();
  // The model is the file name before "_data_v1.db", so "X1_data_v1.db" gives "X1".
  const std::u16string model = Velum::Utf8ToUtf16(file.substr(0, file.find("_data_v1.db")));
  // Closing and reopening by model, as a start does, must find the same path with both rows.
  ASSERT_TRUE(ConfigDatabase::Instance().Close());
  ASSERT_TRUE(ConfigDatabase::Instance().OpenForModel(GetDataFolder(), model));
  EXPECT_EQ(ConfigDatabase::Instance().Path(), path);
  EXPECT_EQ(Rows(current), 2);
}

TEST_F(Settings, EveryVisibleTextOfEveryPageComesFromTheLanguageAndFits) {
  Open();
  const std::vector<int> languages = ShippedLanguages();
  // The list is pinned, so any change to the shipped set shows up here.
  ASSERT_EQ(languages, (std::vector<int>{1033, 1046, 2052}));
  for (int language : languages) {
    SCOPED_TRACE(language);
    ShowSettings();
    PickLanguage(language);
    ASSERT_EQ(GetCurrentLanguage(), language);
    std::set<std::u16string> texts;
    // Every non-empty text with an id from 1 to 1599 in this language forms the set of allowed
    // texts.
    for (int id = 1; id < 1600; ++id) {
      std::u16string text = Text(id, language);
      if (!text.empty()) texts.insert(text);
    }
    for (int page = Page::kCustomKey; page < Page::kCount; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      window->SelectPage(page);
      Velum::Headless::PumpMessages();
      std::vector<ShownText> shown;
      // The paint manager's areas come first, then the window's controls, so the frame's tabs and
      // title are walked too.
      for (Velum::MControl* area : window->GetPaintManager().GetAreas()) Collect(area, shown);
      for (Velum::MControl* control : window->GetControls()) Collect(control, shown);
      // The walk sees the frame: every tab and the page's title.
      auto seen = [&](const std::u16string& text) {
        return std::any_of(shown.begin(), shown.end(), [&](const ShownText& s) { return s.text == text; });
      };
      for (int tab : {50, 51, 52, 53, 56}) EXPECT_TRUE(seen(Text(tab, language))) << "tab text " << tab;
      if (page == Page::kConfig) {
        for (int text : {150, 151, 152, 153, 154, 155, 156, 157}) EXPECT_TRUE(seen(Text(text, language))) << text;
      }
      for (const ShownText& s : shown) {
        const unsigned id = s.control->GetControlID();
        if (id == FrameId::kModelText) continue;  // the model's name is the same in every language
        if (id == ConfigPage::kLanguageListId) {
          // Each language by its own name, from its own file.
          auto* list = dynamic_cast<Velum::MComboBox*>(s.control);
          // The index is the label's last number, so "control 7 item 2" gives 2; that item's data
          // is the language in whose file its name is looked up.
          int index = std::stoi(s.what.substr(s.what.rfind(' ') + 1));
          EXPECT_EQ(s.text, Text(1500, static_cast<int>(list->GetItemData(index)))) << s.what;
        } else {
          EXPECT_TRUE(texts.count(s.text) != 0 || Composed(s.text, language))
              << s.what << " shows \"" << U8(s.text) << "\", which is not a text of " << language;
        }
        // Applies to every shown text: a text made only of digits and spaces fails.
        EXPECT_NE(s.text.find_first_not_of(u"0123456789 "), std::u16string::npos)
            << s.what << " shows a bare number";
        // Tooltips, and controls with no room left, are not measured.
        if (s.font == nullptr || s.room_width <= 0) continue;
        Velum::SizeF size = Velum::MRender::GetTextBounds(*s.font, Velum::StringFormat::SingleLine(), s.text);
        EXPECT_LE(size.width, s.room_width) << s.what << " \"" << U8(s.text) << "\" is cut";
        // Height is allowed 2 units of slack over the room; width gets none.
        EXPECT_LE(size.height, s.room_height + 2) << s.what << " \"" << U8(s.text) << "\" is cut";
      }
    }
  }
}

}  // namespace
}  // namespace OrvaneTest
