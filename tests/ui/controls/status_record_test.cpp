// The macro record list on the headless window system: its scrolling
// arithmetic, rows, presses, the delay editor, the wheel and its picture.
#include <gtest/gtest.h>

#include <memory>

#include "status_support.h"
#include "ui/controls/c_record_list.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace StatusTest {
namespace {

using namespace Velum;

// Compute takes the row count, the 41-pixel row height, the 200-pixel view, the scroll position
// and its range. The cases agree with offset = position × (rows × 41 − 200) / range, or 0 for an
// empty range: 205 × 210 / 410 = 105. First is 105 / 41 = 2 and the cache offset is the rest, 105
// − 82 = 23. Last is the row holding offset + 200, 305 / 41 → 7, so the cache holds rows 2..7, 6 ×
// 41 = 246 pixels. Short lists keep a 200-pixel cache.
TEST(RecordListView, VisibleRangeAndCacheOffset) {
  struct Case {
    int rows, position, range;
    RecordListView expected;  // offset, first, last, cache height, cache offset
  } cases[] = {
      {0, 0, 0, {0, 0, 0, 200, 0}},
      // Fewer rows than fit, scrolled "to the end": the offset is negative and clamps away.
      {3, 123, 123, {-77, 0, 2, 200, 0}},
      {10, 0, 410, {0, 0, 4, 205, 0}},
      {10, 205, 410, {105, 2, 7, 246, 23}},
      {10, 410, 410, {210, 5, 9, 205, 5}},
  };
  for (const Case& c : cases) {
    RecordListView v = RecordListView::Compute(c.rows, 41, 200, c.position, c.range);
    // The trace names the row count, position and range of a failing case.
    SCOPED_TRACE(testing::Message() << c.rows << " rows at " << c.position << " of " << c.range);
    EXPECT_EQ(v.offset, c.expected.offset);
    EXPECT_EQ(v.first, c.expected.first);
    EXPECT_EQ(v.last, c.expected.last);
    EXPECT_EQ(v.cache_height, c.expected.cache_height);
    EXPECT_EQ(v.cache_offset, c.expected.cache_offset);
  }
}

TEST(RecordListRows, EmptyListBoundsAndSwaps) {
  // The list is made with no owner and is used only for its row bookkeeping.
  CRecordList list(nullptr, 242, CRect(0, 0, 500, 200));
  EXPECT_FALSE(list.UpdateDelayTime(100)) << "no row to take the delay";
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.GetRecordItems().empty());
  EXPECT_EQ(list.GetItemHeight(), 41);
  // SetImageList accepts null and answers 1.
  EXPECT_EQ(list.SetImageList(nullptr), 1);

  // AddString returns the index of the new row.
  EXPECT_EQ(list.AddString(u"A", 2, 4, 0), 0);
  EXPECT_EQ(list.AddString(u"B", 3, 5, 0), 1);
  EXPECT_EQ(list.AddString(u"C", 2, 6, 0), 2);
  // UpdateDelayTime writes the last row, C, and leaves row 0 alone.
  EXPECT_TRUE(list.UpdateDelayTime(120));
  EXPECT_EQ(list.GetRecordItems()[2]->delay, 120);
  EXPECT_EQ(list.GetRecordItems()[0]->delay, 0);

  // Each step is SetCurSel(row), its answer and the selection afterwards. The out-of-range rows −2
  // and 3 answer 0 and leave the selection as it was, −1 and then 1. A row of −1 is accepted and
  // clears the selection.
  struct Sel {
    int row, answer, selection;
  } sels[] = {{-2, 0, -1}, {1, 1, 1}, {3, 0, 1}, {-1, 1, -1}, {2, 1, 2}, {0, 1, 0}};
  for (const Sel& s : sels) {
    EXPECT_EQ(list.SetCurSel(s.row), s.answer) << "row " << s.row;
    EXPECT_EQ(list.GetCurSel(), s.selection) << "row " << s.row;
  }

  // Joins the row texts in list order, so the whole order can be compared as one string.
  auto order = [&] {
    std::u16string texts;
    for (RecordItem* item : list.GetRecordItems()) texts += item->text;
    return texts;
  };
  // A swap with an index out of range, or of a row with itself, is ignored, and the order stays
  // ABC.
  for (auto [a, b] : {std::pair{0, 3}, {-1, 1}, {1, 1}, {5, 0}, {2, -3}}) {
    list.SwapItem(a, b);
    EXPECT_EQ(order(), u"ABC") << a << ", " << b;
  }
  // A real swap exchanges whole items, key code included: C's key code 6 is now in row 0.
  list.SwapItem(0, 2);
  EXPECT_EQ(order(), u"CBA");
  EXPECT_EQ(list.GetRecordItems()[0]->key_code, 6);

  // Deleting an index out of range answers 0. Deleting an existing row also clears the selection,
  // which was on row 0.
  EXPECT_EQ(list.DeleteItem(3), 0);
  EXPECT_EQ(list.DeleteItem(-1), 0);
  EXPECT_EQ(list.DeleteItem(1), 1);
  EXPECT_EQ(order(), u"CA");
  EXPECT_EQ(list.GetCurSel(), -1);
  // With no rows left, the first visible row is −1.
  EXPECT_EQ(list.DeleteAllItems(), 1);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetFirstVisible(), -1);
}

// A list of 500 x 200 at (30, 30) inside a panel of the dialog.
class RecordList : public ::testing::Test {
 protected:
  // These are the list's position in dialog client coordinates. The panel around it starts at (20,
  // 20).
  static constexpr int kLeft = 30, kTop = 30;

  void SetUp() override {
    ASSERT_TRUE(d_.Make(600, 400));
    // CreateControl refuses this class, so the list is made through AddInPanel instead.
    EXPECT_EQ(d_.CreateControl(u"CRecordList", 242, CRect(0, 0, 10, 10), u""), nullptr)
        << "a panel-level class only";
    list_ = static_cast<CRecordList*>(
        d_.AddInPanel(u"CRecordList", 242, CRect(20, 20, 560, 320), CRect(kLeft, kTop, kLeft + 500, kTop + 200)));
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(d_.ShowAndPaint());
  }
  void TearDown() override { d_.DestroyWindow(); }

  void Add(int rows, int delay = 0) {
    // Adds rows named after their index, each with action 2 and key code 4, then repaints so the
    // view and the scroll bar follow the new rows.
    for (int i = 0; i < rows; ++i) list_->AddString(u"Key " + ToU16(list_->GetItemCount()), 2, 4, delay);
    Paint();
  }
  void Paint() { d_.GetPaintManager().RenderFrame(d_.GetClientRect()); }
  // The client point inside row `row` of the view, in a column.
  CPoint At(int row, int column_x) const {
    RecordListView v = list_->GetView();
    // The view's first row starts cache_offset pixels above the list's top, so row r's top is kTop
    // + (r − first) × 41 − cache_offset. Adding 20 aims near the middle of the 41-pixel row.
    return CPoint(kLeft + column_x, kTop + (row - v.first) * 41 - v.cache_offset + 20);
  }
  void Click(CPoint p) {
    d_.ClickAt(p.x, p.y);
    Paint();
  }
  CScrollVertical* Bar() const { return list_->GetVScrollBar(); }
  // The edit window can exist while hidden, so the editor only counts as shown when it also is
  // visible.
  bool EditorShown() const { return list_->GetEditWindow() != nullptr && IsWindowVisible(list_->GetEditWindow()); }
  std::u16string EditorText() const { return GetWindowText(list_->GetEditWindow()); }
  void Type(UINT vk, int times = 1) {
    // All key presses are queued first, then the queue is pumped once so the edit window handles
    // them in order.
    for (int i = 0; i < times; ++i) Headless::KeyPress(vk);
    Headless::PumpMessages();
  }

  StatusDialog d_;
  CRecordList* list_ = nullptr;
};

TEST_F(RecordList, RowsBeyondTheHeightShowTheBarAndScrollToTheNewest) {
  Add(4);
  // Four rows take 4 × 41 = 164 pixels, and the range equals the rows' total height.
  EXPECT_FALSE(Bar()->IsVisible()) << "164 pixels of rows fit in 200";
  EXPECT_EQ(Bar()->GetScrollMaxRange(), 164);
  // A fifth row makes 205 pixels, more than fit. The bar appears and is placed at its end, on the
  // newest row.
  Add(1);
  EXPECT_TRUE(Bar()->IsVisible());
  EXPECT_EQ(Bar()->GetScrollMaxRange(), 205);
  EXPECT_EQ(Bar()->GetScrollCurrentPos(), 205) << "at the end";
  EXPECT_EQ(list_->GetLastVisible(), 4);
  RecordItem* newest = list_->GetRecordItems()[4];
  // Row rectangles are in cache coordinates, and subtracting the cache offset turns them into list
  // coordinates.
  EXPECT_EQ(newest->rect.bottom - list_->GetView().cache_offset, 200) << "the newest row ends at the list's bottom";
  Add(20);
  EXPECT_EQ(list_->GetLastVisible(), 24);
  // 25 rows take 1025 pixels. Scrolled to the end, the top of the view is at 825, which falls in
  // row 825 / 41 = 20.
  EXPECT_EQ(list_->GetFirstVisible(), (25 * 41 - 200) / 41);

  // DeleteItem answers 1 for an existing row. Once every row is gone the bar hides again.
  ASSERT_EQ(list_->DeleteItem(24), 1);
  list_->DeleteAllItems();
  Paint();
  EXPECT_FALSE(Bar()->IsVisible());
}

TEST_F(RecordList, PressesSelectAndNotify) {
  Add(3);
  Click(At(1, 50));
  EXPECT_EQ(list_->GetCurSel(), 1);
  // This press falls at 133 pixels into the list, below the three rows that end at 123, and it
  // clears the selection.
  Click(CPoint(kLeft + 50, kTop + 3 * 41 + 10));
  EXPECT_EQ(list_->GetCurSel(), -1);
  // The pointer is moved first, so the right click lands over row 2.
  d_.MoveTo(At(2, 200).x, At(2, 200).y);
  Headless::Click(POINT{StatusDialog::kScreenX + At(2, 200).x, StatusDialog::kScreenY + At(2, 200).y},
                  Headless::Button::Right);
  Headless::PumpMessages();
  Headless::Click(POINT{StatusDialog::kScreenX + kLeft + 50, StatusDialog::kScreenY + kTop + 190},
                  Headless::Button::Right);
  Headless::PumpMessages();
  // The third field carries the row, and −1 arrives as 0xFFFFFFFF.
  EXPECT_EQ(d_.notes, (std::vector<Note>{{242, kNotifyPress, 1, 0},
                                         {242, kNotifyPress, 0xFFFFFFFFu, 0},
                                         {242, kNotifyRightClick, 2, 0}}))
      << "a press below the rows sends -1; a right click off the rows sends nothing";
  EXPECT_EQ(list_->GetCurSel(), -1);
}

TEST_F(RecordList, DelayEditorStoresDigitsAndReportsOnlyChanges) {
  // Row 0 holds a delay of 250 and row 1 a delay of 10. Each Add repaints.
  Add(1, 250);
  Add(1, 10);
  // The delay column opens the editor with the delay.
  Click(At(0, 350));
  ASSERT_TRUE(EditorShown());
  EXPECT_EQ(EditorText(), u"250");
  EXPECT_EQ(list_->GetEditItem(), 0);
  EXPECT_TRUE(list_->IsFocused());

  // Cleared, Enter stores 10 and reports the row.
  Type(VK_BACK, 3);
  EXPECT_EQ(EditorText(), u"");
  Type(VK_RETURN);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(list_->GetRecordItems()[0]->delay, 10);
  // Closing the editor takes the focus from the list as well.
  EXPECT_FALSE(list_->IsFocused());

  // Row 1 already holds 10: clearing it changes nothing.
  Click(At(1, 350));
  ASSERT_TRUE(EditorShown());
  Type(VK_BACK, 2);
  Type(VK_RETURN);
  // Typing the value it had: no notification either.
  Click(At(0, 350));
  Type(VK_BACK, 2);
  Headless::TypeText(u"10");
  Type(VK_RETURN);
  EXPECT_EQ(list_->GetRecordItems()[0]->delay, 10);

  // Digits only, five at most.
  Click(At(0, 350));
  Type(VK_BACK, 2);
  // The letter is dropped and only the first five digits are kept, so 6 and 7 are refused.
  Headless::TypeText(u"12a34567");
  Headless::PumpMessages();
  EXPECT_EQ(EditorText(), u"12345");
  Type(VK_RETURN);
  EXPECT_EQ(list_->GetRecordItems()[0]->delay, 12345);

  // Only the edit-closed notes are kept: one for 250 → 10 and one for 10 → 12345, both on row 0.
  // The two closings that changed nothing sent none.
  std::vector<Note> edits;
  for (const Note& n : d_.notes) {
    if (n.code == kNotifyEditClosed) edits.push_back(n);
  }
  EXPECT_EQ(edits, (std::vector<Note>{{242, kNotifyEditClosed, 0, 0}, {242, kNotifyEditClosed, 0, 0}}));
}

TEST_F(RecordList, LeavingTheListClosesTheEditorWithTheTypedDelay) {
  Add(2, 10);
  // x = 400 is also in the delay column. The typed 7 lands after the existing 10, making 107.
  Click(At(1, 400));
  ASSERT_TRUE(EditorShown());
  Headless::TypeText(u"7");
  Headless::PumpMessages();
  EXPECT_EQ(EditorText(), u"107");
  // A press outside the list, on the dialog.
  d_.ClickAt(580, 380);
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(list_->GetRecordItems()[1]->delay, 107);
  // The last field names the edited row: 1 here, while the previous test's edits on row 0 carried
  // 0.
  EXPECT_EQ(d_.notes.back(), (Note{242, kNotifyEditClosed, 0, 1}));

  // A press on the text column of another row closes it as well.
  Click(At(0, 400));
  ASSERT_TRUE(EditorShown());
  // A press on row 1's text column closes the editor and selects that row.
  Click(At(1, 50));
  EXPECT_FALSE(EditorShown());
  EXPECT_EQ(list_->GetCurSel(), 1);
}

TEST_F(RecordList, WheelScrollsOnlyRowsThatDoNotFit) {
  // Three rows take 123 pixels and fit. The range is 123 and the position already sits at its end,
  // so the wheel leaves it there.
  Add(3);
  CPoint over = At(1, 200);
  d_.MoveTo(over.x, over.y);
  Headless::MouseWheel(-120);
  Headless::PumpMessages();
  EXPECT_EQ(Bar()->GetScrollCurrentPos(), 123) << "rows that fit do not scroll";

  Add(7);  // 410 pixels of rows
  ASSERT_EQ(Bar()->GetScrollCurrentPos(), 410);
  // The editor is opened on the last visible row, so the wheel's effect on it can be seen.
  Click(At(list_->GetLastVisible(), 350));
  ASSERT_TRUE(EditorShown());
  d_.MoveTo(over.x, over.y);
  Headless::MouseWheel(120);  // away from the user: up
  Headless::PumpMessages();
  // One notch of 120 moves the view up by ten line steps.
  EXPECT_EQ(Bar()->GetScrollCurrentPos(), 410 - 10 * Bar()->GetLineStep());
  EXPECT_FALSE(EditorShown()) << "the rows moved away from the editor";
  // A notch down comes back to exactly the end of the range.
  Headless::MouseWheel(-120);
  Headless::PumpMessages();
  EXPECT_EQ(Bar()->GetScrollCurrentPos(), 410);
  // A repaint lets the view reflect the restored position before the last visible row is read.
  Paint();
  EXPECT_EQ(list_->GetLastVisible(), 9);
}

class RecordListPicture : public ShippedSkinTest {};

TEST_F(RecordListPicture, MatchesTheGoldenPicture) {
  StatusDialog d;
  // A 480 by 240 dialog with the skin's background picture. Six rows of 41 pixels need 246, more
  // than the list's 200, so the picture includes the bar and the selected row 4.
  ASSERT_TRUE(d.Make(480, 240));
  ASSERT_TRUE(d.LoadBKImage(u"main_bkg.png"));
  auto* list = static_cast<CRecordList*>(
      d.AddInPanel(u"CRecordList", 242, CRect(10, 10, 470, 230), CRect(20, 20, 460, 220)));
  ASSERT_NE(list, nullptr);
  const struct {
    const char16_t* text;
    int action, delay;
  } rows[] = {{u"A", 2, 120}, {u"A", 3, 85}, {u"Shift", 2, 0}, {u"B", 2, 33}, {u"B", 3, 10}, {u"Shift", 3, 1500}};
  for (const auto& r : rows) list->AddString(r.text, r.action, 0, r.delay);
  list->SetCurSel(4);
  ASSERT_TRUE(d.ShowAndPaint());
  d.GetPaintManager().RenderFrame(d.GetClientRect());
  EXPECT_TRUE(list->GetVScrollBar()->IsVisible());
  ExpectGolden(d.GetSafeHwnd(), "record_list.png");
  d.DestroyWindow();
}

}  // namespace
}  // namespace StatusTest
