// Colour pickers: the wheel, the hue strip, the preset grid and the swatch row.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/c_color_palette.h"
#include "ui/controls/c_color_select.h"
#include "ui/controls/circle_palette.h"
#include "ui/controls/m_palette.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using namespace Velum;

// These are COLORREF values laid out as 0x00BBGGRR, so red sits in the low byte and blue in the
// high one.
constexpr COLORREF kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kBlueRef = 0xFF0000, kYellowRef = 0x00FFFF;

class Pickers : public ValuesTestBase {
 protected:
  // A 140 x 140 wheel at (10, 10): centre (80, 80); quadrants red, green /
  // blue, yellow.
  CirclePalette* MakeWheel(ValuesDialog& d) {
    // The 160-pixel dialog leaves a 10-pixel margin round the wheel, and id 9 is the id that every
    // note from the wheel carries.
    EXPECT_TRUE(d.Make(160, 160));
    auto* wheel = static_cast<CirclePalette*>(
        d.GetPaintManager().AddControl(std::make_unique<CirclePalette>(&d, 9, CRect(10, 10, 150, 150), 1, 1)));
    EXPECT_EQ(wheel->SetImage(u"wheel.png"), 1);
    return wheel;
  }
};

// The wheel takes a point only within 65 pixels of its centre (80, 80); refused presses neither
// move the marker nor report.
TEST_F(Pickers, WheelRefusesPointsBeyond65Pixels) {
  ValuesDialog d;
  CirclePalette* wheel = MakeWheel(d);
  // The marker is a 10 x 10 square centred on its point, here (115, 45), which is up and to the
  // right of the centre.
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(110, 40, 120, 50)) << "first at 100, 30 from the corner";
  EXPECT_EQ(wheel->GetSelectColor(), kRedRef);
  const CPoint refused[] = {{12, 12}, {148, 148}, {80, 14}, {146, 80}};  // corners; 66 pixels out
  for (CPoint p : refused) {
    wheel->OnLButtonDown(0, p);
    wheel->OnLButtonUp(0, p);
    EXPECT_EQ(wheel->GetMarkerRect(), CRect(110, 40, 120, 50)) << p.x << "," << p.y;
  }
  EXPECT_TRUE(d.notes.empty());
  // (80, 15) is straight above the centre at a distance of 80 - 15 = 65, so it is accepted and the
  // marker centres on it.
  wheel->OnLButtonDown(0, CPoint(80, 15));  // exactly 65 out
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(75, 10, 85, 20));
  d.DestroyWindow();
}

TEST_F(Pickers, WheelPressAndDragPickTheColourUnderThePointer) {
  ValuesDialog d;
  CirclePalette* wheel = MakeWheel(d);
  ASSERT_TRUE(d.ShowAndPaint());
  // (60, 60) is up and to the left of the centre, in the red quadrant; a press off the marker
  // moves the marker there and picks at once.
  wheel->OnLButtonDown(0, CPoint(60, 60));
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(55, 55, 65, 65));
  EXPECT_FALSE(wheel->IsDragging()) << "the press was not on the marker";
  wheel->OnLButtonUp(0, CPoint(60, 60));
  wheel->OnLButtonDown(0, CPoint(100, 60));
  wheel->OnLButtonUp(0, CPoint(100, 60));
  EXPECT_EQ(wheel->GetSelectColor(), kGreenRef);
  // The wheel reports the colour in the l field with w set to zero, and every press that picks
  // reports, even when the colour is unchanged.
  EXPECT_EQ(d.notes, (std::vector<Note>{{9, kNotifyColorPicked, 0, kRedRef}, {9, kNotifyColorPicked, 0, kGreenRef}}));

  d.notes.clear();
  // The marker now covers (95, 55) to (105, 65), so (101, 61) is on it; the press still reports
  // once, and it starts a drag that recentres the marker on the press point.
  wheel->OnLButtonDown(0, CPoint(101, 61));  // on the marker: a drag
  EXPECT_TRUE(wheel->IsDragging());
  ASSERT_EQ(d.notes.size(), 1u);
  wheel->OnMouseMove(MK_LBUTTON, CPoint(105, 66));  // 4 and 5 pixels: ignored
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(96, 56, 106, 66));
  wheel->OnMouseMove(MK_LBUTTON, CPoint(100, 100));
  EXPECT_EQ(wheel->GetSelectColor(), kYellowRef);
  wheel->OnMouseMove(MK_LBUTTON, CPoint(60, 100));
  EXPECT_EQ(wheel->GetSelectColor(), kBlueRef);
  // (20, 140) is about 85 pixels from the centre, so the marker stays on the last reachable point,
  // (60, 100).
  wheel->OnMouseMove(MK_LBUTTON, CPoint(20, 140));  // out of reach
  EXPECT_EQ(wheel->GetMarkerRect(), CRect(55, 95, 65, 105));
  wheel->OnLButtonUp(0, CPoint(20, 140));
  EXPECT_FALSE(wheel->IsDragging());
  wheel->OnMouseMove(0, CPoint(100, 60));
  EXPECT_EQ(wheel->GetSelectColor(), kBlueRef) << "moves after the release pick nothing";
  // The three reports are the press, the move to yellow and the move to blue; the out-of-reach
  // move and the release add none.
  EXPECT_EQ(d.notes.size(), 3u);
  EXPECT_EQ(d.notes.back().l, static_cast<intptr_t>(kBlueRef));

  // The golden is taken after the drag, so it shows the marker at its final place.
  ASSERT_TRUE(d.WaitForPaint());
  ExpectGolden(d.GetSafeHwnd(), "circle_palette.png");
  wheel->SetEnabled(0);
  wheel->OnLButtonDown(0, CPoint(100, 60));
  EXPECT_EQ(d.notes.size(), 3u) << "a disabled wheel takes no presses";
  d.DestroyWindow();
}

// The strip reports the colour in the w field with l set to zero, the reverse of the wheel; it
// picks on a press and on moves made with the left button held.
TEST(Palette, HueStripPicksAndFollowsTheColour) {
  Recorder owner;
  MPalette palette(&owner, 11, CRect(0, 0, 361, 20), 1);  // one pixel per degree
  EXPECT_EQ(palette.GetSelectColor(), kRedRef);
  palette.OnLButtonDown(0, CPoint(120, 5));
  EXPECT_EQ(palette.GetSelectColor(), kGreenRef);
  palette.OnMouseMove(MK_LBUTTON, CPoint(240, 15));
  EXPECT_EQ(palette.GetSelectColor(), kBlueRef);
  palette.OnMouseMove(MK_LBUTTON, CPoint(241, 15));
  palette.OnLButtonUp(0, CPoint(241, 15));
  // A move without the button after the release picks nothing, so the third report is hue 241 from
  // the last drag move.
  palette.OnMouseMove(0, CPoint(60, 15));
  EXPECT_EQ(owner.notes, (std::vector<Note>{{11, kNotifyColorPicked, kGreenRef, 0},
                                            {11, kNotifyColorPicked, kBlueRef, 0},
                                            {11, kNotifyColorPicked, MPalette::HueColour(241), 0}}));
  // Yellow is hue 60, so on this strip the thumb goes to x = 60.
  palette.SetSelectColor(kYellowRef);
  EXPECT_EQ(palette.GetThumbX(), 60);
  EXPECT_EQ(owner.notes.size(), 3u) << "setting reports nothing";
  EXPECT_DOUBLE_EQ(MPalette::HueOf(0xFF00FF), 300.0);
  EXPECT_EQ(MPalette::HueColour(300), 0xFF00FFu);
  palette.SetPalletHeight(8);
  EXPECT_EQ(palette.GetPalletHeight(), 8);
}

TEST(Palette, PresetGridSelectsCells) {
  Recorder owner;
  // 158 = 8 x 18 + 7 x 2 and 42 = 2 x 20 + 2, so the grid is two rows of eight; cell 9 is row 1,
  // column 1, at x = 20 and y = 22.
  CColorPalette grid(&owner, 12, CRect(0, 0, 158, 42), 1);  // cells 18 x 20, 2-pixel gaps
  EXPECT_EQ(grid.GetCellRect(9), CRect(20, 22, 38, 42));
  grid.OnLButtonDown(0, CPoint(25, 30));
  EXPECT_EQ(grid.GetSelectIndex(), 9);
  EXPECT_EQ(grid.GetSelectColor(), grid.GetCellColor(9));
  // A second press in the selected cell reports nothing, and x = 19 falls in the gap between
  // columns 0 and 1.
  grid.OnLButtonDown(0, CPoint(26, 31));
  grid.OnLButtonDown(0, CPoint(19, 30));  // a gap
  EXPECT_EQ(owner.notes, (std::vector<Note>{{12, kNotifyColorPicked, grid.GetCellColor(9), 0}}));
  // A colour that matches no cell clears the index to -1, but it is still kept as the selection.
  grid.SetSelectColor(0x123456);
  EXPECT_EQ(grid.GetSelectIndex(), -1);
  EXPECT_EQ(grid.GetSelectColor(), 0x123456u);
  grid.SetSelectColor(grid.GetCellColor(3));
  EXPECT_EQ(grid.GetSelectIndex(), 3);
}

TEST(Palette, SwatchRowSelectsAndKeepsACustomColour) {
  Recorder owner;
  // Swatches repeat every 16 pixels, so x = 35 lies in swatch 2, which spans 32 to 43; the report
  // carries the index in w and the colour in l.
  CColorSelect row(&owner, 13, CRect(0, 0, 124, 20), 1);  // swatches 12 wide, 4-pixel gaps
  row.OnLButtonDown(0, CPoint(35, 10));
  EXPECT_EQ(row.GetColorIndex(), 2);
  EXPECT_EQ(owner.notes,
            (std::vector<Note>{{13, kNotifyColorPicked, 2, static_cast<intptr_t>(row.GetSwatchColor(2))}}));
  row.SetColorIndex(9);
  EXPECT_EQ(row.GetColorIndex(), 2) << "out of the row: ignored";
  row.SetColorIndex(5);
  EXPECT_EQ(row.GetSelectColor(), row.GetSwatchColor(5));
  // Green is one of the preset swatches, so setting it moves the index to 3 without a report.
  row.SetSelectColor(kGreenRef);
  EXPECT_EQ(row.GetColorIndex(), 3) << "a preset colour selects its swatch";
  row.SetSelectColor(0x123456);
  EXPECT_EQ(row.GetColorIndex(), CColorSelect::kSwatches - 1) << "another colour goes to the custom swatch";
  EXPECT_EQ(row.GetSelectColor(), 0x123456u);
  // Only the click at x = 35 was reported; none of the setters report.
  EXPECT_EQ(owner.notes.size(), 1u);
}

}  // namespace
}  // namespace ValuesTest
