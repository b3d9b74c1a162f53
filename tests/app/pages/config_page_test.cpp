// The settings page on a fake host: its controls and texts, the live language
// switch, start on login, restoring the key assignments and the factory reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/main_window_messages.h"
#include "app/pages/config_page.h"
#include "app/pages/fake_page_host.h"
#include "app/pages/page_set.h"
#include "app/settings.h"
#include "files/language_texts.h"
#include "platform/start_on_login.h"
#include "store/key_assignment_store.h"
#include "store/profile_store.h"
#include "support/database_dump.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_combo_box_wnd.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/support/headless_dialog.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using Orvane::ConfigPage;
using Orvane::GetText;
using Orvane::kDialogSection;
using Velum::CRect;
namespace Page = Orvane::Page;
namespace fs = std::filesystem;

// The page area leaves a strip 80 wide on the left of the 1280 x 720 client and 50 high on top;
// every control must stay inside kArea.
constexpr CRect kClient(0, 0, 1280, 720);
constexpr CRect kArea(80, 50, 1279, 719);
// Passed to PageSet::Build as the first container id.
constexpr unsigned kFirstContainer = 50;

// Reads a dialog text by id, in English unless another language id is given.
std::u16string Text(int id, int language = 1033) { return GetText(kDialogSection, id, language); }

// Stands for the main window: message 0x7E6 re-texts the pages.
class MainWindowStandIn : public VelumTest::HeadlessDialog {
 public:
  MainWindowStandIn() : HeadlessDialog(u"Main") {}
  // Counts each language message and re-texts the attached page set, if there is one; every other
  // message goes to the headless dialog.
  Velum::LRESULT OnWindowMessage(Velum::UINT msg, Velum::WPARAM wParam, Velum::LPARAM lParam) override {
    if (msg == Orvane::MainWindowMessage::kApplyLanguage) {
      ++language_messages;
      if (pages != nullptr) pages->ApplyTexts();
      return 0;
    }
    return HeadlessDialog::OnWindowMessage(msg, wParam, lParam);
  }
  Orvane::PageSet* pages = nullptr;
  int language_messages = 0;
};

class ConfigPageTest : public testing::Test {
 protected:
  void SetUp() override {
    Velum::Manager::SetProgramFolder(Velum::Utf8ToUtf16(ORVANE_PROGRAM_DIR "/"));
    // Each test starts in English with the language setting read once; the program folder is set
    // before anything reads from it.
    Orvane::SetCurrentLanguage(1033);
    Orvane::ReadLanguageSetting();  // the settings key exists from the first start on
    ASSERT_TRUE(dialog.Make(1280, 720));
    dialog.pages = &pages;
    host.owner = dialog.GetSafeHwnd();
  }
  void TearDown() override {
    // Folder and language go back to their starting values so no test hands them on to the next.
    dialog.DestroyWindow();
    Velum::Manager::SetProgramFolder(u"");
    Orvane::SetCurrentLanguage(1033);
  }

  // Builds the page (with the catalogue read unless told otherwise) and shows it.
  void Open(bool catalogue = true) {
    ConfigPage::Services services;
    services.start_on_login = Orvane::CreateStartOnLogin({u"Orvane", u"/opt/orvane/Orvane", u""});
    // system_language reads the fixture field on each call, so a test can change it before a
    // factory reset.
    services.system_language = [this] { return system_language; };
    auto owned = std::make_unique<ConfigPage>(host, std::move(services));
    // The page set owns the page; page is only a plain pointer to it for the test's own calls.
    page = owned.get();
    pages.Add(std::move(owned));
    // The order is: build the controls, read the catalogue (which fills the keyboard view), lay
    // out, then show the config page and paint; catalogue=false leaves the catalogue unread.
    pages.Build(dialog, kFirstContainer);
    if (catalogue) host.ReadCatalogue();
    pages.Layout(kClient, kArea);
    pages.Show(true, true, Page::kConfig);
    ASSERT_TRUE(dialog.ShowAndPaint());
  }

  template <class T = Velum::MControl>
  T* Control(unsigned id) {
    // dynamic_cast gives null when the control with this id is not of type T.
    return dynamic_cast<T*>(dialog.GetControl(id));
  }
  std::u16string Title(unsigned id) { return Control<Velum::MControlFont>(id)->GetTitle(); }
  void Click(unsigned id) {
    CRect rect = dialog.GetControl(id)->GetRect();
    dialog.ClickAt(rect.CenterPoint().x, rect.CenterPoint().y);
  }
  // The login entry the tests check: autostart/Orvane.desktop under XDG_CONFIG_HOME.
  fs::path Entry() { return fs::path(getenv("XDG_CONFIG_HOME")) / "autostart" / "Orvane.desktop"; }
  // Picks a language as the user does: the box, then its row in the drop-down.
  void Pick(int lcid) {
    auto* list = Control<Velum::MComboBox>(ConfigPage::kLanguageListId);
    Click(ConfigPage::kLanguageListId);
    Velum::HWND drop = Velum::FindWindow(u"VelumClient", Velum::CComboBoxWnd::kTitle);
    ASSERT_NE(drop, nullptr);
    // The y coordinate falls inside the row that FindData gives for lcid, with rows kRowHeight
    // apart in the drop-down; PumpMessages then lets the page handle the choice.
    Velum::Headless::ClickAt(drop, 50, 6 + list->FindData(lcid) * Velum::MComboBox::kRowHeight + 15);
    Velum::Headless::PumpMessages();
  }
  int32_t Profile(const std::u16string& name) { return static_cast<int32_t>(Orvane::AddProfile(name)); }
  // Each row gives key_code a type 2 function with value 5; a save that returns zero or less fails
  // the test.
  void Assign(int32_t profile, int32_t key_code) {
    Orvane::KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = key_code;
    row.macro_type = 2;
    row.macro_value = 5;
    ASSERT_GT(Orvane::SaveKeyAssignment(row), 0);
  }

  MainWindowStandIn dialog;
  Orvane::PageSet pages;
  FakePageHost host{pages};
  ConfigPage* page = nullptr;
  int system_language = 1033;
};

TEST_F(ConfigPageTest, ShowsItsControlsWithTheirTextsAndEveryShippedLanguage) {
  Open();
  const struct {
    unsigned id;
    int text;
  } titled[] = {
      {ConfigPage::kLanguageCaptionId, 150}, {ConfigPage::kStartOnLoginId, 151},
      {ConfigPage::kRestoreKeysId, 152},     {ConfigPage::kFactoryResetId, 153},
      {ConfigPage::kMaintenanceCaptionId, 154}, {ConfigPage::kUpdateCaptionId, 155},
      {ConfigPage::kSoftwareUpdateId, 156},  {ConfigPage::kFirmwareUpdateId, 157},
      {ConfigPage::kSdkServerId, 1519},
  };
  // Each titled control shows its English text, since SetUp sets language 1033.
  for (const auto& t : titled) EXPECT_EQ(Title(t.id), Text(t.text)) << t.id;

  auto* list = Control<Velum::MComboBox>(ConfigPage::kLanguageListId);
  ASSERT_NE(list, nullptr);
  // The items follow ShippedLanguages in order; each is named in its own language and carries its
  // language id as data.
  ASSERT_EQ(Orvane::ShippedLanguages(), (std::vector<int>{1033, 1046, 2052}));
  ASSERT_EQ(list->GetItemCount(), 3);
  const std::u16string names[] = {u"English", u"Português (Brasil)", u"简体中文"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list->GetItemText(i), names[i]);
    EXPECT_EQ(list->GetItemData(i), Orvane::ShippedLanguages()[i]);
  }
  EXPECT_EQ(list->GetCurData(), 1033);

  auto* view = Control<Velum::KeyboardCtrl>(ConfigPage::kKeyboardViewId);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetKeyboardCtrlMode(), Velum::KeyboardCtrl::kModeLighting);
  EXPECT_FALSE(view->GetKeyItems().empty()) << "the layout fills the view";
  EXPECT_NE(Control(ConfigPage::kBackgroundId), nullptr);

  // Every control on the page area; none over another but on the background.
  const unsigned ids[] = {ConfigPage::kKeyboardViewId,   ConfigPage::kLanguageCaptionId, ConfigPage::kLanguageListId,
                          ConfigPage::kStartOnLoginId,   ConfigPage::kSdkServerId, ConfigPage::kMaintenanceCaptionId,
                          ConfigPage::kRestoreKeysId,    ConfigPage::kFactoryResetId,    ConfigPage::kUpdateCaptionId,
                          ConfigPage::kSoftwareUpdateId, ConfigPage::kFirmwareUpdateId};
  const CRect background = Control(ConfigPage::kBackgroundId)->GetRect();
  // Each control must lie inside the page area, and each but the keyboard view inside the
  // background panel; the a < b check tests each pair once and never a control against itself.
  for (unsigned a : ids) {
    CRect rect = Control(a)->GetRect();
    CRect inside;
    inside.IntersectRect(rect, kArea);
    EXPECT_EQ(inside, rect) << a << " leaves the page";
    if (a != ConfigPage::kKeyboardViewId) {
      inside.IntersectRect(rect, background);
      EXPECT_EQ(inside, rect) << a << " leaves the panel";
    }
    for (unsigned b : ids) {
      CRect both;
      if (a < b) {
        EXPECT_FALSE(both.IntersectRect(rect, Control(b)->GetRect())) << a << " and " << b;
      }
    }
  }
}

TEST_F(ConfigPageTest, PickingALanguageRetextsEveryWindowAtOnceAndStoresIt) {
  Open();
  // The loop ends on 1033, so the page is English again when the test ends.
  for (int language : {2052, 1046, 1033}) {
    SCOPED_TRACE(language);
    // Each pick must send exactly one language message, which reaches MainWindowStandIn, and it
    // re-texts the pages.
    const int messages = dialog.language_messages;
    Pick(language);
    EXPECT_EQ(Orvane::GetCurrentLanguage(), language);
    EXPECT_EQ(Orvane::ReadLanguageSetting(), language);
    EXPECT_EQ(dialog.language_messages, messages + 1) << "the main window is told at once";
    EXPECT_EQ(Title(ConfigPage::kLanguageCaptionId), Text(150, language));
    EXPECT_EQ(Title(ConfigPage::kFactoryResetId), Text(153, language));
    auto* list = Control<Velum::MComboBox>(ConfigPage::kLanguageListId);
    EXPECT_EQ(list->GetCurData(), language);
    // The list row for 2052 keeps its Chinese name whatever language the page is in.
    EXPECT_EQ(list->GetItemText(list->FindData(2052)), u"简体中文") << "each language keeps its own name";
  }
}

TEST_F(ConfigPageTest, StartOnLoginFollowsTheEntryReadWhole) {
  // An entry much longer than 255 bytes: the box is ticked all the same.
  std::string deep(400, 'd');
  fs::create_directories(Entry().parent_path());
  // The entry is written before the page opens, so the box has to take its state from the file.
  std::ofstream(Entry()) << "[Desktop Entry]\nType=Application\nExec=\"/" << deep << "/Orvane\"\n";
  Open();
  auto* box = Control<Velum::CCheckButton>(ConfigPage::kStartOnLoginId);
  EXPECT_EQ(box->GetCheck(), 1);

  // Each click flips the box and removes or writes the entry, with no message.
  Click(ConfigPage::kStartOnLoginId);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_FALSE(fs::exists(Entry()));
  Click(ConfigPage::kStartOnLoginId);
  EXPECT_EQ(box->GetCheck(), 1);
  EXPECT_TRUE(fs::exists(Entry()));
  EXPECT_TRUE(host.message_boxes.empty());

  // A folder that cannot take the entry: the box shows what is, and says why.
  Click(ConfigPage::kStartOnLoginId);
  // The click above unticked the box and removed the entry; a plain file put where the autostart
  // folder was makes the next write fail.
  fs::remove_all(Entry().parent_path());
  std::ofstream(Entry().parent_path()) << "a file where the folder belongs";
  // The failed tick leaves the box unticked and shows message 1515 once.
  Click(ConfigPage::kStartOnLoginId);
  EXPECT_EQ(box->GetCheck(), 0);
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].text, Text(1515));
}

// The box shows whether the server runs, whatever the click asked; a server
// that cannot listen, or a setting that cannot be stored, is said.
TEST_F(ConfigPageTest, TheSdkServerBoxTurnsTheServerOnAndOff) {
  Open();
  auto* box = Control<Velum::CCheckButton>(ConfigPage::kSdkServerId);
  // No switch is set yet, so the click changes nothing.
  Click(ConfigPage::kSdkServerId);
  EXPECT_EQ(box->GetCheck(), 0) << "no switch, no server";

  bool running = true;
  using Result = ConfigPage::SdkSwitchResult;
  Result next = Result::kDone;
  std::vector<bool> asked;
  // The first lambda reports whether the server runs; the second records each request, changes
  // running unless next is kCannotListen, and returns next.
  page->SetSdkServerSwitch([&] { return running; },
                           [&](bool on) {
                             asked.push_back(on);
                             if (next != Result::kCannotListen) running = on;
                             return next;
                           });
  // Setting the switch puts running, here true, into the box at once.
  EXPECT_EQ(box->GetCheck(), 1) << "started from the command line or the setting";
  Click(ConfigPage::kSdkServerId);
  EXPECT_EQ(box->GetCheck(), 0);
  next = Result::kCannotListen;
  // kCannotListen: running stays off, the box stays unticked and message 1520 is shown.
  Click(ConfigPage::kSdkServerId);
  EXPECT_EQ(box->GetCheck(), 0);
  next = Result::kNotStored;
  // kNotStored: the server now runs and the box is ticked, but message 1521 is shown.
  Click(ConfigPage::kSdkServerId);
  EXPECT_EQ(box->GetCheck(), 1) << "on for now, though not stored";
  EXPECT_EQ(asked, (std::vector<bool>{false, true, true}));
  ASSERT_EQ(host.message_boxes.size(), 2u);
  EXPECT_EQ(host.message_boxes[0].title, Text(1519));
  EXPECT_EQ(host.message_boxes[0].text, Text(1520));
  EXPECT_EQ(host.message_boxes[1].text, Text(1521));

  // A factory reset lets no other program in.
  next = Result::kDone;
  host.message_box_answer = 1;
  // Answer 1 confirms the reset, which asks the switch to turn the server off and unticks the box.
  Click(ConfigPage::kFactoryResetId);
  EXPECT_FALSE(running);
  EXPECT_EQ(box->GetCheck(), 0);
  EXPECT_EQ(asked.back(), false);
}

TEST_F(ConfigPageTest, RestoringTheKeyAssignmentsTouchesOnlyTheCurrentProfile) {
  Open();
  const int32_t first = Profile(u"A");
  const int32_t current = Profile(u"B");
  Assign(first, 4);
  Assign(current, 5);
  Assign(current, 6);
  host.State().current_profile = current;
  host.State().light_sub_option = 2;

  // Answer 2 declines the prompt: the database, the state and the profile all stay as they were.
  host.message_box_answer = 2;
  const std::string before = DumpDatabase();
  Click(ConfigPage::kRestoreKeysId);
  ASSERT_EQ(host.message_boxes.size(), 1u);
  EXPECT_EQ(host.message_boxes[0].title, Text(166));
  EXPECT_EQ(host.message_boxes[0].text, Text(165));
  EXPECT_EQ(host.message_boxes[0].style, 4);
  EXPECT_EQ(DumpDatabase(), before) << "cancelled";
  EXPECT_TRUE(host.switched_profiles.empty());
  EXPECT_EQ(host.State().light_sub_option, 2);

  host.message_box_answer = 1;
  // Confirmed: only current's rows go, current is switched to again, light_sub_option goes to 0,
  // and no worker command is sent.
  Click(ConfigPage::kRestoreKeysId);
  std::vector<Orvane::KeyAssignmentRecord> rows;
  EXPECT_EQ(Orvane::ListKeyAssignments(current, 0, rows), 0);
  EXPECT_EQ(Orvane::ListKeyAssignments(first, 0, rows), 1);
  EXPECT_EQ(host.switched_profiles, std::vector<int32_t>{current}) << "shown and applied again";
  EXPECT_EQ(host.State().light_sub_option, 0);
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(ConfigPageTest, AFactoryResetRenewsTheDatabaseAndThePreferences) {
  const struct {
    int system, expected;
  } cases[] = {{1046, 1046}, {1031, 1033}, {2052, 2052}, {1033, 1033}};
  // 1031 is not a shipped language, so its reset falls back to 1033; each shipped system language
  // is taken as it is.
  Open();
  const std::string first_state = DumpDatabase();
  // Each round starts from what the previous reset left, so the prompt is in the previous round's
  // language, which asked_in keeps.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    system_language = c.system;
    ASSERT_TRUE(Orvane::WriteSetting(u"exit_mode", u"2"));
    // Each reset leaves the box unticked, so this click ticks it and writes the entry again.
    Click(ConfigPage::kStartOnLoginId);
    ASSERT_TRUE(fs::exists(Entry()));
    Assign(Profile(u"Mine"), 30);
    host.State().light_sub_option = 1;
    host.commands.clear();
    // commands and wait_dialogs are cleared so each round counts only its own reset.
    host.wait_dialogs = 0;

    host.message_box_answer = 2;
    const std::string changed = DumpDatabase();
    const int asked_in = Orvane::GetCurrentLanguage();
    Click(ConfigPage::kFactoryResetId);
    EXPECT_EQ(host.message_boxes.back().title, Text(168, asked_in));
    EXPECT_EQ(host.message_boxes.back().text, Text(167, asked_in));
    EXPECT_EQ(DumpDatabase(), changed) << "cancelled";
    EXPECT_EQ(Orvane::ReadSetting(u"exit_mode"), 2);
    EXPECT_TRUE(host.commands.empty());

    host.message_box_answer = 1;
    // The confirmed reset clears exit_mode, takes the system language when it is shipped, removes
    // the login entry, brings the database back to its first state, sends one kFactoryReset under
    // one wait dialog and leaves model 201 current.
    Click(ConfigPage::kFactoryResetId);
    EXPECT_EQ(Orvane::ReadSetting(u"exit_mode"), 0);
    EXPECT_EQ(Orvane::GetCurrentLanguage(), c.expected);
    EXPECT_EQ(Orvane::ReadLanguageSetting(), c.expected);
    EXPECT_EQ(Control<Velum::MComboBox>(ConfigPage::kLanguageListId)->GetCurData(), c.expected);
    EXPECT_EQ(Title(ConfigPage::kFactoryResetId), Text(153, c.expected));
    EXPECT_FALSE(fs::exists(Entry()));
    EXPECT_EQ(Control<Velum::CCheckButton>(ConfigPage::kStartOnLoginId)->GetCheck(), 0);
    EXPECT_EQ(host.State().light_sub_option, 0);
    EXPECT_EQ(DumpDatabase(), first_state);
    EXPECT_EQ(host.commands, std::vector<Orvane::WorkerCommand>{Orvane::WorkerCommand::kFactoryReset});
    EXPECT_EQ(host.wait_dialogs, 1);
    EXPECT_EQ(host.State().current_model, 201);
    EXPECT_FALSE(Control<Velum::KeyboardCtrl>(ConfigPage::kKeyboardViewId)->GetKeyItems().empty());
    CRect view = Control(ConfigPage::kKeyboardViewId)->GetRect();
    EXPECT_TRUE(view.top >= kArea.top && view.left >= kArea.left) << "the view stays on the page";
  }
}

TEST_F(ConfigPageTest, WithoutACatalogueAResetKeepsTheDatabase) {
  // With no catalogue read, the reset still clears the setting but sends nothing to the keyboard
  // and shows no wait dialog.
  Open(/*catalogue=*/false);
  ASSERT_TRUE(Orvane::WriteSetting(u"exit_mode", u"1"));
  Click(ConfigPage::kFactoryResetId);
  EXPECT_EQ(Orvane::ReadSetting(u"exit_mode"), 0);
  EXPECT_TRUE(host.commands.empty());
  EXPECT_EQ(host.wait_dialogs, 0);
}

TEST_F(ConfigPageTest, TheUpdateButtonsHandTheirStatusToTheUpdateService) {
  Open();
  std::vector<std::pair<char, int>> calls;
  // No handlers yet, so the click shows nothing and sends nothing.
  Click(ConfigPage::kSoftwareUpdateId);
  EXPECT_TRUE(host.message_boxes.empty() && host.commands.empty()) << "no service, no action";
  page->SetUpdateHandlers([&](int status) { calls.push_back({'s', status}); },
                          [&](int status) { calls.push_back({'f', status}); });
  // Each handler gets its button's status at the click: 1 for the software button, set here, and 0
  // for the untouched firmware button.
  page->SoftwareButton()->SetUpgradeStatus(1);
  Click(ConfigPage::kSoftwareUpdateId);
  Click(ConfigPage::kFirmwareUpdateId);
  EXPECT_EQ(calls, (std::vector<std::pair<char, int>>{{'s', 1}, {'f', 0}}));
  page->SetFirmwareButtonVisible(false);
  EXPECT_FALSE(Control(ConfigPage::kFirmwareUpdateId)->IsVisible());
}

}  // namespace
}  // namespace OrvaneTest
