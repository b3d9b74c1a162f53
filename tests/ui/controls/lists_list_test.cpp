// DListBox and MListBox on the headless window system: the row operations
// and their bounds, the mouse, scrolling, in-place renaming with the native
// edit window, dragging a row out, and rows added from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "lists_support.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_list_box.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace ListsTest {
namespace {

using namespace Velum;

// The id the list is created with. Every expected note names it.
constexpr unsigned kList = 66;
// The list lies at (20, 20) - (220, 180) of the dialog: five rows of 32.
const CRect kListRect(20, 20, 220, 180);

// With rows of 32, RowY(1) = 20 + 32 + 16 = 68, the middle of the second row. RowY(4) = 164 is
// still inside the list but below three rows.
int RowY(int row) { return kListRect.top + row * DListBox::kRowHeight + DListBox::kRowHeight / 2; }

// A list in a panel of a shown dialog, like the program's lists.
struct ListFixture {
  ListDialog dialog;
  DListBox* list = nullptr;

  // The list is created by class name inside panel 1000. The rows get data 10, 11, 12 … in order.
  explicit ListFixture(std::initializer_list<const char16_t*> rows = {}) {
    EXPECT_TRUE(dialog.Make(400, 300));
    MPanel* panel = dialog.AddPanel(1000, CRect(10, 10, 310, 250));
    list = dynamic_cast<DListBox*>(panel->CreateControl(u"DListBox", kList, kListRect, u""));
    EXPECT_NE(list, nullptr);
    long data = 10;
    // The -1 in the third argument is passed to AddString as-is for each row.
    for (const char16_t* row : rows) list->AddString(row, data++, -1);
    EXPECT_TRUE(dialog.ShowAndPaint());
  }
  ~ListFixture() { dialog.DestroyWindow(); }
};

// Comma-joined row texts, so order and content are compared at once. An empty list gives an empty
// string.
std::u16string Texts(const CListBoxBase& list) {
  std::u16string all;
  for (int i = 0; i < list.GetItemCount(); ++i) all += (i ? u"," : u"") + list.GetItemText(i);
  return all;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

TEST(ListRows, InsertStringTakesOnlyExistingPlacesAndAnswersTheLastRow) {
  struct Case {
    const char* name;
    int rows_before;
    int index;
    int expect;
    const char16_t* expect_texts;
  };
  // InsertString accepts an existing index or -1 for append. Its answer is the index of the last
  // row after the call, not the new row's place: inserting before row 0 of three answers 3. Index
  // 3 with three rows fails even though it would be the end.
  const Case kCases[] = {
      {"into an empty list only -1 works", 0, 0, -1, u""},
      {"append to an empty list", 0, -1, 0, u"new"},
      {"before the first of three", 3, 0, 3, u"new,a,b,c"},
      {"before the last of three", 3, 2, 3, u"a,b,new,c"},
      {"append to three", 3, -1, 3, u"a,b,c,new"},
      {"past the last row", 3, 3, -1, u"a,b,c"},
      {"below -1", 3, -2, -1, u"a,b,c"},
  };
  for (const Case& c : kCases) {
    // A fresh list per case, so the cases do not affect each other.
    DListBox list(nullptr, 1, CRect(0, 0, 100, 100), 1);
    const char16_t* names[] = {u"a", u"b", u"c"};
    for (int i = 0; i < c.rows_before; ++i) list.AddString(names[i]);
    EXPECT_EQ(list.InsertString(c.index, u"new"), c.expect) << c.name;
    EXPECT_EQ(Texts(list), c.expect_texts) << c.name;
  }
}

TEST(ListRows, SetCurSelAnswersZeroOutsideTheRowsAndKeepsTheSelection) {
  struct Case {
    int index;
    int expect;
    int expect_sel;
  };
  // Each case starts with row 1 selected. Out-of-range indexes 5, 3 and -2 answer 0 and keep row
  // 1. -1 clears the selection and answers 1.
  const Case kCases[] = {{5, 0, 1}, {3, 0, 1}, {-2, 0, 1}, {-1, 1, -1}, {2, 1, 2}, {0, 1, 0}};
  for (const Case& c : kCases) {
    DListBox list(nullptr, 1, CRect(0, 0, 100, 100), 1);
    for (const char16_t* t : {u"a", u"b", u"c"}) list.AddString(t);
    ASSERT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.SetCurSel(c.index), c.expect) << c.index;
    EXPECT_EQ(list.GetCurSel(), c.expect_sel) << c.index;
  }
}

TEST(ListRows, LookupsDataAndBadIndexes) {
  MListBox list(nullptr, 1, CRect(0, 0, 100, 100), 1);
  list.AddString(u"alpha", 7L, -1);
  list.AddString(u"beta", 0L, 3);
  list.AddString(u"Alpha", 9L, -1);
  // Only the third row matches exactly. The first differs in case and "alph" is only a prefix.
  EXPECT_EQ(list.FindString(u"Alpha"), 2) << "exact, case-sensitive";
  EXPECT_EQ(list.FindString(u"alph"), -1);
  EXPECT_EQ(list.FindItemData(9), 2);
  EXPECT_EQ(list.FindItemData(5), -1);
  // GetCurData answers 0 both with no selection and for "beta", whose data is 0. Only GetCurSel
  // tells these apart.
  EXPECT_EQ(list.GetCurData(), 0) << "nothing selected";
  // SetCurData answers the index of the row it selected, here 0. A miss answers -1.
  EXPECT_EQ(list.SetCurData(7), 0);
  EXPECT_EQ(list.GetCurData(), 7);
  EXPECT_EQ(list.SetCurData(0), 1) << "0 is a valid data value";
  EXPECT_EQ(list.GetCurData(), 0);
  EXPECT_EQ(list.SetCurData(42), -1);
  EXPECT_EQ(list.GetCurSel(), 1) << "a miss keeps the selection";

  EXPECT_EQ(list.SetItemData(3, 1), 0);
  EXPECT_EQ(list.GetItemData(-1), 0);
  EXPECT_EQ(list.SetItemData(1, 5), 1);
  EXPECT_EQ(list.GetItemData(1), 5);
  EXPECT_EQ(list.ModifyItemString(3, u"x"), 0);
  EXPECT_EQ(list.ModifyItemString(0, u"first"), 1);
  EXPECT_EQ(list.GetItemText(0), u"first");
  EXPECT_EQ(list.GetItemText(7), u"");
  // Even row 0, which exists, answers a null rectangle for this list.
  EXPECT_TRUE(list.GetItemRect(0).IsRectNull());

  // "first,beta,Alpha" becomes "Alpha,beta,first".
  list.SwapItem(0, 2);
  EXPECT_EQ(Texts(list), u"Alpha,beta,first");
  // A self-swap, an index past the end and a negative index all leave the order unchanged.
  for (auto [a, b] : {std::pair{0, 0}, {0, 3}, {-1, 1}}) {
    list.SwapItem(a, b);
    EXPECT_EQ(Texts(list), u"Alpha,beta,first") << a << "," << b;
  }

  list.SetCurSel(2);
  EXPECT_EQ(list.DeleteItem(3), 0);
  EXPECT_EQ(list.DeleteItem(0), 1);
  EXPECT_EQ(Texts(list), u"beta,first");
  // The selected row, now at index 1, still exists; the selection is cleared anyway.
  EXPECT_EQ(list.GetCurSel(), -1) << "a deletion clears the selection";
  EXPECT_EQ(list.DeleteAllItems(), 1);
  EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(ListRows, AnInsertionBeforeTheSelectionKeepsTheSameRowSelected) {
  DListBox list(nullptr, 1, CRect(0, 0, 100, 100), 1);
  for (const char16_t* t : {u"a", u"b", u"c"}) list.AddString(t);
  list.SetCurSel(1);
  // The selection moves from 1 to 2, so it stays on "b".
  list.InsertString(0, u"new");
  EXPECT_EQ(list.GetItemText(list.GetCurSel()), u"b");
}

// ---------------------------------------------------------------------------
// Mouse
// ---------------------------------------------------------------------------

TEST(ListMouse, PressAndReleaseOnARowSendOneThenTwo) {
  ListFixture f({u"a", u"b", u"c"});
  f.dialog.MoveTo(100, RowY(1));
  EXPECT_EQ(f.list->GetHoverItem(), 1);
  f.dialog.ClickAt(100, RowY(1));
  // The press and the click each carry the row in the third field.
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kList, kNotifyPress, 1, 0}, {kList, kNotifyClick, 1, 0}}));
  EXPECT_EQ(f.list->GetCurSel(), 1);
  f.dialog.MoveTo(300, 280);
  EXPECT_EQ(f.list->GetHoverItem(), -1) << "outside the list";
}

TEST(ListMouse, RightClicksSelectTheHoverRowOrNothing) {
  ListFixture f({u"a", u"b", u"c"});
  f.list->SetCurSel(0);
  f.dialog.RightClickAt(100, RowY(2));
  EXPECT_EQ(f.dialog.With(kNotifyRightClick), (std::vector<Note>{{kList, kNotifyRightClick, 2, 0}}));
  EXPECT_EQ(f.list->GetCurSel(), 2);
  f.dialog.notes.clear();
  // No row is under the pointer here.
  f.dialog.RightClickAt(100, RowY(4)) /* below the three rows */;
  EXPECT_EQ(f.dialog.With(kNotifyRightClick),
            (std::vector<Note>{{kList, kNotifyRightClick, static_cast<unsigned>(-1), 0}}));
  EXPECT_EQ(f.list->GetCurSel(), -1);
}

TEST(ListMouse, NothingHappensWhileDisabledOrEmpty) {
  ListFixture f({u"a"});
  f.list->SetEnabled(0);
  f.dialog.ClickAt(100, RowY(0));
  f.dialog.RightClickAt(100, RowY(0));
  EXPECT_TRUE(f.dialog.notes.empty());
  EXPECT_EQ(f.list->GetCurSel(), -1);
  f.list->SetEnabled(1);
  f.list->DeleteAllItems();
  // With no rows, a right click sends nothing at all, unlike the -1 note when rows exist.
  f.dialog.RightClickAt(100, RowY(0));
  EXPECT_TRUE(f.dialog.notes.empty());
}

TEST(ListMouse, DoubleClickOnAPlainListSendsThree) {
  ListDialog d;
  ASSERT_TRUE(d.Make(400, 300));
  auto* list = dynamic_cast<MListBox*>(d.GetPaintManager().CreateControl(&d, u"MListBox", 5, kListRect, u"", 1, 1));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemHeight(), MListBox::kRowHeight);
  list->AddString(u"a");
  list->AddString(u"b");
  ASSERT_TRUE(d.ShowAndPaint());
  // MListBox's own row height is used here, not DListBox's. The y lies 10 pixels into row 1.
  int y = kListRect.top + MListBox::kRowHeight + 10;
  d.ClickAt(100, y);
  d.ClickAt(100, y);
  // Only one double-click note is sent across the two clicks, and it names row 1.
  EXPECT_EQ(d.With(kNotifyDblClick), (std::vector<Note>{{5, kNotifyDblClick, 1, 0}}));
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------

TEST(ListScroll, RowsBeyondTheHeightShowTheBarAndTheNewestRow) {
  ListFixture f({u"0", u"1", u"2", u"3"});
  CScrollVertical* bar = f.list->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  // 4 x 32 = 128 pixels fit the list's 160.
  EXPECT_FALSE(bar->IsVisible()) << "four rows fit into 160 pixels";
  // An answer of 0 means the list did not take the wheel.
  EXPECT_EQ(f.list->OnControlScroll(1, 1, CPoint(100, RowY(0))), 0) << "the wheel is not taken while they fit";
  for (const char16_t* t : {u"4", u"5", u"6", u"7", u"8", u"9"}) f.list->AddString(t);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(bar->GetScrollMaxRange(), 10 * 32);
  // The range is 10 x 32 = 320. The newest row stays in view, so the offset is 320 - 160 = 160.
  EXPECT_EQ(f.list->GetScrollOffset(), 10 * 32 - 160) << "scrolled to the end";
  // Waits for a paint before asking for the first and last visible rows.
  ASSERT_TRUE(f.dialog.WaitForPaint());
  // 160 / 32 = 5, so rows 5..9 are shown.
  EXPECT_EQ(f.list->GetFirstVisible(), 5);
  EXPECT_EQ(f.list->GetLastVisible(), 9);
  f.dialog.ClickAt(100, RowY(0));
  EXPECT_EQ(f.list->GetCurSel(), 5) << "the top row is the sixth";

  // A notch away from the user: 10 line steps of 10 pixels up.
  Headless::MouseMoveTo(f.dialog.GetSafeHwnd(), 100, RowY(2));
  Headless::MouseWheel(120);
  Headless::PumpMessages();
  // The position runs over 0..320 and stood at 320 at the end. One notch up moves it by 100.
  EXPECT_EQ(bar->GetScrollCurrentPos(), 320 - 100);
  // Three notches down would move it by 300 to 520, past the range.
  Headless::MouseWheel(-120 * 3);
  Headless::PumpMessages();
  EXPECT_EQ(bar->GetScrollCurrentPos(), 320) << "clamped to the range";

  f.list->DeleteItem(9);
  f.list->DeleteItem(8);
  f.list->DeleteItem(7);
  f.list->DeleteItem(6);
  f.list->DeleteItem(5);
  // 5 x 32 = 160 fits exactly, so the bar is hidden and the offset returns to 0.
  EXPECT_FALSE(bar->IsVisible()) << "five rows fit again";
  EXPECT_EQ(f.list->GetScrollOffset(), 0);
}

// ---------------------------------------------------------------------------
// In-place editing
// ---------------------------------------------------------------------------

void StartRename(ListFixture& f, int row) {
  // Editing must be enabled and a row selected before ShowEdit opens the editor; see
  // OpensOnlyWithEditingOnASelectionAndAnEnabledList.
  f.list->EnableShowEdit(1);
  f.list->SetCurSel(row);
  f.list->ShowEdit();
  ASSERT_NE(f.list->GetEditor(), nullptr);
  ASSERT_TRUE(f.list->GetEditor()->IsEditorVisible());
  // Pumped so the editor window's focus and caret are in place before the test types.
  Headless::PumpMessages();
}

TEST(ListEdit, PressingAnotherRowReportsItThenStoresTheTypedName) {
  ListFixture f({u"Profile 1", u"Profile 2", u"Profile 3"});
  StartRename(f, 0);
  CEditWindow* editor = f.list->GetEditor();
  EXPECT_EQ(GetClassName(editor->GetSafeHwnd()), u"FSEditWindow");
  EXPECT_EQ(editor->GetText(), u"Profile 1");
  EXPECT_TRUE(editor->HasFocus());
  int start = 0, end = 0;
  editor->GetSel(&start, &end);
  // 9 is the length of "Profile 1".
  EXPECT_EQ(start, 9) << "the caret after the text";
  EXPECT_EQ(end, 9);
  EXPECT_EQ(f.list->GetEditItem(), 0);

  // Backspace removes the "1" before the caret, then "Work" is typed in its place.
  Headless::KeyPress(VK_BACK);
  Headless::TypeText(u"Work");
  Headless::PumpMessages();
  EXPECT_EQ(f.list->GetEditText(), u"Profile Work");
  EXPECT_EQ(f.list->GetItemText(0), u"Profile 1") << "the row keeps its text while editing";

  f.dialog.notes.clear();
  f.dialog.ClickAt(100, RowY(2));
  ASSERT_GE(f.dialog.notes.size(), 2u);
  // The press on row 2 is reported before the edit closes.
  EXPECT_EQ(f.dialog.notes[0], (Note{kList, kNotifyPress, 2, 0}));
  // The edited row arrives in the last field: 0 here, 1 in
  // EnterStoresAChangeAndAnUnchangedTextSendsNothing, which renames row 1.
  EXPECT_EQ(f.dialog.notes[1], (Note{kList, kNotifyEditClosed, 0, 0}));
  EXPECT_EQ(f.list->GetItemText(0), u"Profile Work");
  EXPECT_FALSE(editor->IsEditorVisible());
  EXPECT_EQ(f.list->GetEditItem(), -1);
  EXPECT_EQ(f.dialog.With(kNotifyEditClosed).size(), 1u);
}

TEST(ListEdit, PressingTheEditedRowKeepsTheEditorOpen) {
  ListFixture f({u"a", u"b"});
  StartRename(f, 1);
  // Beside the editor window (which takes presses on itself).
  f.dialog.ClickAt(30, RowY(1));
  EXPECT_EQ(f.dialog.With(kNotifyPress), (std::vector<Note>{{kList, kNotifyPress, 1, 0}}));
  EXPECT_TRUE(f.list->GetEditor()->IsEditorVisible());
  EXPECT_TRUE(f.dialog.With(kNotifyEditClosed).empty());
}

TEST(ListEdit, EnterStoresAChangeAndAnUnchangedTextSendsNothing) {
  ListFixture f({u"a", u"b"});
  StartRename(f, 1);
  Headless::KeyPress(VK_RETURN);
  Headless::PumpMessages();
  EXPECT_FALSE(f.list->GetEditor()->IsEditorVisible());
  // Enter closes the editor even when nothing changed, but sends a note only for a change.
  EXPECT_TRUE(f.dialog.With(kNotifyEditClosed).empty()) << "same text";

  StartRename(f, 1);
  // Typed at the caret after "b", giving "b2".
  Headless::TypeText(u"2");
  Headless::KeyPress(VK_RETURN);
  Headless::PumpMessages();
  EXPECT_EQ(f.list->GetItemText(1), u"b2");
  EXPECT_EQ(f.dialog.With(kNotifyEditClosed), (std::vector<Note>{{kList, kNotifyEditClosed, 0, 1}}));
}

// A control elsewhere in the window that takes presses.
class Target : public MControl {
 public:
  using MControl::MControl;
  void DrawControl(cairo_t*, const CRect&) override {}
  int OnControlLButtonDown(unsigned, CPoint) override { return 1; }
};

TEST(ListEdit, APressElsewhereInTheWindowClosesAndStores) {
  ListFixture f({u"a", u"b"});
  f.dialog.Add(std::make_unique<Target>(&f.dialog, 9, CRect(330, 20, 390, 80)));
  StartRename(f, 0);
  Headless::TypeText(u"x");
  // (350, 40) is inside Target's 330..390 by 20..80.
  f.dialog.ClickAt(350, 40);
  EXPECT_EQ(f.list->GetItemText(0), u"ax");
  EXPECT_EQ(f.dialog.With(kNotifyEditClosed), (std::vector<Note>{{kList, kNotifyEditClosed, 0, 0}}));
}

TEST(ListEdit, OpensOnlyWithEditingOnASelectionAndAnEnabledList) {
  ListFixture f({u"a"});
  f.list->SetCurSel(0);
  f.list->ShowEdit();
  // Only the selected row can be edited, and each check below removes one of the three conditions.
  EXPECT_EQ(f.list->GetEditor(), nullptr) << "editing is off";
  f.list->EnableShowEdit(1);
  f.list->SetCurSel(-1);
  f.list->ShowEdit();
  EXPECT_EQ(f.list->GetEditor(), nullptr) << "no selection";
  f.list->SetCurSel(0);
  f.list->SetEnabled(0);
  f.list->ShowEdit();
  EXPECT_EQ(f.list->GetEditor(), nullptr) << "disabled";
}

TEST(ListEdit, TheEditorLiesOverTheRowsTextByFontSize) {
  struct Case {
    int size;
    int height;
    int raise;
  };
  // Each font size gives an editor height and an upward shift. For size 14 on row 1: row top 52 +
  // (32 - 20) / 2 - 1 = 57.
  const Case kCases[] = {{8, 12, 0}, {12, 18, 0}, {14, 20, 1}, {16, 24, 1}, {20, 26, 0}};
  for (const Case& c : kCases) {
    // A fresh list per case. GetEditRect needs no window.
    DListBox list(nullptr, 1, kListRect, 1);
    list.AddString(u"a");
    list.AddString(u"b");
    list.SetFontWidth(c.size);
    CRect r = list.GetEditRect(1);
    int row_top = kListRect.top + 32;
    EXPECT_EQ(r.Height(), c.height) << c.size;
    EXPECT_EQ(r.top, row_top + (32 - c.height) / 2 - c.raise) << c.size;
    EXPECT_EQ(r.left, kListRect.left + 50) << c.size;
    EXPECT_EQ(r.right, kListRect.right - 10) << c.size;
  }
}

TEST(ListEdit, DeletingRowsDropsTheEditorWithoutStoring) {
  ListFixture f({u"a", u"b"});
  StartRename(f, 1);
  Headless::TypeText(u"zzz");
  // Deleting row 0 moves "b" to row 0. The editor is dropped and "zzz" is not stored.
  f.list->DeleteItem(0);
  EXPECT_FALSE(f.list->GetEditor()->IsEditorVisible());
  EXPECT_EQ(f.list->GetItemText(0), u"b");
  EXPECT_TRUE(f.dialog.With(kNotifyEditClosed).empty());
}

// ---------------------------------------------------------------------------
// Dragging and threads
// ---------------------------------------------------------------------------

TEST(ListDrag, TheDropPictureIsTheRowUpToItsText) {
  ListFixture f({u"a", u"a rather long profile name that is wider than the limit of the picture"});
  // GetDropBitmap pictures the row under the pointer, so the pointer is moved first.
  f.dialog.MoveTo(100, RowY(0));
  std::unique_ptr<Bitmap> shortest = f.list->GetDropBitmap();
  ASSERT_NE(shortest, nullptr);
  EXPECT_EQ(shortest->Height(), 32);
  // The picture runs 50 pixels in, past the text, plus 10. Short text keeps it under 80 pixels
  // wide.
  EXPECT_GT(shortest->Width(), 50 + 10);
  EXPECT_LT(shortest->Width(), 50 + 10 + 20);
  EXPECT_EQ(f.list->GetCurSel(), 0) << "the dragged row becomes selected";
  f.dialog.MoveTo(100, RowY(1));
  std::unique_ptr<Bitmap> longest = f.list->GetDropBitmap();
  ASSERT_NE(longest, nullptr);
  // 220 - 20 = 200, the list's width.
  EXPECT_EQ(longest->Width(), 200) << "at most the list's width (less than 300 here)";
  f.dialog.MoveTo(100, RowY(3));
  EXPECT_EQ(f.list->GetDropBitmap(), nullptr) << "no row under the pointer";
}

TEST(ListThreads, RowsAddedFromAnotherThreadWhileTheWindowPaints) {
  ListFixture f;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 300; ++i) {
      // Row i / 2 always exists because at least i + 1 rows exist by then.
      f.list->AddString(u"row");
      f.list->ModifyItemString(i / 2, u"changed");
    }
    done = true;
  });
  // The window thread keeps pumping, and painting, while the writer runs, for at most 5000 ms.
  ASSERT_TRUE(Headless::PumpUntil([&] { return done.load(); }, 5000));
  writer.join();
  EXPECT_EQ(f.list->GetItemCount(), 300);
  // The last visible row is waited for, up to 2000 ms, rather than read at once.
  EXPECT_TRUE(Headless::PumpUntil([&] { return f.list->GetLastVisible() == 299; }, 2000))
      << "the window thread's paint scrolls to the newest row";
  EXPECT_TRUE(f.list->GetVScrollBar()->IsVisible());
}

}  // namespace
}  // namespace ListsTest
