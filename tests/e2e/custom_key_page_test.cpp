// The custom key page in the whole main window on the headless window system,
// with the simulated keyboard and drivers and the real store: keys given
// functions by clicks act through the simulated filter and virtual device;
// the key menu, the shortcut and macro dialog, the refusals; the profiles with
// the intercept table following them; a key that switches profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/c_ui_message_box.h"
#include "app/pages/custom_key_dlg.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/custom_key_support.h"
#include "app/wait_dlg.h"
#include "files/language_texts.h"
#include "keys/key_function_catalogue.h"
#include "main_window_fixture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_keyboard.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "ui/controls/c_edit_window.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_combo_box.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/menu_wnd.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using Velum::Headless::Button;
using namespace std::chrono_literals;

// Used both as key codes on the keyboard view and as usages in the simulated filter and virtual
// device.
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kKeyEscape = 41;
constexpr auto kBound = std::chrono::milliseconds(kBoundMs);

std::u16string Text(int id) { return GetText(kDialogSection, id); }

template <class T>
T* WindowObject(Velum::HWND hwnd) {
  // The window's user data holds its MWindow; dynamic_cast yields null when that object is not a
  // T.
  return dynamic_cast<T*>(reinterpret_cast<Velum::MWindow*>(Velum::GetWindowLongPtr(hwnd, Velum::GWLP_USERDATA)));
}

// A shown popup of the window system with that title, or null.
Velum::HWND Shown(const char16_t* title) {
  // A window found by title but never presented counts as not shown, so callers keep retrying
  // until it appears.
  Velum::HWND hwnd = Velum::FindWindow(nullptr, title);
  return hwnd != nullptr && Velum::Headless::PresentCount(hwnd) > 0 ? hwnd : nullptr;
}

void ClickControl(Velum::HWND hwnd, Velum::MControl* control) {
  Velum::CPoint p = control->GetRect().CenterPoint();
  Velum::Headless::ClickAt(hwnd, p.x, p.y);
}

// Clicks the key menu's item when the menu shows; true once clicked.
bool ChooseMenuItem(unsigned item) {
  Velum::HWND menu = Shown(u"Menu Window");
  if (menu == nullptr) return false;
  // Unchecked cast: the menu window's user data must be a MenuWnd.
  auto* wnd = reinterpret_cast<Velum::MenuWnd*>(Velum::GetWindowLongPtr(menu, Velum::GWLP_USERDATA));
  // Looked up by control id, so item is one of the page's kMenu constants.
  Velum::MControl* entry = wnd->GetPaintManager().GetControl(item);
  if (entry == nullptr) return false;
  ClickControl(menu, entry);
  return true;
}

// Answers a message box that shows with its first button; its texts are kept.
struct BoxAnswer {
  // Returns false while no box is up, so a ModalScript can call it again on its next turn.
  bool Answer() {
    Velum::HWND box = Shown(u"MessageBox");
    if (box == nullptr) return false;
    auto* dialog = WindowObject<CUIMessageBox>(box);
    if (dialog == nullptr) return false;
    // Both casts assume the title and message controls are MControlFont.
    title = dynamic_cast<Velum::MControlFont*>(dialog->GetControl(CUIMessageBox::kTitleId))->GetTitle();
    text = dynamic_cast<Velum::MControlFont*>(dialog->GetControl(CUIMessageBox::kMessageId))->GetTitle();
    ClickControl(box, dialog->GetControl(CUIMessageBox::kConfirmId));
    ++answered;
    return true;
  }
  std::u16string title;
  std::u16string text;
  int answered = 0;
};

class CustomKeyWindow : public MainWindowTest {
 protected:
  // The pointers below are set here and stay null until OpenPage runs.
  void OpenPage() {
    Open();
    page = dynamic_cast<CustomKeyPage*>(window->GetPage(Page::kCustomKey));
    ASSERT_NE(page, nullptr);
    view = page->KeyboardView();
    picker = page->Picker();
    list = page->Profiles().List();
    ASSERT_EQ(window->CurrentPage(), Page::kCustomKey);
    ASSERT_EQ(list->GetItemCount(), 3) << "the first refresh loaded the profiles";
  }
  Velum::HWND Hwnd() { return window->GetSafeHwnd(); }
  SimDriverLink& Driver() { return *parts->SimDriver(); }
  SimKeyboard& Keyboard() { return *parts->SimulatedKeyboard(); }
  void ClickKey(int code, Button button = Button::Left) {
    Velum::CPoint p = KeyCentre(*view, code);
    // kNowhere means the view has no such key.
    ASSERT_TRUE(p != kNowhere) << "no key " << code;
    ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), p.x, p.y, button));
  }
  void ClickPicker(int code) {
    Velum::CPoint p = PickerCentre(*picker, code);
    ASSERT_TRUE(p != kNowhere) << "no picker item " << code;
    ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), p.x, p.y));
  }
  void ClickRow(int row) {
    Velum::CRect r = list->GetRect();
    // 80 px in from the list's left, at the middle of the given row; pumping afterwards lets the
    // selection be handled before the next step.
    ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), r.left + 80,
                                         r.top + row * Velum::DListBox::kRowHeight + Velum::DListBox::kRowHeight / 2));
    Velum::Headless::PumpMessages();
  }
  int32_t Current() { return window->State().current_profile; }
  // Looked up in whatever profile is current at the call.
  bool Row(int key, KeyAssignmentRecord& row) { return GetKeyAssignment(Current(), 0, key, row); }
  std::vector<int> Intercepted() { return Driver().Filter().InterceptedUsages(); }
  bool Intercepts(int usage) {
    std::vector<int> usages = Intercepted();
    return std::find(usages.begin(), usages.end(), usage) != usages.end();
  }
  // A press and release of a physical key through the simulated filter; the
  // transitions the virtual device saw, once there are `expected` of them.
  std::vector<SimTransition> PressAndRelease(int usage, size_t expected) {
    SimVirtualDevice& device = Driver().VirtualDevice();
    device.ClearReports();
    // The press is made only once the filter is being polled.
    EXPECT_TRUE(Driver().Filter().WaitUntilWaiting(true, kBound)) << "the filter is not polled";
    EXPECT_TRUE(Driver().Filter().Press(usage));
    EXPECT_TRUE(Driver().Filter().Release(usage));
    EXPECT_TRUE(Driver().Filter().WaitUntilIdle(kBound));
    auto deadline = std::chrono::steady_clock::now() + kBound;
    // Waits one report at a time until the transitions reach the count or the bound runs out; with
    // expected 0 it returns right after the filter goes idle.
    while (device.Transitions().size() < expected) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !device.WaitForReports(device.ReportCount() + 1, left)) break;
    }
    return device.Transitions();
  }

  CustomKeyPage* page = nullptr;
  Velum::KeyboardCtrl* view = nullptr;
  Velum::KeyFuncControl* picker = nullptr;
  Velum::DListBox* list = nullptr;
};

using Kind = SimTransition::Kind;

TEST_F(CustomKeyWindow, ClickingTheKeyAThenThePickersBMakesAPressOfATypeB) {
  OpenPage();
  ClickKey(kKeyA);
  ClickPicker(kKeyB);
  ASSERT_TRUE(Settle());
  KeyAssignmentRecord row;
  ASSERT_TRUE(Row(kKeyA, row));
  EXPECT_EQ(row.macro_type, 2);
  EXPECT_EQ(row.macro_value, kKeyB);
  // Only the key given a function is intercepted.
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyA});

  EXPECT_EQ(PressAndRelease(kKeyA, 2),
            (std::vector<SimTransition>{{Kind::kKey, kKeyB, true}, {Kind::kKey, kKeyB, false}}));
  EXPECT_TRUE(Driver().Filter().PassedThrough().empty()) << "the A itself never reaches the system";

  // Renders the whole client area, then saves it as a PNG under the build tree's artifacts folder.
  window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
  EXPECT_TRUE(
      Velum::Headless::SaveFramePng(Hwnd(), ORVANE_BINARY_DIR "/tests/artifacts/custom_key_page_headless.png"));
}

TEST_F(CustomKeyWindow, TheKeyMenuDisablesAKeyAndResetsIt) {
  OpenPage();
  ClickKey(kKeyA);
  ClickPicker(kKeyB);
  // A press beside the menu takes it away and changes nothing.
  ClickKey(kKeyA, Button::Right);
  ASSERT_TRUE(PumpUntil([] { return Shown(u"Menu Window") != nullptr; }));
  ClickKey(kKeyEscape);  // above and left of the menu, which opened at A
  ASSERT_TRUE(PumpUntil([] { return Velum::FindWindow(nullptr, u"Menu Window") == nullptr; }));
  // The click that dismissed the menu also reached the key, so Escape becomes current.
  ASSERT_TRUE(PumpUntil([&] { return page->CurrentKey() == kKeyEscape; }));
  KeyAssignmentRecord kept;
  ASSERT_TRUE(Row(kKeyA, kept));
  EXPECT_EQ(kept.macro_type, 2);
  ClickKey(kKeyA);

  {
    // The script keeps trying until the menu shows, then clicks Disable; the right click below
    // opens the menu.
    ModalScript script([] { return ChooseMenuItem(CustomKeyPage::kMenuDisable); });
    ClickKey(kKeyA, Button::Right);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
    ASSERT_FALSE(script.TimedOut()) << "no key menu";
  }
  KeyAssignmentRecord row;
  // A disabled key is stored as macro_type 1 and stays intercepted, so its presses are swallowed.
  ASSERT_TRUE(PumpUntil([&] { return Row(kKeyA, row) && row.macro_type == 1; }));
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyA});
  EXPECT_TRUE(PressAndRelease(kKeyA, 0).empty()) << "a disabled key produces nothing";
  EXPECT_TRUE(Driver().Filter().PassedThrough().empty()) << "and is swallowed";

  {
    ModalScript script([] { return ChooseMenuItem(CustomKeyPage::kMenuReset); });
    ClickKey(kKeyA, Button::Right);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  // Reset deletes the row rather than storing a factory assignment.
  ASSERT_TRUE(PumpUntil([&] { return !Row(kKeyA, row); }));
  EXPECT_TRUE(Intercepted().empty()) << "a key back to its factory function is not intercepted";
}

TEST_F(CustomKeyWindow, AShortcutThroughTheDialogPlaysItsSequenceOnPress) {
  OpenPage();
  bool in_dialog = false;
  // The first turns open the dialog through the menu; later turns wait for it, pick the value
  // list's second entry and press OK.
  ModalScript script([&] {
    if (!in_dialog) {
      in_dialog = ChooseMenuItem(CustomKeyPage::kMenuShortcut);
      return false;
    }
    Velum::HWND hwnd = Shown(u"CustomKeyDlg");
    auto* dialog = hwnd != nullptr ? WindowObject<CustomKeyDlg>(hwnd) : nullptr;
    if (dialog == nullptr) return false;
    dynamic_cast<Velum::MComboBox*>(dialog->GetControl(CustomKeyDlg::kValueListId))->SetCurSel(1);  // Ctrl+C
    ClickControl(hwnd, dialog->GetControl(CustomKeyDlg::kOkId));
    return true;
  });
  ClickKey(kKeyA, Button::Right);
  ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  ASSERT_FALSE(script.TimedOut());
  KeyAssignmentRecord row;
  ASSERT_TRUE(PumpUntil([&] { return Row(kKeyA, row); }));
  EXPECT_EQ(row.macro_type, 7);
  EXPECT_EQ(row.macro_value, 2);
  ASSERT_TRUE(PumpUntil([&] { return Intercepts(kKeyA); })) << "applied after OK";
  // The view keeps all 104 keys after the dialog closed.
  EXPECT_EQ(view->GetKeyItems().size(), 104u);

  // Ctrl down, C down, C up, Ctrl up: on press, nothing on release.
  EXPECT_EQ(PressAndRelease(kKeyA, 4), (std::vector<SimTransition>{{Kind::kKey, 224, true},
                                                                    {Kind::kKey, kKeyC, true},
                                                                    {Kind::kKey, kKeyC, false},
                                                                    {Kind::kKey, 224, false}}));
}

TEST_F(CustomKeyWindow, AMacroWithoutKeyEventsIsRefusedInTheDialogAndAnotherIsPlayed) {
  OpenPage();
  int64_t empty = AddMacro(u"Macro 1");
  int64_t typed = AddMacro(u"Macro 2");
  ASSERT_GT(empty, 0);
  ASSERT_GT(typed, 0);
  MacroEventRecord event;
  event.macro_id = static_cast<int32_t>(typed);
  event.value = 0x42;  // B
  event.delay_time = 10;
  // The typed macro gets two events with value 0x42 and 10 ms delays, types 2 then 3 at record
  // indexes 0 and 1.
  for (int type : {2, 3}) {
    event.type = type;
    event.record_index = type - 2;
    ASSERT_GT(AddMacroEvent(event), 0);
  }

  BoxAnswer refusal;
  int stage = 0;  // 0 menu, 1 OK on the empty macro, 2 the refusal, 3 OK on the other
  bool dialog_stayed = false;
  ModalScript script([&] {
    Velum::HWND hwnd = Shown(u"CustomKeyDlg");
    auto* dialog = hwnd != nullptr ? WindowObject<CustomKeyDlg>(hwnd) : nullptr;
    switch (stage) {
      case 0:
        if (ChooseMenuItem(CustomKeyPage::kMenuMacro)) stage = 1;
        return false;
      case 1:
        if (dialog == nullptr) return false;
        // OK with the macro that has no events must raise a refusal instead of closing the dialog.
        ClickControl(hwnd, dialog->GetControl(CustomKeyDlg::kOkId));  // the first macro: empty
        stage = 2;
        return false;
      case 2:
        if (refusal.Answer()) stage = 3;
        return false;
      default:
        // Waits until the refusal box is gone while the dialog is still up before picking the
        // second macro.
        if (dialog == nullptr || Shown(u"MessageBox") != nullptr) return false;
        dialog_stayed = true;
        dynamic_cast<Velum::MComboBox*>(dialog->GetControl(CustomKeyDlg::kValueListId))->SetCurSel(1);
        ClickControl(hwnd, dialog->GetControl(CustomKeyDlg::kOkId));
        return true;
    }
  });
  ClickKey(kKeyA, Button::Right);
  ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  ASSERT_FALSE(script.TimedOut()) << "stage " << stage;
  EXPECT_EQ(refusal.title, Text(206));
  EXPECT_EQ(refusal.text, Text(293));
  EXPECT_TRUE(dialog_stayed);

  KeyAssignmentRecord row;
  ASSERT_TRUE(PumpUntil([&] { return Row(kKeyA, row); }));
  EXPECT_EQ(row.macro_type, 3);
  // With macro_type 3 the value is the macro's id.
  EXPECT_EQ(row.macro_value, typed);
  ASSERT_TRUE(PumpUntil([&] { return Intercepts(kKeyA); }));
  // The worker plays the macro: B down and up on the virtual device.
  EXPECT_EQ(PressAndRelease(kKeyA, 2),
            (std::vector<SimTransition>{{Kind::kKey, kKeyB, true}, {Kind::kKey, kKeyB, false}}));
}

TEST_F(CustomKeyWindow, AClickBesideTheKeysSelectsNothingAndAKeyThatCannotBeAssignedIsRefused) {
  // The copied layout is rewritten before Build, so the window reads the changed file.
  std::filesystem::path layout = CopyProgramFolder() / "layouts" / "T880.xml";
  std::ifstream in(layout);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  // Print Screen cannot be given a function on this model.
  text = std::regex_replace(text, std::regex("<key code=\"46\""), "<key code=\"FF\"");
  std::ofstream(layout) << text;
  Build();
  OpenPage();

  ClickKey(kKeyA);
  Velum::CRect r = view->GetRect();
  // 2 px inside the view's corner, where no key sits.
  ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), r.left + 2, r.top + 2));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(page->CurrentKey(), 0);
  ClickPicker(kKeyB);
  ASSERT_TRUE(Settle());
  std::vector<KeyAssignmentRecord> rows;
  // A picker click with nothing selected stores nothing and shows no box.
  EXPECT_EQ(ListKeyAssignments(Current(), 0, rows), 0);
  EXPECT_EQ(Shown(u"MessageBox"), nullptr);

  BoxAnswer refusal;
  {
    ModalScript script([&] { return refusal.Answer(); });
    ClickKey(kUnassignableKeyCode);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  EXPECT_EQ(refusal.title, Text(366));
  EXPECT_EQ(refusal.text, Text(365));
  // The refused key is not selected.
  EXPECT_EQ(view->GetSelectItem(), -1);
  {
    ModalScript script([&] { return refusal.Answer(); });
    // This picker click raises a second refusal, unlike the earlier one with nothing selected.
    ClickPicker(kKeyB);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  EXPECT_EQ(refusal.answered, 2);
  EXPECT_EQ(ListKeyAssignments(Current(), 0, rows), 0);
  EXPECT_TRUE(Intercepted().empty());
}

TEST_F(CustomKeyWindow, ProfilesNewRenameSwitchAndDeleteWithTheInterceptTableFollowing) {
  OpenPage();
  const int32_t first = Current();
  ClickKey(kKeyA);
  ClickPicker(kKeyB);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Intercepted(), std::vector<int>{kKeyA});

  // New: the profile has no assignments, nothing is intercepted.
  Click(ProfileList::kNewId);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(list->GetItemText(3), u"Profile 4");
  const int32_t made = Current();
  EXPECT_NE(made, first);
  EXPECT_TRUE(Intercepted().empty());
  // The key-event handler holds no mapped keys for the new profile.
  EXPECT_EQ(window->KeyEvents().MappedKeys(), 0u);
  ClickKey(kKeyC);
  ClickPicker(kKeyA);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyC});

  // Switch back by the list: the first profile's table again, stored as selected.
  ClickRow(0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Current(), first);
  EXPECT_EQ(GetSelectedProfile(), first);
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyA});
  EXPECT_EQ(window->State().fn_layer, 0);

  // Rename: a blocked word is refused, a plain name stored.
  BoxAnswer refusal;
  // Selects the row, starts editing, types the name and commits with Return.
  auto rename = [&](int row, const std::u16string& name) {
    ClickRow(row);
    Click(ProfileList::kRenameId);
    ASSERT_TRUE(PumpUntil([&] { return list->IsEditing(); }));
    list->GetEditor()->SetText(name);
    ASSERT_TRUE(Velum::Headless::KeyPress(Velum::VK_RETURN));
  };
  {
    ModalScript script([&] { return refusal.Answer(); });
    rename(3, u"shit list");
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  EXPECT_EQ(refusal.text, Text(621));
  // After the refusal the row keeps its old name.
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemText(3) == u"Profile 4"; }));
  rename(3, u"Racing");
  std::u16string stored;
  ASSERT_TRUE(PumpUntil([&] { return GetProfileName(made, stored) && stored == u"Racing"; }));

  // Delete the selected (fourth) profile: the third becomes current, its
  // empty table applies, and the key map goes to the keyboard under the
  // wait dialog, which the worker closes.
  ClickRow(3);
  ASSERT_TRUE(Settle());
  // Reports so far are counted and the queue cleared, so only the deletion's effects are checked.
  const size_t keyboard_reports = Keyboard().Reports().size();
  ClearQueued();
  BoxAnswer confirm;
  {
    ModalScript script([&] { return confirm.Answer(); });
    Click(ProfileList::kDeleteId);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  EXPECT_EQ(confirm.text, Text(290));
  // Waits for both the list to shrink and the worker to close the wait dialog.
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == 3 && GetWaitDialog() == nullptr; }));
  ASSERT_TRUE(Settle());
  // The deletion queues exactly one command.
  EXPECT_EQ(Queued(), std::vector<int>{6});
  EXPECT_GT(Keyboard().Reports().size(), keyboard_reports) << "the key map was downloaded";
  EXPECT_EQ(list->GetCurSel(), 2);
  EXPECT_EQ(Current(), static_cast<int32_t>(list->GetItemData(2)));
  EXPECT_TRUE(Intercepted().empty());
  EXPECT_FALSE(GetProfileName(made, stored));
}

TEST_F(CustomKeyWindow, TheTwoHundredAndFirstProfileIsRefused) {
  OpenPage();
  // Profiles go straight to the store from 4 up to kMaxProfiles; the refresh then loads them into
  // the list.
  for (int n = 4; n <= kMaxProfiles; ++n) ASSERT_GT(AddProfile(u"More"), 0);
  window->QueueCommand(WorkerCommand::kRefreshPages);
  ASSERT_TRUE(PumpUntil([&] { return list->GetItemCount() == kMaxProfiles; }));
  BoxAnswer refusal;
  {
    ModalScript script([&] { return refusal.Answer(); });
    Click(ProfileList::kNewId);
    ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }));
  }
  EXPECT_EQ(refusal.title, Text(65));
  EXPECT_EQ(refusal.text, Text(295));
  std::vector<ProfileRecord> profiles;
  // The refused New leaves the store at kMaxProfiles.
  EXPECT_EQ(ListProfiles(profiles), kMaxProfiles);
}

TEST_F(CustomKeyWindow, AKeyThatSwitchesProfileShowsTheProfileAndTheNextRefreshKeepsIt) {
  OpenPage();
  const int32_t first = Current();
  // The second row's item data holds that profile's id.
  const auto second = static_cast<int32_t>(list->GetItemData(1));
  // In the second profile C types A; in the first, A switches to the second.
  KeyAssignmentRecord row;
  row.profile = second;
  row.key_code = kKeyC;
  row.macro_type = 2;
  row.macro_value = kKeyA;
  ASSERT_GT(SaveKeyAssignment(row), 0);
  // The payload holds the second profile's id as text; the assignment below refers to it by
  // payload id with macro_type 11.
  int64_t payload = AddExtraPayload(u"", Velum::Utf8ToUtf16(std::to_string(second)), 11);
  ASSERT_GT(payload, 0);
  row.profile = first;
  row.key_code = kKeyA;
  row.macro_type = 11;
  row.macro_value = static_cast<int32_t>(payload);
  ASSERT_GT(SaveKeyAssignment(row), 0);
  window->QueueCommand(WorkerCommand::kRefreshPages);
  // Waiting for A to be intercepted shows the refresh has applied the first profile's table.
  ASSERT_TRUE(PumpUntil([&] { return Intercepts(kKeyA); }));

  // The switch produces no transitions, so expected is 0 and only the filter's idle state is
  // awaited.
  PressAndRelease(kKeyA, 0);
  ASSERT_TRUE(PumpUntil([&] { return Current() == second; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyC}) << "the second profile's table";

  // The next refresh from the store leaves the switch in place.
  window->QueueCommand(WorkerCommand::kRefreshPages);
  ASSERT_TRUE(Settle());
  // The queue must drain between settles so the refresh has fully run.
  ASSERT_TRUE(PumpUntil([&] { return window->Commands().Empty(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Current(), second);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(GetSelectedProfile(), second);
  EXPECT_EQ(Intercepted(), std::vector<int>{kKeyC});
  EXPECT_EQ(PressAndRelease(kKeyC, 2),
            (std::vector<SimTransition>{{Kind::kKey, kKeyA, true}, {Kind::kKey, kKeyA, false}}));
}

}  // namespace
}  // namespace OrvaneTest
