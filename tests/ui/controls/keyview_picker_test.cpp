// The key function picker on the headless window system: the built-in
// catalogue, presses and the clicked item, check marks, hover cursors and the
// tooltips of function cells, the swallowed wheel.
#include <gtest/gtest.h>

#include <set>

#include "keyview_support.h"
#include "ui/host/headless/headless_input.h"
#include "ui/notify_codes.h"

namespace KeyviewTest {
namespace {

using Velum::KeyFuncControl;
namespace Headless = Velum::Headless;

// Control ID that each press notification carries as its first field.
constexpr unsigned kPickerId = 40;
// Item rectangles are relative to this corner: 913-10 by 246-10 gives 903 by 236, the same box the
// catalogue test gets by uniting every cell.
const CRect kPickerRect(10, 10, 913, 246);
constexpr int kPlayPause = 4;  // index of the play/pause cell (code 238)
constexpr int kEscCell = 18;   // first text cell

class Picker : public KeyviewTestBase {
 protected:
  void SetUp() override {
    KeyviewTestBase::SetUp();
    ASSERT_TRUE(dialog.Make(930, 260));
    // The picker is created by class name, so the dynamic_cast answers null if another type comes
    // back.
    picker = dynamic_cast<KeyFuncControl*>(
        dialog.AddInPanel(u"KeyFuncControl", kPickerId, CRect(0, 0, 930, 260), kPickerRect));
    ASSERT_NE(picker, nullptr);
    // The skin image is loaded before the first paint; the catalogue test expects an icon from it
    // on every cell of the icon row.
    ASSERT_EQ(picker->SetImage(u"img_keyfunc.png", 4), 1);
    ASSERT_TRUE(dialog.ShowAndPaint());
    hwnd = dialog.GetSafeHwnd();
  }
  // A client point inside item `index`.
  CPoint In(int index) {
    KeyFuncControl::Item item;
    EXPECT_TRUE(picker->GetItem(index, item));
    // Adds the picker's corner and 3 pixels to the item's corner so the point lands inside the
    // cell; item 0 at (0, 0, 43, 28) gives client (13, 13).
    return CPoint(kPickerRect.left + item.rect.left + 3, kPickerRect.top + item.rect.top + 3);
  }
  void Move(CPoint p) {
    ASSERT_TRUE(Headless::MouseMoveTo(hwnd, p.x, p.y));
    // Pumping right after the input lets the control handle it before the test reads hover,
    // tooltip or cursor state.
    Headless::PumpMessages();
  }
  void Click(CPoint p) {
    ASSERT_TRUE(Headless::ClickAt(hwnd, p.x, p.y));
    Headless::PumpMessages();
  }

  ViewDialog dialog;
  KeyFuncControl* picker = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(Picker, CatalogueHoldsEveryCellWithItsCodeAndRectangle) {
  ASSERT_EQ(picker->GetItemCount(), KeyFuncControl::kItemCount);
  // A sample from each row: row tops run 0, 38, 76, 109, 142, 175, 208, cells 75 and 108 span two
  // rows, and icon cells have no description.
  const struct {
    int index;
    const char16_t* desc;
    int code;
    CRect rect;
  } kCells[] = {
      {0, u"", 249, {0, 0, 43, 28}},          {3, u"", 232, {150, 0, 193, 28}},
      {17, u"", 247, {850, 0, 893, 28}},      {18, u"Esc", 41, {0, 38, 36, 66}},
      {32, u"Scroll Lock", 71, {655, 38, 691, 66}}, {47, u"Back", 42, {507, 76, 595, 104}},
      {54, u"-", 86, {867, 76, 903, 104}},    {68, u"\\", 49, {546, 109, 595, 137}},
      {75, u"+", 87, {867, 109, 903, 170}},   {88, u"Enter", 40, {517, 142, 595, 170}},
      {108, u"Enter", 88, {867, 175, 903, 236}}, {112, u"Space", 44, {159, 208, 383, 236}},
      {121, u".", 99, {789, 208, 864, 236}},
  };
  for (const auto& c : kCells) {
    KeyFuncControl::Item item;
    ASSERT_TRUE(picker->GetItem(c.index, item));
    EXPECT_EQ(item.desc, c.desc) << c.index;
    EXPECT_EQ(item.item_data, c.code) << c.index;
    EXPECT_EQ(item.rect, c.rect) << c.index;
  }

  // A set keeps only distinct codes, so a duplicated code would make the size below fall short of
  // 122.
  std::set<int> codes;
  // The union of all cells must be the picker's full 903 by 236 box, reached at the right and
  // bottom by cell 108.
  CRect all;
  for (int i = 0; i < picker->GetItemCount(); ++i) {
    KeyFuncControl::Item item;
    ASSERT_TRUE(picker->GetItem(i, item));
    codes.insert(item.item_data);
    all = all.United(item.rect);
    EXPECT_EQ(item.second_key, 0);
    EXPECT_EQ(item.third_key, 0);
    // The icon row is the function codes, each with its icon from the skin.
    bool function = i < 18;
    EXPECT_EQ(item.item_data >= KeyFuncControl::kFunctionCodeMin, function) << i;
    EXPECT_EQ(item.icon != nullptr, function) << i;
  }
  EXPECT_EQ(codes.size(), 122u);
  EXPECT_EQ(all, CRect(0, 0, 903, 236));
}

TEST_F(Picker, GetCurItemDataBeforeAnyClickAnswersFalseAndWritesNothing) {
  // The -7 and "untouched" sentinels show that a false answer writes none of the outputs.
  int unused = -7, code = -7, second = -7, third = -7;
  std::u16string desc = u"untouched";
  EXPECT_FALSE(picker->GetCurItemData(unused, code, second, third, desc));
  EXPECT_EQ(code, -7);
  EXPECT_EQ(second, -7);
  EXPECT_EQ(third, -7);
  EXPECT_EQ(desc, u"untouched");
}

TEST_F(Picker, APressReportsTheItemWhichStaysCurrentAfterTheMouseLeaves) {
  // Descriptions are set by code, not by index.
  picker->SetItemDesc(238, u"Play/Pause");
  Click(In(kPlayPause));
  ASSERT_EQ(dialog.notes.size(), 1u);
  EXPECT_EQ(dialog.notes[0], (Note{kPickerId, Velum::kNotifyPress, kPlayPause, 0}));
  // Leaving the picker drops the hover index but not the pressed item.
  Move(CPoint(925, 255));  // outside the picker
  EXPECT_EQ(picker->GetHoverIndex(), -1);
  // Second and third start at -1, so the 0 they hold afterwards shows the call wrote them.
  int unused = -7, code = 0, second = -1, third = -1;
  std::u16string desc;
  ASSERT_TRUE(picker->GetCurItemData(unused, code, second, third, desc));
  EXPECT_EQ(unused, -7);
  EXPECT_EQ(code, 238);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 0);
  EXPECT_EQ(desc, u"Play/Pause");

  // A second press replaces the current item: index 19 is F1 with code 58.
  Click(In(kEscCell + 1));  // F1
  ASSERT_TRUE(picker->GetCurItemData(unused, code, second, third, desc));
  EXPECT_EQ(code, 58);
  EXPECT_EQ(desc, u"F1");
}

TEST_F(Picker, APressBetweenCellsReportsMinusOne) {
  Click(In(0));
  // Picker-relative x 46 lies past cell 0's right edge at 43, so the press hits no cell and drops
  // the item set by the first click.
  Click(CPoint(kPickerRect.left + 46, kPickerRect.top + 10));  // between pc and cal
  EXPECT_EQ(dialog.notes.back(), (Note{kPickerId, Velum::kNotifyPress, 0xFFFFFFFFu, 0}));
  int unused, code, second, third;
  std::u16string desc;
  EXPECT_FALSE(picker->GetCurItemData(unused, code, second, third, desc));
}

TEST_F(Picker, CheckByItemDataMatchesCodeAndBothExtraKeys) {
  // Clicking Esc first leaves a click mark, so the next lines can show that checking clears it.
  Click(In(kEscCell));
  picker->SetItemCheckByItemData(44, 0, 0);
  EXPECT_EQ(picker->GetCheckedIndex(), 112);
  EXPECT_EQ(picker->GetClickedIndex(), -1);  // the click mark goes too
  // A nonzero second key matches no built-in cell, so the check is removed.
  picker->SetItemCheckByItemData(44, 1, 0);  // built-in cells carry 0, 0
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  picker->SetItemCheckByItemData(44, 0, 0);
  // Code 0 matches no cell either, so it clears the Space check set just above.
  picker->SetItemCheckByItemData(0, 0, 0);
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
  picker->SetItemCheckByItemData(999, 0, 0);
  EXPECT_EQ(picker->GetCheckedIndex(), -1);
}

TEST_F(Picker, OnlyFunctionCellsWithADescriptionShowATooltip) {
  picker->SetItemDesc(238, u"Play/Pause");
  auto& m = dialog.GetPaintManager();
  CPoint play = In(kPlayPause);
  Move(play);
  // The tooltip appears only on a second move over an already hovered cell.
  Move(CPoint(play.x + 1, play.y));  // a second move on the hovered cell
  EXPECT_EQ(picker->GetTooltipIndex(), kPlayPause);
  EXPECT_EQ(m.GetTooltipCtrlID(), kPickerId);
  EXPECT_EQ(Headless::CurrentCursor(), Velum::IDC_HAND);

  CPoint esc = In(kEscCell);
  // Esc has a description but is a text cell: the hand cursor stays, yet no tooltip appears.
  Move(esc);
  EXPECT_EQ(m.GetTooltipCtrlID(), 0u);  // leaving the cell clears it
  Move(CPoint(esc.x + 1, esc.y));
  EXPECT_EQ(picker->GetTooltipIndex(), -1);
  EXPECT_EQ(m.GetTooltipCtrlID(), 0u);
  EXPECT_EQ(Headless::CurrentCursor(), Velum::IDC_HAND);

  CPoint stop = In(kPlayPause + 1);  // no description yet
  Move(stop);
  Move(CPoint(stop.x + 1, stop.y));
  EXPECT_EQ(picker->GetTooltipIndex(), -1);
  EXPECT_EQ(m.GetTooltipCtrlID(), 0u);

  Move(CPoint(kPickerRect.left + 46, kPickerRect.top + 10));
  EXPECT_EQ(picker->GetHoverIndex(), -1);
  EXPECT_EQ(Headless::CurrentCursor(), Velum::IDC_ARROW);
}

TEST_F(Picker, TheWheelIsSwallowed) {
  CPoint p = In(kEscCell);
  EXPECT_EQ(picker->OnScroll(1, 1, p), 1);
  EXPECT_EQ(picker->OnScroll(1, 0, p), 1);
  EXPECT_TRUE(dialog.notes.empty());
}

TEST_F(Picker, ClearItemsAndInitItemInfoRebuildTheCatalogue) {
  picker->SetItemDesc(41, u"Escape");
  // ClearItems empties the catalogue and InitItemInfo refills it with built-in descriptions, so
  // the "Escape" set earlier is lost.
  picker->ClearItems();
  EXPECT_EQ(picker->GetItemCount(), 0);
  picker->InitItemInfo();
  EXPECT_EQ(picker->GetItemCount(), KeyFuncControl::kItemCount);
  KeyFuncControl::Item item;
  ASSERT_TRUE(picker->GetItem(kEscCell, item));
  EXPECT_EQ(item.desc, u"Esc");
}

}  // namespace
}  // namespace KeyviewTest
