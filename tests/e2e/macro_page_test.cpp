// The macro page in the whole main window on the headless window system with
// the simulated keyboard and drivers: recording from injected keys with their
// times, editing, playing a macro from a key through the simulated filter and
// virtual device, deleting it, the paste menu, and giving the keyboard back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/pages/macro_page.h"
#include "device/filter_monitor.h"
#include "main_window_fixture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_filter_driver.h"
#include "sim/sim_virtual_device.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_edit.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/keyboard_input.h"
#include "ui/host/window_system.h"
#include "ui/menu_wnd.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
using Velum::Headless::InjectKey;
using Clock = std::chrono::steady_clock;

// Passed as InjectKey's third argument to mark a key release; 0 marks a press.
constexpr Velum::DWORD kUp = Velum::LLKHF_UP;
// Written into each assignment row as the key code and pressed through the simulated filter; the
// filter's intercepted usages are searched for it.
constexpr int kUsageOne = 30;  // the key "1" plays the macro

// A stored macro event cut down to the fields the tests compare: shown name, event type, key value
// and the delay after it. Defaulted equality lets whole vectors be compared with EXPECT_EQ.
struct Stored {
  std::u16string name;
  int type;
  int key;
  int delay;
  bool operator==(const Stored&) const = default;
};

// gtest picks up this PrintTo for Stored, so a failed comparison prints readable events; the
// UTF-16 name is converted to UTF-8 for the stream.
void PrintTo(const Stored& e, std::ostream* os) {
  *os << "{" << Velum::Utf16ToUtf8(e.name) << ", " << e.type << ", " << e.key << ", " << e.delay << "}";
}

class MacroPageE2e : public MainWindowTest {
 protected:
  // ASSERTs in this void helper only return from the helper, so a test that calls it still goes on
  // after a failure.
  void OpenMacroPage() {
    Open();
    window->SelectPage(Page::kMacro);
    ASSERT_TRUE(Settle());
    page = dynamic_cast<MacroPage*>(window->GetPage(Page::kMacro));
    ASSERT_NE(page, nullptr);
  }
  // Types "abc" as the desktop reports it, each key 20 ms after the one before.
  static void TypeAbc(Velum::DWORD start) {
    // Each pair is the virtual-key code and the scan code handed to InjectKey.
    const std::pair<Velum::UINT, Velum::UINT> keys[] = {{'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}};
    Velum::DWORD t = start;
    for (auto [vk, scan] : keys) {
      InjectKey(vk, scan, 0, t);
      InjectKey(vk, scan, kUp, t + 20);
      // With start 10000 the six events fall at 10000, 10020, 10040, 10060, 10080 and 10100: each
      // one 20 ms after the one before, which is the delay the measured mode is expected to
      // record.
      t += 40;
    }
  }
  // Reads the macro's events from the store in their stored order and keeps desc, type, value and
  // delay_time of each.
  static std::vector<Stored> Events(int32_t macro_id) {
    std::vector<MacroEventRecord> events;
    ListMacroEvents(macro_id, events);
    std::vector<Stored> out;
    for (const auto& e : events) out.push_back({e.desc, e.type, e.value, e.delay_time});
    return out;
  }
  // Waiting for IsRecording before typing keeps the keys from arriving before the page listens;
  // six rows are a press and a release for each of the three keys, and Stop is clicked only once
  // all have shown.
  void Record(Velum::DWORD start) {
    Click(MacroPage::kStartId);
    ASSERT_TRUE(PumpUntil([&] { return page->IsRecording(); }));
    TypeAbc(start);
    ASSERT_TRUE(PumpUntil([&] { return page->EventList()->GetItemCount() >= 6; }));
    Click(MacroPage::kStopId);
    ASSERT_TRUE(PumpUntil([&] { return !page->IsRecording(); }));
  }
  // Saves a row that puts macro `macro_id` on kUsageOne under `profile`; the caller still has to
  // rebuild the intercept table before the filter acts on it.
  void AssignToKeyOne(int32_t profile, int32_t macro_id) {
    KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = kUsageOne;
    row.macro_type = kMacroAssignmentType;
    row.macro_value = macro_id;
    row.macro_desc = u"macro";
    ASSERT_GT(SaveKeyAssignment(row), 0);
  }
  SimVirtualDevice& Out() { return parts->SimDriver()->VirtualDevice(); }
  Velum::HWND Hwnd() { return window->GetSafeHwnd(); }
  SimFilterDriver& Filter() { return parts->SimDriver()->Filter(); }

  // Set by OpenMacroPage and null until then, so every test calls that first.
  MacroPage* page = nullptr;
};

// Events expected from TypeAbc with delay d: a type 2 then a type 3 event for each key, in the
// order the keys were injected, each carrying its letter as value. The last event's delay is 0
// since nothing follows it.
std::vector<Stored> Abc(int d) {
  return {{u"A", 2, 'A', d}, {u"A", 3, 'A', d}, {u"B", 2, 'B', d},
          {u"B", 3, 'B', d}, {u"C", 2, 'C', d}, {u"C", 3, 'C', 0}};
}

TEST_F(MacroPageE2e, RecordsAbcInEachDelayMode) {
  OpenMacroPage();
  // For each mode: the radio button to click, the text for the fixed delay box (empty when the
  // mode does not use it) and the events expected. Abc(20) matches the 20 ms between injected
  // events.
  const struct {
    unsigned radio;
    std::u16string fixed;
    std::vector<Stored> expected;
  } modes[] = {
      {MacroPage::kMeasuredId, u"", Abc(20)},
      {MacroPage::kNoDelayId, u"", Abc(0)},
      {MacroPage::kFixedDelayId, u"45", Abc(45)},
  };
  // Tick time given to the first injected key of each recording.
  Velum::DWORD start = 10000;
  for (const auto& m : modes) {
    SCOPED_TRACE(m.radio);
    Click(MacroPage::kNewId);
    ASSERT_TRUE(Settle());
    int32_t id = page->ShownMacro();
    ASSERT_NE(id, 0);
    Click(m.radio);
    ASSERT_TRUE(Settle());
    if (!m.fixed.empty()) {
      page->FixedDelayBox()->SetTitle(m.fixed);  // typed, then the box is left
      page->OnMessage(MacroPage::kFixedDelayBoxId, 29, 0, 0);
    }
    Record(start);
    start += 60000;  // a minute later: the first key of a recording has no delay before it
    EXPECT_EQ(Events(id), m.expected);
    // Stop has to release the page's keyboard grab; checked after each of the three recordings.
    EXPECT_EQ(Velum::Headless::KeyboardGrabHolder(), nullptr) << "the keyboard is given back";
  }
  std::vector<MacroRecord> macros;
  ListMacros(macros);
  // One macro per mode; names number from 1 in creation order, and the third keeps the fixed-delay
  // settings, delay type 3 with 45 ms.
  ASSERT_EQ(macros.size(), 3u);
  EXPECT_EQ(macros[0].name, u"Macro 1");
  EXPECT_EQ(macros[2].name, u"Macro 3");
  EXPECT_EQ(macros[2].delay_type, 3);
  EXPECT_EQ(macros[2].delay_time, 45);
}

TEST_F(MacroPageE2e, AnEditedMacroOnAKeyIsTypedByTheVirtualDeviceAtLeastFiveMsApart) {
  OpenMacroPage();
  Click(MacroPage::kNewId);
  ASSERT_TRUE(Settle());
  int32_t id = page->ShownMacro();
  Click(MacroPage::kNoDelayId);
  ASSERT_TRUE(Settle());
  Record(20000);
  // Edit: B's down moves before A's up, and the macro plays twice.
  page->EventList()->SetCurSel(2);
  // Moves the selected event (index 2, B's press) up one place, to index 1, as the assertion below
  // checks.
  Click(MacroPage::kUpId);
  ASSERT_TRUE(Settle());
  page->PlayCountBox()->SetTitle(u"2");
  // Gives the play count box the same leave notification as the fixed delay box, so the count 2 is
  // taken.
  page->OnMessage(MacroPage::kPlayCountId, 29, 0, 0);
  ASSERT_EQ(Events(id)[1], (Stored{u"B", 2, 'B', 0}));

  AssignToKeyOne(1, id);
  // The new assignment reaches the filter only after the intercept table is rebuilt; keys are
  // pressed only once the filter is waiting.
  window->KeyEvents().RebuildInterceptTable();
  ASSERT_TRUE(Filter().WaitUntilWaiting(true, std::chrono::seconds(5)));

  // When each keyboard report reached the device.
  std::mutex mutex;
  std::vector<Clock::time_point> times;
  Out().ClearReports();
  // The observer runs on whichever thread writes the reports, hence the mutex; it keeps the time
  // of each write whose second byte is 1, to be paired one for one with the keyboard reports kept
  // below.
  Out().SetWriteObserver([&](std::span<const uint8_t> buffer) {
    if (buffer.size() > 1 && buffer[1] == 1) {
      std::lock_guard lock(mutex);
      times.push_back(Clock::now());
    }
  });
  ASSERT_TRUE(Filter().Press(kUsageOne));
  ASSERT_TRUE(Filter().Release(kUsageOne));
  using Kind = SimTransition::Kind;
  // One pass in the edited order, B's press before A's release.
  const std::vector<SimTransition> pass = {{Kind::kKey, 4, true},  {Kind::kKey, 5, true}, {Kind::kKey, 4, false},
                                           {Kind::kKey, 5, false}, {Kind::kKey, 6, true}, {Kind::kKey, 6, false}};
  // Two passes give twelve transitions; the bound is 10 s instead of the default.
  ASSERT_TRUE(PumpUntil([&] { return Out().Transitions().size() >= 2 * pass.size(); }, 10000));
  // 4 + 2 × (6 + 4) is 24 reports in all.
  ASSERT_TRUE(PumpUntil([&] { return Out().ReportCount() >= 4 + 2 * (6 + 4); }, 5000)) << "both passes ended";
  // Removed before `times` is read, so no later write adds to it during the comparison.
  Out().SetWriteObserver(nullptr);
  std::vector<SimTransition> expected = pass;
  expected.insert(expected.end(), pass.begin(), pass.end());
  EXPECT_EQ(Out().Transitions(), expected);
  EXPECT_TRUE(Out().NothingHeld());
  EXPECT_TRUE(Filter().PassedThrough().empty()) << "the key itself reached nobody";

  // Every event changes the keys held; from one to the next at least 5 ms
  // pass (no delays were recorded), also from one pass to the next.
  std::vector<SimVirtualReport> keyboard;
  // Only reports with id 1 are kept, matching the observer's filter, so times[i] belongs to
  // keyboard[i].
  for (const SimVirtualReport& r : Out().Reports()) {
    if (r.report_id == 1) keyboard.push_back(r);
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(times.size(), keyboard.size());
  std::vector<Clock::time_point> events;
  std::set<int> before;
  for (size_t i = 0; i < keyboard.size(); ++i) {
    // A report counts as an event only when its held set differs from the previous one; starting
    // from the empty set the first press counts, and repeated reports of the same state are
    // skipped.
    if (keyboard[i].keys_down != before) events.push_back(times[i]);
    before = keyboard[i].keys_down;
  }
  // Six changes per pass, two passes.
  ASSERT_EQ(events.size(), 12u);
  for (size_t i = 1; i < events.size(); ++i) {
    EXPECT_GE(events[i] - events[i - 1], std::chrono::milliseconds(5)) << i;
  }
}

TEST_F(MacroPageE2e, DeletingAMacroFreesItsKeysInEveryProfile) {
  OpenMacroPage();
  Click(MacroPage::kNewId);
  ASSERT_TRUE(Settle());
  int32_t id = page->ShownMacro();
  // The same macro sits on the same key under three profiles.
  for (int32_t profile : {1, 2, 3}) AssignToKeyOne(profile, id);
  window->KeyEvents().RebuildInterceptTable();
  std::vector<int> intercepted = Filter().InterceptedUsages();
  // Precondition: the key is intercepted before the delete.
  ASSERT_NE(std::find(intercepted.begin(), intercepted.end(), kUsageOne), intercepted.end());

  Click(MacroPage::kDeleteId);
  ASSERT_TRUE(Settle());
  for (int32_t profile : {1, 2, 3}) {
    KeyAssignmentRecord row;
    EXPECT_FALSE(GetKeyAssignment(profile, 0, kUsageOne, row)) << profile;
  }
  intercepted = Filter().InterceptedUsages();
  EXPECT_EQ(std::find(intercepted.begin(), intercepted.end(), kUsageOne), intercepted.end());
  // With no intercept left, both the press and the release pass through the filter.
  Filter().Press(kUsageOne);
  Filter().Release(kUsageOne);
  EXPECT_EQ(Filter().PassedThrough(), (std::vector<SimFilterDriver::KeyEvent>{{kUsageOne, true}, {kUsageOne, false}}))
      << "the key is free: the system gets it";
}

TEST_F(MacroPageE2e, TheListMenuPastesTheCopiedMacro) {
  OpenMacroPage();
  Click(MacroPage::kNewId);
  ASSERT_TRUE(Settle());
  Click(MacroPage::kCopyId);
  ASSERT_TRUE(Settle());
  // The list holds two macros before the paste.
  ASSERT_EQ(page->MacroList()->GetItemCount(), 2);
  // Runs inside the context menu's modal loop: it waits until the menu window has been presented,
  // insists on exactly one item, the paste command, and clicks that item's centre. Returning false
  // keeps it polling every tick.
  ModalScript script([&] {
    Velum::HWND menu = Velum::FindWindow(nullptr, u"Menu Window");
    if (menu == nullptr || Velum::Headless::PresentCount(menu) == 0) return false;
    auto* wnd = reinterpret_cast<Velum::MenuWnd*>(Velum::GetWindowLongPtr(menu, Velum::GWLP_USERDATA));
    std::vector<Velum::MControl*> items = wnd->GetPaintManager().GetControls();
    if (items.size() != 1 || items[0]->GetControlID() != MacroPage::kCommandPaste) return false;
    Velum::CPoint centre = items[0]->GetRect().CenterPoint();
    Velum::Headless::ClickAt(menu, centre.x, centre.y);
    return true;
  });
  Velum::CRect list = page->MacroList()->GetRect();
  // The right click inside the list opens the menu that the script above answers.
  ASSERT_TRUE(Velum::Headless::ClickAt(Hwnd(), list.left + 80, list.top + 16, Velum::Headless::Button::Right));
  ASSERT_TRUE(PumpUntil([&] { return page->MacroList()->GetItemCount() == 3; }));
  EXPECT_TRUE(script.Finished());
  EXPECT_FALSE(script.TimedOut());
  // The pasted copy's name as shown at index 2.
  EXPECT_EQ(page->MacroList()->GetItemText(2), u"Macro 1 - 2");
}

TEST_F(MacroPageE2e, HidingOrClosingTheWindowWhileRecordingGivesTheKeyboardBack) {
  OpenMacroPage();
  Click(MacroPage::kNewId);
  ASSERT_TRUE(Settle());
  int32_t id = page->ShownMacro();
  Click(MacroPage::kStartId);
  ASSERT_TRUE(PumpUntil([&] { return page->IsRecording(); }));
  ASSERT_EQ(Velum::Headless::KeyboardGrabHolder(), Hwnd());
  // Q is pressed at 500 and released at 530, so the recorded press carries a 30 ms delay.
  InjectKey('Q', 0x10, 0, 500);
  InjectKey('Q', 0x10, kUp, 530);
  ASSERT_TRUE(PumpUntil([&] { return page->EventList()->GetItemCount() == 2; }));

  window->ShowWindow(Velum::SW_HIDE);  // to the tray
  ASSERT_TRUE(Settle());
  // Hiding ends the recording and gives the grab back, but keeps the two events already recorded.
  EXPECT_EQ(Velum::Headless::KeyboardGrabHolder(), nullptr);
  EXPECT_FALSE(page->IsRecording());
  EXPECT_EQ(Events(id), (std::vector<Stored>{{u"Q", 2, 'Q', 30}, {u"Q", 3, 'Q', 0}}));

  // Recording again, then the window is closed.
  window->ShowWindow(Velum::SW_SHOW);
  ASSERT_TRUE(Settle());
  Click(MacroPage::kStartId);
  ASSERT_TRUE(PumpUntil([&] { return page->IsRecording(); }));
  ASSERT_EQ(Velum::Headless::KeyboardGrabHolder(), Hwnd());
  // DestroyWindow alone has to release the grab, with no Stop clicked.
  window->DestroyWindow();
  EXPECT_EQ(Velum::Headless::KeyboardGrabHolder(), nullptr);
}

}  // namespace
}  // namespace OrvaneTest
