// MComboBox with its drop-down window and list, and CColorCombo, on the
// headless window system: the item operations, the box's states, where the
// drop-down opens, picking an item and every way the drop-down closes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lists_support.h"
#include "ui/controls/c_color_combo.h"
#include "ui/controls/c_combo_box_list.h"
#include "ui/controls/c_combo_box_wnd.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/controls/m_combo_box.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace ListsTest {
namespace {

using namespace Velum;

constexpr unsigned kCombo = 246;
// In a dialog placed at (100, 100) of the screen this box covers 120..320 by 120..158 of the
// screen. The drop-down placement expectations below are worked from those numbers.
const CRect kComboRect(20, 20, 220, 58);

// Joins the item texts with commas, so one comparison checks both content and order. An empty
// combo gives an empty string.
std::u16string Texts(const MComboBox& combo) {
  std::u16string all;
  for (int i = 0; i < combo.GetItemCount(); ++i) all += (i ? u"," : u"") + combo.GetItemText(i);
  return all;
}

// A dialog that may act on a pick while it is being told of it.
class PickOwner : public ListDialog {
 public:
  // Optional hook that tests set so that code runs in the middle of the pick notification. It
  // stays empty unless a test assigns it.
  std::function<void()> on_pick;

  // The base handler runs first, so the note is already recorded when the hook runs. The hook
  // fires only for click notes from kCombo, and the base's answer is passed back unchanged.
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    int answer = ListDialog::OnMessage(id, code, wParam, lParam);
    if (id == kCombo && code == kNotifyClick && on_pick) on_pick();
    return answer;
  }
};

// A combo box of `count` items ("item 0", ... with data 100 + i) on a shown
// dialog at (x, y) of the screen.
struct ComboFixture {
  FixtureProgram program;
  PickOwner dialog;
  MComboBox* combo = nullptr;

  // Builds the two pictures the combo uses, creates the dialog with its client origin at (x, y),
  // and creates the combo by class name through the paint manager. It then adds the items. Names
  // use one character, u'0' + i, so counts up to 10 give "item 0".."item 9".
  explicit ComboFixture(int count, int x = 100, int y = 100) {
    program.Strip("img_combobox.png", 50, 38, {0xFF202020, 0xFF404040, 0xFF606060, 0xFF808080});
    program.Strip("img_dropdown_bk.png", 40, 40, {0xFF102030});
    EXPECT_TRUE(dialog.Make(400, 300, x, y));
    // The cast yields null if the paint manager made something other than an MComboBox, which the
    // next check reports.
    combo = dynamic_cast<MComboBox*>(
        dialog.GetPaintManager().CreateControl(&dialog, u"MComboBox", kCombo, kComboRect, u"", 1, 1));
    EXPECT_NE(combo, nullptr);
    // SetImage answers 1 when the picture loads; it is split into 4 frames.
    EXPECT_EQ(combo->SetImage(u"img_combobox.png", 4), 1);
    combo->SetBackImage(u"img_dropdown_bk.png");
    for (int i = 0; i < count; ++i) combo->AddItem(u"item " + std::u16string(1, char16_t(u'0' + i)), 100 + i);
    EXPECT_TRUE(dialog.ShowAndPaint());
  }
  // Destroying the dialog also removes an open drop-down, as AComboThatGoesTakesItsDropDownWithIt
  // checks.
  ~ComboFixture() { dialog.DestroyWindow(); }

  // (100, 39) lies inside kComboRect, 20..220 by 20..58, at its vertical middle. A press and
  // release there opens the drop-down.
  void Open() { dialog.ClickAt(100, 39); }
};

// Null when no drop-down exists. With several, this returns only the first one found.
HWND DropDownWindow() { return FindWindow(u"VelumClient", CComboBoxWnd::kTitle); }

// FindWindowEx resumes after the previous hit, so every top-level window with this class and title
// is counted once. This is how the tests see a drop-down that was left behind.
int CountDropDowns() {
  int count = 0;
  for (HWND w = FindWindowEx(nullptr, nullptr, u"VelumClient", CComboBoxWnd::kTitle); w != nullptr;
       w = FindWindowEx(nullptr, w, u"VelumClient", CComboBoxWnd::kTitle)) {
    ++count;
  }
  return count;
}

// r starts zeroed, so a failed GetWindowRect gives an empty rectangle rather than garbage.
CRect WindowRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return CRect(r.left, r.top, r.right, r.bottom);
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TEST(ComboItems, InsertAndSelectWithinTheItems) {
  // No parent window: the item operations work on a bare combo.
  MComboBox combo(nullptr, 1, kComboRect);
  // Insertion needs an existing index to insert before. On an empty combo even index 0 fails.
  EXPECT_EQ(combo.InsertItem(0, u"x"), -1) << "no item 0 yet";
  EXPECT_EQ(combo.AddItem(u"a", 1), 0);
  EXPECT_EQ(combo.AddItem(u"c", 3), 1);
  // Inserting before "c" returns the new item's index, 1.
  EXPECT_EQ(combo.InsertItem(1, u"b", 2), 1);
  EXPECT_EQ(combo.InsertItem(3, u"x"), -1);
  EXPECT_EQ(combo.InsertItem(-2, u"x"), -1);
  EXPECT_EQ(Texts(combo), u"a,b,c");

  // index is passed to SetCurSel; expect is its answer; expect_sel and expect_title are the state
  // afterwards.
  struct Case {
    int index;
    int expect;
    int expect_sel;
    const char16_t* expect_title;
  };
  // The cases share one combo, so each starts from the previous case's selection. 1 selects "b". 3
  // and -2 are out of range: they answer 0 and leave "b" current. -1 clears the selection, answers
  // 1 and empties the title. 2 selects "c".
  const Case kCases[] = {{1, 1, 1, u"b"}, {3, 0, 1, u"b"}, {-2, 0, 1, u"b"}, {-1, 1, -1, u""}, {2, 1, 2, u"c"}};
  for (const Case& c : kCases) {
    EXPECT_EQ(combo.SetCurSel(c.index), c.expect) << c.index;
    EXPECT_EQ(combo.GetCurSel(), c.expect_sel) << c.index;
    EXPECT_EQ(combo.GetTitle(), c.expect_title) << c.index;
  }
}

TEST(ComboItems, DataLookupsAndTheTitleFollowTheCurrentItem) {
  MComboBox combo(nullptr, 1, kComboRect);
  combo.AddItem(u"English", 1033);
  combo.AddItem(u"Deutsch", 1031);
  // GetCurData answers 0 when nothing is current. FindData and SelectData report misses
  // differently: FindData answers -1, SelectData answers 0.
  EXPECT_EQ(combo.GetCurData(), 0) << "no current item";
  EXPECT_EQ(combo.FindData(1031), 1);
  EXPECT_EQ(combo.FindData(7), -1);
  EXPECT_EQ(combo.SelectData(7), 0);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.SelectData(1031), 1);
  EXPECT_EQ(combo.GetTitle(), u"Deutsch");
  EXPECT_EQ(combo.GetCurData(), 1031);
  EXPECT_EQ(combo.SetItemText(1, u"German"), 1);
  EXPECT_EQ(combo.GetTitle(), u"German") << "renaming the current item shows at once";
  EXPECT_EQ(combo.SetItemText(2, u"x"), 0);
  EXPECT_EQ(combo.SetItemData(1, 5), 1);
  EXPECT_EQ(combo.GetItemData(1), 5);
  EXPECT_EQ(combo.SetItemData(-1, 5), 0);
  EXPECT_EQ(combo.GetItemData(9), 0);

  // Inserting at 0 moves "German" from index 1 to 2, and the current index moves with it.
  combo.InsertItem(0, u"Français", 1036);
  EXPECT_EQ(combo.GetCurSel(), 2) << "the current item stays current";
  EXPECT_EQ(combo.DeleteItem(0), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  // Deleting the current item clears the selection and the title.
  EXPECT_EQ(combo.DeleteItem(1), 1);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(combo.GetTitle(), u"");
  // Only "English" is left, at index 0, so index 1 no longer exists.
  EXPECT_EQ(combo.DeleteItem(1), 0);
  // A current item is set first so the test shows that DelAllItems also resets the selection.
  combo.SetCurSel(0);
  combo.DelAllItems();
  EXPECT_EQ(combo.GetItemCount(), 0);
  EXPECT_EQ(combo.GetCurSel(), -1);
}

// ---------------------------------------------------------------------------
// Where the drop-down goes
// ---------------------------------------------------------------------------

TEST(ComboDropDown, ShowsAtMostFiveRowsBelowOrAboveTheBox) {
  const CRect box(120, 120, 320, 158);
  const CRect work(0, 0, 1920, 1080);
  struct Case {
    int count;
    CRect box;
    CRect expect;
  };
  // Below the box: left +4, right -6, top = box bottom + 2. The height is min(count, 5) * 30 + 12,
  // so 8 gives 162, 3 gives 102 and 0 gives 12. For the last two cases: 918 + 162 = 1080 fits the
  // work area exactly, but 919 + 162 = 1081 does not. The drop-down then ends at the box top and
  // takes the box's full width.
  const Case kCases[] = {
      {8, box, CRect(124, 160, 314, 160 + 162)},
      {5, box, CRect(124, 160, 314, 160 + 162)},
      {3, box, CRect(124, 160, 314, 160 + 102)},
      {0, box, CRect(124, 160, 314, 160 + 12)},
      // Ends exactly at the bottom of the work area: still below.
      {8, CRect(120, 880, 320, 916), CRect(124, 918, 314, 1080)},
      // One pixel further down: above, as wide as the box.
      {8, CRect(120, 881, 320, 917), CRect(120, 881 - 162, 320, 881)},
  };
  for (const Case& c : kCases) {
    // DropDownRect is static, so placement is checked without any window.
    EXPECT_EQ(MComboBox::DropDownRect(c.box, c.count, work), c.expect) << c.count << " items at " << c.box.top;
  }
}

TEST(ComboDropDown, AClickOpensALayeredComboWndBelowTheBox) {
  ComboFixture f(8);
  // Made current before opening, so the list shows it as marked.
  f.combo->SetCurSel(1);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  EXPECT_TRUE(f.combo->IsDropDownOpen());
  EXPECT_TRUE(IsWindowVisible(wnd));
  EXPECT_EQ(WindowRect(wnd), CRect(124, 160, 314, 160 + 162)) << "5 x 30 + 12 pixels high";
  LONG_PTR ex = GetWindowLongPtr(wnd, GWL_EXSTYLE);
  // The layered and tool-window extended styles are both required on the drop-down.
  EXPECT_NE(ex & WS_EX_LAYERED, 0);
  EXPECT_NE(ex & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(GetParent(wnd), f.dialog.GetSafeHwnd()) << "owned by the combo's window";

  CComboBoxList* list = f.combo->GetDropDown()->GetList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetControlID(), CComboBoxWnd::kListId);
  // These are the list's coordinates inside the 190 x 162 drop-down. They are inset 3 pixels at
  // the sides and 6 at top and bottom, which leaves 150 pixels, five rows of 30.
  EXPECT_EQ(list->GetRect(), CRect(3, 6, 190 - 3, 162 - 6));
  EXPECT_EQ(list->GetItemCount(), 8);
  EXPECT_EQ(list->GetItemText(7), u"item 7");
  EXPECT_EQ(list->GetCurSel(), 1) << "the current item is marked";
  // 8 rows of 30 need 240 pixels against the 150 shown.
  EXPECT_TRUE(list->GetVScrollBar()->IsVisible()) << "eight rows do not fit into five";
  // State 1 is the pointer-over state, as StatesFollowThePointerAndTheEnabledFlag shows.
  EXPECT_EQ(f.combo->GetState(), 1) << "released inside";
}

TEST(ComboDropDown, OpensUpwardsNearTheBottomOfTheWorkArea) {
  // A panel along the bottom of the screen takes 40 pixels of it.
  ASSERT_TRUE(Headless::SetScreen(RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}));
  {
    ComboFixture f(8, 100, 850);
    f.Open();
    HWND wnd = DropDownWindow();
    ASSERT_NE(wnd, nullptr);
    // The box is at 870..908 of the screen: below it the drop-down would end
    // at 1072, past the work area's 1040.
    EXPECT_EQ(WindowRect(wnd), CRect(120, 870 - 162, 320, 870));
  }
  // Here the work area is the whole screen, so the same box fits below: 910 + 162 = 1072 is within
  // 1080.
  ASSERT_TRUE(Headless::SetScreen(RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}));
  {
    ComboFixture f(8, 100, 850);
    f.Open();
    ASSERT_NE(DropDownWindow(), nullptr);
    EXPECT_EQ(WindowRect(DropDownWindow()), CRect(124, 910, 314, 1072)) << "the whole screen is work area";
  }
}

TEST(ComboDropDown, PickingARowSelectsItReportsAndCloses) {
  ComboFixture f(8);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  // Cleared so only notes caused by the pick are compared.
  f.dialog.notes.clear();
  // Row 2 of the list: 6 pixels of margin, then 30 per row.
  Headless::ClickAt(wnd, 50, 6 + 2 * 30 + 15);
  // Pumped so posted messages, including the drop-down's own destruction, run before the checks.
  Headless::PumpMessages();
  // The picked row's index arrives in the third field.
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kCombo, kNotifyClick, 2, 0}}));
  EXPECT_EQ(f.combo->GetCurSel(), 2);
  EXPECT_EQ(f.combo->GetTitle(), u"item 2");
  EXPECT_FALSE(f.combo->IsDropDownOpen());
  EXPECT_FALSE(IsWindow(wnd)) << "the drop-down closed itself";
  EXPECT_EQ(f.combo->GetDropDown(), nullptr) << "its destruction told the combo (code 22)";
}

// The owner hears of the pick once the drop-down is gone, so what it does
// then cannot pull the drop-down out from under the release (run these under
// the address sanitizer).
TEST(ComboDropDown, AnOwnerMayRunAModalLoopWhenAnItemIsPicked) {
  // The checks below run inside the click notification, so they see the state the owner sees.
  ComboFixture f(3);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  f.dialog.notes.clear();
  bool closed_before = false;
  UINT result = 0;
  f.dialog.on_pick = [&] {
    // Captures whether the drop-down window, the open flag and the combo's pointer to it were all
    // gone when the owner was told.
    closed_before = !IsWindow(wnd) && !f.combo->IsDropDownOpen() && f.combo->GetDropDown() == nullptr;
    // A message box: it takes the activation from whatever had it and runs
    // its own loop until its close, already posted, comes through.
    ListDialog box;
    ASSERT_TRUE(box.Make(200, 100, 150, 150));
    // The cancel is posted before the modal loop starts, so ShowModal returns on its own without
    // further input.
    box.DoCancel();
    result = box.ShowModal(SW_SHOW);
  };
  // 6 + 30 + 15 = 51 is the middle of row 1 of the list.
  Headless::ClickAt(wnd, 50, 6 + 30 + 15);
  Headless::PumpMessages();
  EXPECT_EQ(result, 2u) << "the box's loop ran to its end";
  EXPECT_TRUE(closed_before) << "the drop-down closed before the owner heard of the pick";
  // Only notes from the combo are compared.
  EXPECT_EQ(f.dialog.Of(kCombo), (std::vector<Note>{{kCombo, kNotifyClick, 1, 0}}));
  EXPECT_EQ(f.combo->GetCurSel(), 1);
  EXPECT_EQ(f.combo->GetTitle(), u"item 1");
  EXPECT_EQ(CountDropDowns(), 0);
}

TEST(ComboDropDown, AnOwnerMayRemoveTheComboWhenAnItemIsPicked) {
  ComboFixture f(3);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  f.dialog.notes.clear();
  f.dialog.on_pick = [&] {
    // Removing the control that is sending the notification. f.combo is cleared because the
    // control is gone.
    EXPECT_TRUE(f.dialog.GetPaintManager().RemoveControl(f.combo));
    f.combo = nullptr;
  };
  // 6 + 60 + 15 = 81 is the middle of row 2.
  Headless::ClickAt(wnd, 50, 6 + 2 * 30 + 15);
  Headless::PumpMessages();
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kCombo, kNotifyClick, 2, 0}}));
  EXPECT_EQ(f.dialog.GetPaintManager().GetControl(kCombo), nullptr);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(CountDropDowns(), 0);
  // The window goes on working without the combo.
  f.dialog.ClickAt(100, 39);
  EXPECT_EQ(CountDropDowns(), 0);
}

TEST(ComboDropDown, TheWheelScrollsTheRowsThatDoNotFit) {
  ComboFixture f(8);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  CComboBoxList* list = f.combo->GetDropDown()->GetList();
  // (50, 30) lies inside the list, 3..187 by 6..156, so the wheel reaches it.
  Headless::MouseMoveTo(wnd, 50, 30);
  Headless::MouseWheel(-120 * 4);
  Headless::PumpMessages();
  // The bar's position runs over the whole 240-pixel range.
  EXPECT_EQ(list->GetVScrollBar()->GetScrollCurrentPos(), 80) << "two line steps down a notch";
  int offset = list->GetScrollOffset();
  // Offset = (content 240 - shown 150) * position / range, so 90 * 80 / 240 = 30 pixels.
  EXPECT_EQ(offset, (240 - 150) * 80 / 240);
  // The top pixel row now shows row 1; the pick closes the drop-down (and
  // its list with it).
  Headless::ClickAt(wnd, 50, 6 + 5);
  Headless::PumpMessages();
  // The click at 11 is 5 pixels into the list. (5 + 30) / 30 = 1, so row 1 is picked.
  EXPECT_EQ(f.combo->GetCurSel(), (5 + offset) / 30);
  EXPECT_EQ(f.combo->GetCurSel(), 1);
}

TEST(ComboDropDown, LosingTheActivationClosesIt) {
  ComboFixture f(3);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  // Opening makes the drop-down the active window; this is a precondition for the test.
  ASSERT_EQ(GetActiveWindow(), wnd);
  SetActiveWindow(f.dialog.GetSafeHwnd());
  Headless::PumpMessages();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(f.combo->IsDropDownOpen());
  // Notes were not cleared after opening, so the open click sent none either.
  EXPECT_TRUE(f.dialog.notes.empty()) << "nothing was picked";
  // Closing without a pick leaves the selection unchanged at -1.
  EXPECT_EQ(f.combo->GetCurSel(), -1);
}

TEST(ComboDropDown, HidingItClosesIt) {
  ComboFixture f(3);
  f.Open();
  HWND wnd = DropDownWindow();
  ASSERT_NE(wnd, nullptr);
  // The drop-down is hidden from outside rather than through the combo.
  ShowWindow(wnd, SW_HIDE);
  Headless::PumpMessages();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(f.combo->IsDropDownOpen()) << "the box does not stay in its open look";
}

TEST(ComboDropDown, OpeningAgainReplacesTheOpenOne) {
  ComboFixture f(3);
  // OpenDropDown answers true both times, even while one is already open.
  ASSERT_TRUE(f.combo->OpenDropDown());
  HWND first = DropDownWindow();
  ASSERT_TRUE(f.combo->OpenDropDown());
  // Pumped so that any posted destruction of the first window has run before the counts.
  Headless::PumpMessages();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(CountDropDowns(), 1);
  EXPECT_TRUE(f.combo->IsDropDownOpen());
}

TEST(ComboDropDown, AComboThatGoesTakesItsDropDownWithIt) {
  // Held by pointer so the fixture can be destroyed in the middle of the test. reset runs
  // ~ComboFixture, which destroys the dialog.
  auto f = std::make_unique<ComboFixture>(3);
  f->Open();
  ASSERT_NE(DropDownWindow(), nullptr);
  f.reset();
  Headless::PumpMessages();
  EXPECT_EQ(DropDownWindow(), nullptr);
}

// ---------------------------------------------------------------------------
// The box
// ---------------------------------------------------------------------------

TEST(ComboBox, StatesFollowThePointerAndTheEnabledFlag) {
  ComboFixture f(2);
  f.dialog.MoveTo(100, 39);
  // 1 with the pointer over the box, 2 while pressed, 0 when released outside, 3 while disabled.
  EXPECT_EQ(f.combo->GetState(), 1);
  f.dialog.PressAt(100, 39);
  EXPECT_EQ(f.combo->GetState(), 2);
  f.dialog.MoveTo(300, 200);
  f.dialog.Release();
  EXPECT_EQ(f.combo->GetState(), 0) << "released outside";
  EXPECT_EQ(DropDownWindow(), nullptr) << "only a release inside opens";
  f.combo->SetEnabled(0);
  // Disabling takes state 3 at once, whatever the pointer is doing.
  EXPECT_EQ(f.combo->GetState(), 3);
  f.dialog.ClickAt(100, 39);
  EXPECT_EQ(DropDownWindow(), nullptr);
  f.combo->SetEnabled(1);
  // Enabling again returns the box to state 0.
  EXPECT_EQ(f.combo->GetState(), 0);
}

TEST(ComboBox, TheTextRectangleDefaultsInsideTheFrame) {
  MComboBox combo(nullptr, 1, kComboRect);
  // Default is 6 pixels in from the left, top and bottom of the 200 x 38 box, and 30 in from the
  // right: 200 - 30 = 170 and 38 - 6 = 32.
  EXPECT_EQ(combo.GetTextRect(), CRect(6, 6, 170, 32));
  combo.SetTextRect(CRect(10, 0, 100, 38));
  EXPECT_EQ(combo.GetTextRect(), CRect(10, 0, 100, 38));
  // ResetTextRect restores the computed default, not the last value set.
  combo.ResetTextRect();
  EXPECT_EQ(combo.GetTextRect(), CRect(6, 6, 170, 32));
}

TEST(ColorCombo, BehavesAsAPushButtonAndShowsTheOpenLook) {
  ListDialog d;
  ASSERT_TRUE(d.Make(300, 200));
  auto* box = d.Add(std::make_unique<CColorCombo>(&d, 40, CRect(20, 20, 120, 58)));
  ASSERT_TRUE(d.ShowAndPaint());
  d.PressAt(50, 39);
  EXPECT_EQ(d.notes, (std::vector<Note>{{40, kNotifyPress, 0, 0}}));
  // Frame 2 is shown while pressed, and frame 1 after a release with the pointer still over the
  // box.
  EXPECT_EQ(box->GetShownFrame(), 2);
  d.Release();
  EXPECT_EQ(d.notes.back(), (Note{40, kNotifyClick, 0, 0}));
  EXPECT_EQ(box->GetShownFrame(), 1);
  box->SetIsOpen(true);
  // The open flag forces frame 2 regardless of the pointer.
  EXPECT_EQ(box->GetShownFrame(), 2) << "open while its picker is up";
  box->SetIsOpen(false);
  d.PressAt(50, 39);
  d.MoveTo(250, 150);
  d.Release();
  // The last note is still the press from this sequence.
  EXPECT_EQ(d.notes.back().code, kNotifyPress) << "no click after a release outside";
  box->SetAreaColor(0xFF00FF00);
  // Waits for the repaint that the colour change causes before sampling.
  ASSERT_TRUE(d.WaitForPaint());
  // (60, 39) is inside the box's 20..120 by 20..58, away from its edges.
  EXPECT_TRUE(Near(Pixel(d.GetSafeHwnd(), 60, 39), 0xFF00FF00)) << "the colour fills the box";
  d.DestroyWindow();
}

}  // namespace
}  // namespace ListsTest
