// One picture of the value controls in their states, against a golden file.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/c_color_palette.h"
#include "ui/controls/c_color_select.h"
#include "ui/controls/c_scroll_horizontal.h"
#include "ui/controls/m_level_ctrl.h"
#include "ui/controls/m_palette.h"
#include "ui/controls/m_panel.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_spin_button.h"
#include "ui/paint_manager.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using namespace Velum;

class Gallery : public ValuesTestBase {};

TEST_F(Gallery, ValueControlsInTheirStates) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(520, 260));
  PaintManager& m = d.GetPaintManager();
  // Builds one slider 236 pixels wide and 56 high at the given top, with track and thumb pictures,
  // a title and a light text colour; returning the pointer lets each call site put that slider
  // into its own state before the single paint.
  auto slider = [&](int y, int progress) {
    auto* s = static_cast<MSlider*>(m.AddControl(std::make_unique<MSlider>(&d, 20, CRect(10, y, 246, y + 56), 1, 1)));
    EXPECT_EQ(s->SetImage(u"track.png", 1), 1);
    EXPECT_EQ(s->SetThumbImage(u"thumb.png"), 1);
    s->SetTitle(u"Speed ");
    s->SetTextColor(0xFFE0E0E0);
    s->SetProgress(progress);
    return s;
  };
  slider(10, 3);
  // The four sliders, stacked 60 pixels apart, show the plain, hovered, disabled and empty states.
  MSlider* hovered = slider(70, 6);
  CRect thumb = hovered->GetThumbRect();
  // The pointer is placed 18 pixels into the thumb's rectangle, so the hover flag is set before
  // the picture is taken.
  hovered->OnMouseMove(0, CPoint(thumb.left + 18, thumb.top + 18));
  ASSERT_TRUE(hovered->IsHover());
  slider(130, 10)->SetEnabled(0);
  // Progress 5 with a minimum of 10 leaves no span to draw, and the title text is turned off as
  // well.
  MSlider* empty = slider(190, 5);
  empty->SetMinProgress(10);  // no room: no thumb, no filled track
  empty->SetShowText(0);

  auto* level =
      static_cast<MLevelCtrl*>(m.AddControl(std::make_unique<MLevelCtrl>(&d, 21, CRect(270, 10, 395, 26), 1, 1)));
  level->SetLevelValue(3);
  auto* off =
      static_cast<MLevelCtrl*>(m.AddControl(std::make_unique<MLevelCtrl>(&d, 22, CRect(270, 36, 395, 52), 1, 1)));
  off->SetLevelValue(2);
  off->SetEnabled(0);
  auto* spin =
      static_cast<MSpinButton*>(m.AddControl(std::make_unique<MSpinButton>(&d, 23, CRect(410, 10, 470, 34), 1, 1)));
  spin->SetCurValue(42);
  auto* focused =
      static_cast<MSpinButton*>(m.AddControl(std::make_unique<MSpinButton>(&d, 24, CRect(410, 44, 470, 68), 1, 1)));
  focused->SetCurValue(7);
  // Only the second spin button takes focus, so the golden shows a focused and an unfocused one
  // side by side.
  m.SetFocusControl(focused);
  auto* palette = static_cast<MPalette*>(m.AddControl(std::make_unique<MPalette>(&d, 25, CRect(270, 80, 510, 100), 1)));
  palette->SetSelectColor(0xFF0000);  // blue: two thirds along
  auto* grid =
      static_cast<CColorPalette*>(m.AddControl(std::make_unique<CColorPalette>(&d, 26, CRect(270, 110, 430, 152), 1)));
  // Selecting by a cell's own colour makes the grid mark cell 10 rather than hold a colour that
  // matches no cell.
  grid->SetSelectColor(grid->GetCellColor(10));
  auto* row =
      static_cast<CColorSelect*>(m.AddControl(std::make_unique<CColorSelect>(&d, 27, CRect(270, 165, 394, 185), 1)));
  row->SetColorIndex(4);
  auto* panel = static_cast<MPanel*>(m.AddControl(std::make_unique<MPanel>(&d, 28, CRect(270, 200, 510, 250), 1)));
  // A range of 1000 with a page of 250 keeps the page below the range, and that is what lets a
  // visible bar show; making it visible alone would not.
  panel->GetHScrollBar()->SetVisible(1);
  panel->GetHScrollBar()->SetScrollInfo(1000, 250, 0, 10);
  // Every state above must be set before this paint, because the comparison that follows reads the
  // window as painted.
  ASSERT_TRUE(d.ShowAndPaint());
  ExpectGolden(d.GetSafeHwnd(), "value_controls.png");
  d.DestroyWindow();
}

}  // namespace
}  // namespace ValuesTest
