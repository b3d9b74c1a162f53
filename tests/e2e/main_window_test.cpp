// The main window on the headless window system with the simulated keyboard
// and drivers: what it shows as the keyboard comes and goes, which commands
// it queues, the close prompt, the tray, the outside messages and the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include "app/close_window_tip_dlg.h"
#include "app/pages/config_page.h"
#include "app/pages/home_page.h"
#include "app/update_window_host.h"
#include "app/settings.h"
#include "device/filter_monitor.h"
#include "device/vhidev.h"
#include "files/language_texts.h"
#include "main_window_fixture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_keyboard.h"
#include "store/key_assignment_store.h"
#include "store/light_store.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/m_picture.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/menu_wnd.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace Id = FrameId;
namespace Msg = MainWindowMessage;
using Velum::Headless::Button;

// Dialog section texts by id, so expectations follow the current language.
std::u16string Text(int id) { return GetText(kDialogSection, id); }

// The commands queued from index `from` on; empty when `from` is at or past the end, e.g.
// Tail({12, 1, 13, 5}, 2) gives {13, 5}.
std::vector<int> Tail(const std::vector<int>& all, size_t from) {
  return from < all.size() ? std::vector<int>(all.begin() + static_cast<long>(from), all.end()) : std::vector<int>{};
}

class MainWindow : public MainWindowTest {
 protected:
  // Null when the control is not a tab control.
  Velum::MTabCtrl* Tabs() { return dynamic_cast<Velum::MTabCtrl*>(Control(Id::kTabBar)); }
  SimKeyboard& Keyboard() { return *parts->SimulatedKeyboard(); }
  // Unplug and Replug move the same simulated keyboard object, so its state carries over between
  // them.
  void Unplug() { parts->SimBus()->Unplug(parts->SimulatedKeyboard()); }
  void Replug() { parts->SimBus()->Replug(parts->SimulatedKeyboard()); }
  // The page shown: the tab bar's selection and what the window says.
  void ExpectPagesShown() {
    EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(60));
    EXPECT_TRUE(Visible(Id::kTabBar));
    EXPECT_EQ(Tabs()->GetSelectItem(), Page::kCustomKey);
    EXPECT_EQ(window->CurrentPage(), Page::kCustomKey);
    EXPECT_TRUE(Visible(Id::kFirstPage));
    EXPECT_EQ(TitleOf(Id::kPageTitle), Text(51));
  }
  void ExpectHomeOnly() {
    EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(61));
    EXPECT_FALSE(Visible(Id::kTabBar));
    EXPECT_EQ(window->CurrentPage(), Page::kHome);
    // The four page frames from kFirstPage on must all be hidden.
    for (unsigned page = Id::kFirstPage; page < Id::kFirstPage + 4; ++page) EXPECT_FALSE(Visible(page)) << page;
    EXPECT_EQ(TitleOf(Id::kPageTitle), u"");
    EXPECT_TRUE(Visible(HomePage::kDeviceListId));
  }
  Velum::HWND Hwnd() { return window->GetSafeHwnd(); }
};

TEST_F(MainWindow, StartsWithTheKeyboardPluggedIn) {
  Open();
  ExpectPagesShown();
  // The software check and the first scan, then the connection's firmware
  // check and page refresh.
  EXPECT_EQ(Queued(), (std::vector<int>{12, 1, 13, 5}));
  EXPECT_TRUE(window->KeyboardPresent());
  EXPECT_TRUE(window->KeyboardConnected());
  EXPECT_EQ(window->ConnectionMode(), 0);
  EXPECT_EQ(window->State().current_model, 201);
  EXPECT_EQ(window->ChangeMask(), 0x47u);

  auto* devices = dynamic_cast<Velum::CDeviceCtrl*>(Control(HomePage::kDeviceListId));
  ASSERT_NE(devices, nullptr);
  // One device listed and one connected.
  EXPECT_EQ(devices->GetDeviceCount(), 1);
  EXPECT_EQ(devices->GetConnectCount(), 1);
  EXPECT_EQ(TitleOf(HomePage::kVersionTextId), u"Ver: 1.0.1");
  EXPECT_EQ(TitleOf(HomePage::kInformationTextId), u"Copyright (C) 2024 Orvane. All rights reserved.");
  EXPECT_EQ(Control(Id::kClose)->GetTooltip(), Text(171));

  // Identified and decorated: the property a second start finds, the tray icon.
  EXPECT_EQ(Velum::GetProp(Hwnd(), u"Orvane"), reinterpret_cast<Velum::HANDLE>(1));
  Velum::Headless::TrayIcon tray = Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId);
  EXPECT_TRUE(tray.exists);
  EXPECT_EQ(tray.callbackMessage, Msg::kTrayNotify);
  EXPECT_EQ(tray.tip, u"Orvane");
  EXPECT_GT(tray.iconWidth, 0);
  // The driver link is set up: the filter open, the virtual device found.
  EXPECT_TRUE(parts->Filter().IsFilterOpen());
  EXPECT_TRUE(parts->Device().IsOpen());
  EXPECT_EQ(parts->SimDriver()->FilteredKeyboards().size(), 2u);

  // The frame as presented, kept for looking at.
  ASSERT_TRUE(PumpUntil([&] { return Velum::Headless::PresentCount(Hwnd()) > 0; }));
  // Renders the frame first so the saved picture shows the current state.
  window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
  // The folder is created first as it may not exist yet.
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  EXPECT_TRUE(Velum::Headless::SaveFramePng(Hwnd(), ORVANE_BINARY_DIR "/tests/artifacts/main_window_headless.png"));
}

TEST_F(MainWindow, UnpluggingHidesThePagesAndPluggingBackShowsTheCustomKeyPage) {
  Open();
  size_t before = Queued().size();
  Unplug();  // the notifier reports each interface; the removal of the vendor one rescans
  ASSERT_TRUE(PumpUntil([&] { return !window->KeyboardPresent(); }));
  ASSERT_TRUE(Settle());
  ExpectHomeOnly();
  // Exactly one command follows the unplug.
  EXPECT_EQ(Tail(Queued(), before), std::vector<int>{3});
  // Saved for looking at only; the result is not checked here.
  window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  Velum::Headless::SaveFramePng(Hwnd(), ORVANE_BINARY_DIR "/tests/artifacts/main_window_home_headless.png");

  before = Queued().size();
  Replug();
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
  ASSERT_TRUE(Settle());
  ExpectPagesShown();
  // The keyboard lost its lighting with its power: the effect is sent again.
  EXPECT_EQ(Tail(Queued(), before), (std::vector<int>{2, 13, 5, 7}));
}

TEST_F(MainWindow, AModelWithoutTheMacroPageShowsItsTabOnlyAfterAKeyboardIsFound) {
  std::filesystem::path folder = CopyProgramFolder();
  std::filesystem::path layout = folder / "layouts" / "T880.xml";
  std::ifstream in(layout);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // Turns the macro menu off in the copied layout by rewriting its attribute, then writes the file
  // back.
  text = std::regex_replace(text, std::regex("<menu macro=\"1\""), "<menu macro=\"0\"");
  std::ofstream(layout) << text;

  Build();
  // Unplugged before Open, so the window starts with no keyboard.
  Unplug();
  Open();
  EXPECT_EQ(window->ChangeMask(), 0x45u);  // 0x41 and the light page
  // Without a keyboard the macro tab is hidden while the light tab shows.
  EXPECT_EQ(Tabs()->GetItemVisible(Page::kMacro), 0);
  EXPECT_NE(Tabs()->GetItemVisible(Page::kLight), 0);
  ExpectHomeOnly();

  Replug();
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
  ASSERT_TRUE(Settle());
  // After the replug the macro tab shows and the mask is back to the one seen with the shipped
  // layout.
  EXPECT_NE(Tabs()->GetItemVisible(Page::kMacro), 0);
  EXPECT_EQ(window->ChangeMask(), 0x47u);
  ExpectPagesShown();
}

TEST_F(MainWindow, CommandsQueuedWhileDisconnectedAreDroppedNotDeferred) {
  Build();
  Unplug();
  Open();
  // A lighting row to send for the current mode (0), under the lighting profile.
  LightRecord light;
  // Profile 1, the lighting profile's row for mode 0.
  light.profile = 1;
  light.mode = 0;
  light.brightness = 3;
  light.speed = 2;
  ASSERT_GT(AddLight(light), 0);

  window->QueueCommand(WorkerCommand::kApplyLighting);
  // Both commands are queued while the keyboard is away.
  window->QueueCommand(WorkerCommand::kCustomColours);
  ASSERT_TRUE(Settle());
  // Cleared so that only reports after the replug are counted.
  Keyboard().ClearReports();
  Replug();
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Keyboard().Reports().empty()) << "the lighting queued before went nowhere";

  // The same command with the keyboard there reaches it.
  window->QueueCommand(WorkerCommand::kApplyLighting);
  // At least one report accepted within the default bound.
  ASSERT_TRUE(Keyboard().WaitForAcceptedReports(1, std::chrono::milliseconds(kBoundMs)));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(window->IsWindowEnabled());
}

TEST_F(MainWindow, CloseAsksOnceAndTheFirstChoiceHidesToTheTray) {
  Open();
  // 0 is the value under which a close asks; the tray choice turns it into 1 and the exit choice
  // into 2, as the tests below use.
  ASSERT_EQ(ReadSetting(u"exit_mode"), 0);
  bool asked = false;
  bool tray_checked = false;
  // Runs inside the prompt's modal loop: it notes that the prompt appeared and whether the tray
  // choice was preselected, saves a picture of it and clicks Apply.
  ModalScript script([&] {
    Velum::HWND tip = Velum::FindWindow(u"VelumClient", u"CloseWindowTipDlg");
    if (tip == nullptr || Velum::Headless::PresentCount(tip) == 0) return false;
    asked = true;
    auto* dialog = dynamic_cast<CloseWindowTipDlg*>(
        reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(tip, Velum::GWLP_USERDATA)));
    if (dialog == nullptr) return false;
    tray_checked = static_cast<Velum::CRadioButton*>(dialog->GetControl(CloseWindowTipDlg::kTrayId))->GetCheck() != 0;
    std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
    Velum::Headless::SaveFramePng(tip, ORVANE_BINARY_DIR "/tests/artifacts/close_window_tip_headless.png");
    Velum::CPoint apply = dialog->GetControl(CloseWindowTipDlg::kApplyId)->GetRect().CenterPoint();
    Velum::Headless::ClickAt(tip, apply.x, apply.y);
    return true;
  });
  Click(Id::kClose);
  ASSERT_TRUE(PumpUntil([&] { return !window->IsWindowVisible(); }));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(tray_checked);
  EXPECT_EQ(ReadSetting(u"exit_mode"), 1);
  EXPECT_TRUE(Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId).exists);
  // Hiding to the tray is not an exit: no end code.
  EXPECT_TRUE(EndCodes().empty());
  // Hidden in the tray nothing ticks and the worker rests.
  EXPECT_TRUE(window->GetPaintManager().IsMTimerPaused());
  EXPECT_FALSE(window->State().window_visible);
  auto* background = dynamic_cast<Velum::MPicture*>(Control(Id::kBackground));
  EXPECT_EQ(background->GetPicture(), nullptr) << "the big picture is not kept in the tray";
  ASSERT_TRUE(Settle());

  // The tray icon brings it back, ticking again; the next close does not ask.
  ASSERT_TRUE(Velum::Headless::TrayButton(Hwnd(), TrayIcon::kId, Button::Left, true));
  // A press, then a release, of the left button on the icon.
  ASSERT_TRUE(Velum::Headless::TrayButton(Hwnd(), TrayIcon::kId, Button::Left, false));
  ASSERT_TRUE(PumpUntil([&] { return window->IsWindowVisible() != 0; }));
  EXPECT_FALSE(window->GetPaintManager().IsMTimerPaused());
  EXPECT_NE(background->GetPicture(), nullptr);
  Click(Id::kClose);
  ASSERT_TRUE(PumpUntil([&] { return !window->IsWindowVisible(); }));
  // No prompt this time, since the setting now holds the tray choice.
  EXPECT_EQ(Velum::FindWindow(u"VelumClient", u"CloseWindowTipDlg"), nullptr);
  EXPECT_TRUE(EndCodes().empty());
}

TEST_F(MainWindow, ACloseQuestionThatGoesAwayUnansweredChangesNothing) {
  Open();
  ASSERT_EQ(ReadSetting(u"exit_mode"), 0);
  bool asked = false;
  ModalScript script([&] {
    Velum::HWND tip = Velum::FindWindow(u"VelumClient", u"CloseWindowTipDlg");
    if (tip == nullptr || Velum::Headless::PresentCount(tip) == 0) return false;
    asked = true;
    Unplug();  // the rescan closes the open popups
    return true;
  });
  Click(Id::kClose);
  // Both the prompt and the unplug must have happened before the check.
  ASSERT_TRUE(PumpUntil([&] { return asked && !window->KeyboardPresent(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Velum::FindWindow(u"VelumClient", u"CloseWindowTipDlg"), nullptr);
  EXPECT_TRUE(EndCodes().empty()) << "nobody chose to exit";
  EXPECT_TRUE(window->IsWindowVisible());
  // The setting is still 0, so the next close asks again.
  EXPECT_EQ(ReadSetting(u"exit_mode"), 0);
}

TEST_F(MainWindow, TheCloseButtonExitsWhenTheChoiceWasToExit) {
  Open();
  ASSERT_TRUE(WriteSetting(u"exit_mode", u"2"));
  // The language message makes the window read the setting again; the tooltip changes from text
  // 171 to 172.
  window->PostMessageW(Msg::kApplyLanguage, 0, 0);
  Velum::Headless::PumpMessages();
  EXPECT_EQ(Control(Id::kClose)->GetTooltip(), Text(172));
  Click(Id::kClose);
  ASSERT_TRUE(PumpUntil([&] { return !EndCodes().empty(); }));
  EXPECT_EQ(EndCodes(), std::vector<int>{0});
  // The exit removes the tray icon.
  EXPECT_FALSE(Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId).exists);
}

TEST_F(MainWindow, WithoutATrayAreaTheTrayChoiceMinimisesInstead) {
  Open();
  ASSERT_TRUE(WriteSetting(u"exit_mode", u"1"));
  // The headless system now has no tray area.
  ASSERT_TRUE(Velum::Headless::SetTrayArea(false));
  Click(Id::kClose);
  ASSERT_TRUE(PumpUntil([&] { return window->IsIconic() != 0; }));
  EXPECT_TRUE(window->IsWindowVisible()) << "a hidden window would have nothing on screen to bring it back";
  EXPECT_TRUE(EndCodes().empty());

  // The minimise button does the same, whatever the close choice.
  window->ShowWindow(Velum::SW_SHOWNORMAL);
  ASSERT_TRUE(PumpUntil([&] { return window->IsIconic() == 0; }));
  Click(Id::kMinimise);
  ASSERT_TRUE(PumpUntil([&] { return window->IsIconic() != 0; }));
  EXPECT_TRUE(window->GetPaintManager().IsMTimerPaused()) << "nothing ticks while minimised";

  // Once a tray shows the icon, the tray choice hides to it.
  ASSERT_TRUE(Velum::Headless::SetTrayArea(true));
  window->ShowWindow(Velum::SW_SHOWNORMAL);
  ASSERT_TRUE(PumpUntil([&] { return window->IsIconic() == 0; }));
  Click(Id::kClose);
  ASSERT_TRUE(PumpUntil([&] { return !window->IsWindowVisible(); }));
  EXPECT_TRUE(EndCodes().empty());
}

TEST_F(MainWindow, TheExitMessageEndsWithCodeZeroAndNoKeyHeld) {
  Open();
  // A key the program typed is still down, and an assignment is intercepted.
  parts->Device().SetUsage(7, 0x04, true);
  ASSERT_FALSE(parts->SimDriver()->VirtualDevice().NothingHeld());
  KeyAssignmentRecord row;
  row.profile = 1;
  row.key_code = 0x3A;
  row.macro_type = 2;
  row.macro_value = 0x3B;
  ASSERT_GT(SaveKeyAssignment(row), 0);
  window->KeyEvents().RebuildInterceptTable();
  // The filter polls once an assignment is intercepted.
  ASSERT_TRUE(parts->Filter().IsPolling());

  // Other lParams are not the exit.
  window->PostMessageW(Msg::kExit, 0, 611);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(EndCodes().empty());

  // Through the single-instance channel, as another program sends it.
  ASSERT_TRUE(router.Accept("message 1691 0 610"));
  ASSERT_TRUE(PumpUntil([&] { return !EndCodes().empty(); }));
  EXPECT_EQ(EndCodes(), std::vector<int>{0});
  // The exit lets go of the held key, stops polling, clears the intercepts and removes the tray
  // icon.
  EXPECT_TRUE(parts->SimDriver()->VirtualDevice().NothingHeld());
  EXPECT_FALSE(parts->Filter().IsPolling());
  EXPECT_TRUE(parts->SimDriver()->Filter().InterceptedUsages().empty());
  EXPECT_FALSE(Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId).exists);
}

TEST_F(MainWindow, TheTrayMenuOffersTheCloseChoiceAndTheExit) {
  Open();
  // Opens the tray icon's menu with a right press and release, waits for the menu window, insists
  // on exactly two items and clicks the one with id `item`; an ASSERT in here ends only the
  // lambda.
  auto choose = [&](unsigned item) {
    ASSERT_TRUE(Velum::Headless::TrayButton(Hwnd(), TrayIcon::kId, Button::Right, true));
    ASSERT_TRUE(Velum::Headless::TrayButton(Hwnd(), TrayIcon::kId, Button::Right, false));
    Velum::HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (menu = Velum::FindWindow(nullptr, u"Menu Window")) != nullptr; }));
    auto* wnd = reinterpret_cast<Velum::MenuWnd*>(Velum::GetWindowLongPtr(menu, Velum::GWLP_USERDATA));
    ASSERT_NE(wnd, nullptr);
    std::vector<Velum::MControl*> items = wnd->GetPaintManager().GetControls();
    ASSERT_EQ(items.size(), 2u);
    auto found = std::find_if(items.begin(), items.end(), [&](Velum::MControl* c) { return c->GetControlID() == item; });
    ASSERT_NE(found, items.end());
    Velum::CPoint centre = (*found)->GetRect().CenterPoint();
    ASSERT_TRUE(Velum::Headless::ClickAt(menu, centre.x, centre.y));
  };

  // 200: the close prompt, answered with "exit".
  ModalScript script([&] {
    Velum::HWND tip = Velum::FindWindow(u"VelumClient", u"CloseWindowTipDlg");
    if (tip == nullptr || Velum::Headless::PresentCount(tip) == 0) return false;
    auto* dialog = dynamic_cast<CloseWindowTipDlg*>(
        reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(tip, Velum::GWLP_USERDATA)));
    // The exit choice first, then Apply.
    for (unsigned id : {CloseWindowTipDlg::kExitId, CloseWindowTipDlg::kApplyId}) {
      Velum::CPoint p = dialog->GetControl(id)->GetRect().CenterPoint();
      Velum::Headless::ClickAt(tip, p.x, p.y);
    }
    return true;
  });
  choose(MainWindowMessage::kTrayCloseBehaviour);
  ASSERT_TRUE(PumpUntil([&] { return ReadSetting(u"exit_mode") == 2; }));
  // The tooltip switches to the text seen when exit_mode was written as 2.
  ASSERT_TRUE(PumpUntil([&] { return Control(Id::kClose)->GetTooltip() == Text(172); }));
  // The menu item only changes the choice: no end code.
  EXPECT_TRUE(EndCodes().empty()) << "choosing is not closing";

  choose(MainWindowMessage::kTrayExit);
  ASSERT_TRUE(PumpUntil([&] { return !EndCodes().empty(); }));
  EXPECT_EQ(EndCodes(), std::vector<int>{0});
}

// A tray that opens the icon's menu itself shows the same two items, and a
// choice there does what the menu window's does.
TEST_F(MainWindow, TheTrayIconCarriesTheSameMenuForTraysThatShowItThemselves) {
  Open();
  Velum::Headless::TrayIcon icon = Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId);
  // The icon's own menu names the same two commands as the menu window, with texts 10 and 11.
  EXPECT_EQ(icon.menuMessage, Msg::kTrayMenuItem);
  EXPECT_EQ(icon.menu,
            (std::vector<Velum::TrayMenuItem>{{Msg::kTrayCloseBehaviour, Text(10)}, {Msg::kTrayExit, Text(11)}}));
  // Its texts follow the language.
  std::u16string english = Text(11);
  // The language switch only shows once the apply message is handled.
  SetCurrentLanguage(2052);
  window->PostMessageW(Msg::kApplyLanguage, 0, 0);
  Velum::Headless::PumpMessages();
  icon = Velum::Headless::GetTrayIcon(Hwnd(), TrayIcon::kId);
  ASSERT_EQ(icon.menu.size(), 2u);
  EXPECT_EQ(icon.menu[1].text, Text(11));
  EXPECT_NE(icon.menu[1].text, english);

  // Chosen through the tray itself, not the menu window.
  ASSERT_TRUE(Velum::Headless::ChooseTrayMenuItem(Hwnd(), TrayIcon::kId, Msg::kTrayExit));
  ASSERT_TRUE(PumpUntil([&] { return !EndCodes().empty(); }));
  EXPECT_EQ(EndCodes(), std::vector<int>{0});
}

TEST_F(MainWindow, ASecondStartBringsTheHiddenWindowForward) {
  Open();
  window->ShowWindow(Velum::SW_HIDE);
  // The "activate" message shows the hidden window and brings it to the foreground.
  ASSERT_TRUE(router.Accept("activate"));
  ASSERT_TRUE(PumpUntil([&] { return window->IsWindowVisible() != 0; }));
  EXPECT_EQ(Velum::GetForegroundWindow(), Hwnd());
}

TEST_F(MainWindow, TheWebsiteAndStoreOpenTheCatalogueAddresses) {
  Open();
  Click(Id::kWebsite);
  // The store link is on the home page, so that page is selected before its click.
  window->SelectPage(Page::kHome);
  Velum::Headless::PumpMessages();
  Click(HomePage::kStoreLinkId);
  // Waits until both opens have been recorded.
  ASSERT_TRUE(PumpUntil([&] { return shell.Opened().size() == 2; }));
  EXPECT_EQ(shell.Opened(),
            (std::vector<std::u16string>{u"https://www.orvane.example/", u"https://store.orvane.example/t880-rgb"}));
}

TEST_F(MainWindow, APayloadActionMessageRunsTheStoredAction) {
  Open();
  int64_t id = AddExtraPayload(u"orvane.example/help", u"", 9);
  ASSERT_GT(id, 0);
  window->PostMessageW(Msg::kPayloadAction, 0, static_cast<Velum::LPARAM>(id));
  ASSERT_TRUE(PumpUntil([&] { return !shell.Opened().empty(); }));
  // The opened target is the stored address with a prefix added in front, as compared here.
  EXPECT_EQ(shell.Opened(), std::vector<std::u16string>{u"www.orvane.example/help"});
}

TEST_F(MainWindow, TheDeviceListShowsTheCustomKeyPage) {
  Open();
  window->SelectPage(Page::kHome);
  window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
  // The artifacts folder was created by the earlier tests, not here; the result is not checked.
  Velum::Headless::SaveFramePng(Hwnd(), ORVANE_BINARY_DIR "/tests/artifacts/main_window_devices_headless.png");
  EXPECT_FALSE(Visible(Id::kTabBar));
  EXPECT_FALSE(Visible(Id::kFirstPage));
  EXPECT_EQ(TitleOf(Id::kPageTitle), u"");
  auto* devices = dynamic_cast<Velum::CDeviceCtrl*>(Control(HomePage::kDeviceListId));
  // Rows get their places when the home page is painted.
  ASSERT_TRUE(PumpUntil([&] { return !devices->GetDevice(0).rect.IsRectEmpty(); }));
  Velum::CRect row = devices->GetDevice(0).rect;
  size_t before = Queued().size();
  // A click on the first row's centre, once painting has given it its place.
  ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), row.CenterPoint().x, row.CenterPoint().y));
  ASSERT_TRUE(PumpUntil([&] { return window->CurrentPage() == Page::kCustomKey; }));
  EXPECT_TRUE(Visible(Id::kTabBar));
  EXPECT_TRUE(Visible(Id::kFirstPage));
  EXPECT_TRUE(Tail(Queued(), before).empty()) << "the same model: no command 4";
}

// The update service reaches the settings page: its badge shows on the
// button, and a click on a lit software button starts the download.
TEST_F(MainWindow, TheUpdateBadgesShowOnTheSettingsPageAndAClickStartsTheDownload) {
  Open();
  window->SelectPage(Page::kConfig);
  auto* software = dynamic_cast<Velum::UpgradeButton*>(Control(ConfigPage::kSoftwareUpdateId));
  ASSERT_NE(software, nullptr);
  window->Updates().SetSoftwareStatus(1);  // as the worker's check does
  ASSERT_TRUE(PumpUntil([&] { return software->GetUpgradeStatus() == 1; }));
  // Cleared so that only commands queued by the click are searched.
  ClearQueued();
  Click(ConfigPage::kSoftwareUpdateId);
  ASSERT_TRUE(PumpUntil([&] {
    std::vector<int> queued = Queued();
    return std::find(queued.begin(), queued.end(), static_cast<int>(WorkerCommand::kSoftwareDownload)) !=
           queued.end();
  }));
}

TEST_F(MainWindow, BlockedWordsAreFoundInNames) {
  Open();
  // One name with a blocked word, one without.
  EXPECT_TRUE(window->ContainsBlockedWord(u"My SHIT macro"));
  EXPECT_FALSE(window->ContainsBlockedWord(u"Profile 2"));
}

TEST_F(MainWindow, WithoutTheVirtualDeviceTheDriverErrorIsShownAndTheProgramEnds) {
  Build();
  // The virtual device is absent before the window is created.
  parts->SimDriver()->VirtualDevice().SetPresent(false);
  std::u16string title;
  std::u16string message;
  // Reads the message box's title and message controls, then clicks its button.
  ModalScript script([&] {
    Velum::HWND box = Velum::FindWindow(u"VelumClient", u"MessageBox");
    if (box == nullptr || Velum::Headless::PresentCount(box) == 0) return false;
    auto* dialog = dynamic_cast<Velum::MDialog*>(
        reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(box, Velum::GWLP_USERDATA)));
    title = dynamic_cast<Velum::MControlFont*>(dialog->GetControl(31))->GetTitle();
    message = dynamic_cast<Velum::MControlFont*>(dialog->GetControl(32))->GetTitle();
    Velum::CPoint ok = dialog->GetControl(33)->GetRect().CenterPoint();
    Velum::Headless::ClickAt(box, ok.x, ok.y);
    return true;
  });
  // Create runs the driver check itself, so the script answers the box from inside Create;
  // Create's result is not checked.
  window->Create(nullptr, u"Orvane", Velum::WS_POPUP | Velum::WS_VISIBLE, 0, Velum::CRect(0, 0, 1280, 720));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(title, u"Install Driver");
  EXPECT_EQ(message, u"InstallDriver Error!");
  // The program ends with code 0 after the box.
  EXPECT_EQ(EndCodes(), std::vector<int>{0});
  // The installer tool was tried once, with the catalogue.
  ASSERT_EQ(shell.Ran().size(), 1u);
  // The installer was run with its install command.
  EXPECT_NE(shell.Ran()[0].find(u"driver/vhidev-setup install"), std::u16string::npos);
  EXPECT_TRUE(Queued().empty()) << "no worker commands without the drivers";
}

}  // namespace
}  // namespace OrvaneTest
