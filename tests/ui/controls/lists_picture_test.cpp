// Pictures of the lists, combo boxes and tabs in their states with the
// shipped skin, compared with golden files (VELUM_UPDATE_GOLDEN=1 rewrites
// them under data/lists/golden; look at each before committing it).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lists_support.h"
#include "ui/controls/c_color_combo.h"
#include "ui/controls/c_combo_box_wnd.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/m_combo_box.h"
#include "ui/controls/m_list_box.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"

namespace ListsTest {
namespace {

using namespace Velum;

// Empty subclass: these tests get their own suite name and run with ShippedSkinTest's setup.
class ListPictures : public ShippedSkinTest {};

// Handles what is waiting, then paints the whole window now.
void Present(ListDialog& d) {
  Headless::PumpMessages();
  d.GetPaintManager().RenderFrame(d.GetPaintManager().GetClientRect());
}

TEST_F(ListPictures, ListsWithSelectedHoveredEditedAndScrolledRows) {
  ListDialog d;
  ASSERT_TRUE(d.Make(480, 220));
  ASSERT_TRUE(d.LoadBKImage(u"main_bkg.png"));
  MPanel* panel = d.AddPanel(1, CRect(0, 0, 480, 220));
  // The list sits at 10..230 by 10..170, so its rows start at y 10.
  auto* profiles = dynamic_cast<DListBox*>(panel->CreateControl(u"DListBox", 66, CRect(10, 10, 230, 170), u""));
  ASSERT_NE(profiles, nullptr);
  // Both SetEditImage and SetImage answer 1 when their picture loads.
  ASSERT_EQ(profiles->SetEditImage(u"img_edit.png", 4), 1);
  ASSERT_EQ(profiles->SetImage(u"icon//icon_circle.png", 2), 1);
  profiles->EnableShowEdit(1);
  for (const char16_t* name : {u"Profile 1", u"Profile 2", u"Profile 3", u"Profile 4"}) profiles->AddString(name);
  auto* plain = dynamic_cast<MListBox*>(panel->CreateControl(u"MListBox", 67, CRect(250, 10, 470, 160), u""));
  ASSERT_NE(plain, nullptr);
  for (int i = 1; i <= 8; ++i) plain->AddString(u"Effect " + std::u16string(1, char16_t(u'0' + i)));
  // Row 6 of eight, so the plain list's selected row is part of the picture.
  plain->SetCurSel(6);
  ASSERT_TRUE(d.ShowAndPaint());
  // Row 2 is being renamed (the native editor window lies over it and is
  // not part of the picture), row 0 selected, row 1 under the pointer.
  profiles->SetCurSel(2);
  profiles->ShowEdit();
  profiles->SetCurSel(0);
  // 10 + 32 + 16 = 58 is the middle of row 1 of the profiles list.
  d.MoveTo(120, 10 + 32 + 16);
  ASSERT_EQ(profiles->GetHoverItem(), 1);
  ASSERT_EQ(profiles->GetEditItem(), 2);
  Present(d);
  ExpectGolden(d.GetSafeHwnd(), "lists.png");
  d.DestroyWindow();
}

TEST_F(ListPictures, ComboBoxesInTheirStatesAndTheDropDown) {
  ListDialog d;
  ASSERT_TRUE(d.Make(460, 200));
  ASSERT_TRUE(d.LoadBKImage(u"main_bkg.png"));
  PaintManager& m = d.GetPaintManager();
  // Each combo gets the same picture, drop-down background and seven items, with the first item
  // current.
  auto make = [&](unsigned id, CRect rect) {
    auto* combo = dynamic_cast<MComboBox*>(m.CreateControl(&d, u"MComboBox", id, rect, u"", 1, 1));
    EXPECT_NE(combo, nullptr);
    EXPECT_EQ(combo->SetImage(u"img_combobox.png", 4), 1);
    combo->SetBackImage(u"img_dropdown_bk.png");
    for (const char16_t* t : {u"English", u"Deutsch", u"Français", u"Español", u"Italiano", u"Polski", u"Türkçe"}) {
      combo->AddItem(t);
    }
    combo->SetCurSel(0);
    return combo;
  };
  make(1, CRect(10, 10, 210, 48));                        // normal
  make(2, CRect(10, 60, 210, 98));                        // hovered
  make(3, CRect(10, 110, 210, 148))->SetEnabled(0);       // disabled
  MComboBox* open = make(4, CRect(240, 10, 440, 48));     // open
  // The open combo shows its third item.
  open->SetCurSel(2);
  auto* colour = d.Add(std::make_unique<CColorCombo>(&d, 5, CRect(240, 110, 340, 148)));
  colour->SetImage(u"img_combobox.png", 4);
  colour->SetAreaColor(0xFF1E90FF);
  auto* colour_open = d.Add(std::make_unique<CColorCombo>(&d, 6, CRect(350, 110, 450, 148)));
  colour_open->SetImage(u"img_combobox.png", 4);
  colour_open->SetAreaColor(0xFFFFA500);
  // The open look is forced without any picker window.
  colour_open->SetIsOpen(true);
  ASSERT_TRUE(d.ShowAndPaint());
  // (100, 79) lies inside the second combo's 60..98, giving the hovered state.
  d.MoveTo(100, 79);
  // Opened before Present so the box's open look is captured.
  ASSERT_TRUE(open->OpenDropDown());
  Present(d);
  ExpectGolden(d.GetSafeHwnd(), "combo_boxes.png");

  HWND drop = FindWindow(u"VelumClient", CComboBoxWnd::kTitle);
  ASSERT_NE(drop, nullptr);
  // Waits until the drop-down window has presented at least once before drawing and capturing it.
  ASSERT_TRUE(Headless::PumpUntil([&] { return Headless::PresentCount(drop) > 0; }, 2000));
  // 6 + 30 + 15 = 51 puts the pointer in row 1 of the drop-down's list.
  Headless::MouseMoveTo(drop, 60, 6 + 30 + 15);
  Headless::PumpMessages();
  // The drop-down has its own paint manager, so it is rendered separately from the dialog.
  open->GetDropDown()->GetPaintManager().RenderFrame(open->GetDropDown()->GetPaintManager().GetClientRect());
  ExpectGolden(drop, "combo_drop_down.png");
  d.DestroyWindow();
}

TEST_F(ListPictures, VerticalAndHorizontalTabStrips) {
  ListDialog d;
  ASSERT_TRUE(d.Make(420, 440));
  ASSERT_TRUE(d.LoadBKImage(u"main_bkg.png"));
  PaintManager& m = d.GetPaintManager();
  // The main window's column: 80 x 80 tabs with pictures and texts.
  auto* column = dynamic_cast<MTabCtrl*>(m.CreateControl(&d, u"MTabCtrl", 49, CRect(1, 10, 81, 430), u"", 1, 1));
  ASSERT_NE(column, nullptr);
  column->SetTabType(TAB_VERTICAL);
  column->SetTabCtrlWidth(80);
  column->SetTabCtrlHeight(80);
  column->SetFontWidth(13);
  const char16_t* pictures[] = {u"icon\\tab_home.png", u"icon\\tab_customkey.png", u"icon\\tab_macro.png",
                                u"icon\\tab_light.png", u"icon\\tab_config.png"};
  const char16_t* texts[] = {u"Home", u"Custom key", u"Macro", u"Light", u"Config"};
  // Five tabs get both a text and a picture.
  for (int i = 0; i < 5; ++i) column->InsertItem(static_cast<unsigned>(i), texts[i], pictures[i], nullptr, 3, 80);
  // Tab 3 is hidden. The hover check below is on tab 2, before it.
  column->SetItemVisible(3, 0);
  column->SetSelectItem(1);
  // A horizontal strip with pictures only.
  auto* row = dynamic_cast<MTabCtrl*>(m.CreateControl(&d, u"MTabCtrl", 60, CRect(100, 10, 410, 70), u"", 1, 1));
  ASSERT_NE(row, nullptr);
  row->SetLeftRightPading(10, 10);
  row->SetTabCtrlHeight(60);
  row->SetItemWidth(70, 0, 1);
  for (int i = 0; i < 4; ++i) row->InsertItem(static_cast<unsigned>(i), texts[i], pictures[i], nullptr);
  row->SetSelectItem(0);
  ASSERT_TRUE(d.ShowAndPaint());
  // y = 10 + 162 + 40 = 212, which the next line confirms lies over tab 2.
  d.MoveTo(40, 10 + 2 * 81 + 40);
  ASSERT_EQ(column->GetHoverItem(), 2);
  Present(d);
  ExpectGolden(d.GetSafeHwnd(), "tab_strips.png");
  d.DestroyWindow();
}

}  // namespace
}  // namespace ListsTest
