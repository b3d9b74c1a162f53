// Value controls: slider, progress bar, level control and spin button.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/m_level_ctrl.h"
#include "ui/controls/m_progress.h"
#include "ui/controls/m_slider.h"
#include "ui/controls/m_spin_button.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using namespace Velum;

// ---------------------------------------------------------------------------
// Slider: 236 wide with the default 36-pixel thumb leaves 200 pixels of room.
// ---------------------------------------------------------------------------

TEST(Slider, SetProgressClampsAndIgnores) {
  Recorder owner;
  // Id 3, 236 by 60: the cases show a range of 0..10 that starts at 0, so each step is 20 pixels
  // of the 200-pixel room.
  MSlider slider(&owner, 3, CRect(0, 0, 236, 60), 1, 1);
  const struct {
    int value, expected;
    bool repaint;
  } cases[] = {
      {-1, 0, false},   // negative: ignored
      {0, 0, false},    // the current value
      {5, 5, true},     // a new value
      {5, 5, false},    // the same again
      {11, 10, true},   // above the maximum: the maximum
      {10, 10, false},  // the maximum again
      {3, 3, true},     // back inside the range
  };
  for (const auto& c : cases) {
    // Cleared each round so updates counts only this call's redraw requests.
    owner.Clear();
    // SetProgress returns the value it leaves in place: a negative value is dropped and the old
    // value kept, and a value over the maximum is clamped.
    EXPECT_EQ(slider.SetProgress(c.value), c.expected) << "SetProgress(" << c.value << ")";
    EXPECT_EQ(owner.updates > 0, c.repaint) << "SetProgress(" << c.value << ")";
    if (c.repaint) {
      EXPECT_EQ(owner.last_refresh, 1);
    }
  }
  EXPECT_TRUE(owner.notes.empty()) << "setting the value reports nothing";
  // Thumb x is value x 200 / 10, so 3 gives 60; the thumb is 36 pixels square.
  EXPECT_EQ(slider.GetThumbRect(), CRect(60, 0, 96, 36)) << "3 of 10: 60 pixels in";
  slider.SetRect(CRect(100, 10, 336, 70));
  // Moved to x 100, y 10: 100 + 60 = 160, and 10 + 36 = 46.
  EXPECT_EQ(slider.GetThumbRect(), CRect(160, 10, 196, 46)) << "the thumb follows the control";
}

TEST(Slider, DraggingPinsAtTheEndsAndReportsOnlyChanges) {
  Recorder owner;
  MSlider slider(&owner, 3, CRect(0, 0, 236, 60), 1, 1);
  slider.SetProgress(5);  // thumb 100..136
  // A press inside the thumb at 100..136 returns 1 and starts a drag without changing the value.
  EXPECT_EQ(slider.OnLButtonDown(0, CPoint(110, 10)), 1);
  EXPECT_TRUE(slider.IsDragging());
  EXPECT_TRUE(owner.notes.empty()) << "a press on the thumb changes nothing yet";
  const struct {
    int x;
    int value;
    bool reported;
  } moves[] = {
      {150, 8, true},     // 150 x 11 / 200
      {152, 8, false},    // same value: nothing
      {1000, 10, true},   // past the right end: pinned at the maximum
      {2000, 10, false},  // further: still the maximum, nothing sent
      {-50, 0, true},     // past the left end: the minimum
      {-500, 0, false},   // further: nothing sent
  };
  for (const auto& m : moves) {
    // Counted before each move so each row checks whether it alone added one kNotifyScroll
    // carrying the new value.
    size_t before = owner.notes.size();
    slider.OnMouseMove(MK_LBUTTON, CPoint(m.x, 10));
    EXPECT_EQ(slider.GetProgress(), m.value) << "x " << m.x;
    ASSERT_EQ(owner.notes.size(), before + (m.reported ? 1 : 0)) << "x " << m.x;
    if (m.reported) {
      EXPECT_EQ(owner.notes.back(), (Note{3, kNotifyScroll, static_cast<unsigned>(m.value), 0}));
    }
  }
  // The release ends the drag and sends kNotifyClick with wParam 0, though the point is far
  // outside the control.
  slider.OnLButtonUp(0, CPoint(-500, 10));
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_EQ(owner.notes.back(), (Note{3, kNotifyClick, 0, 0}));
  size_t before = owner.notes.size();
  slider.OnMouseMove(0, CPoint(150, 10));
  EXPECT_EQ(owner.notes.size(), before) << "no drag after the release";
}

TEST(Slider, PressBesideTheThumbJumpsFirst) {
  Recorder owner;
  MSlider slider(&owner, 3, CRect(0, 0, 236, 60), 1, 1);
  slider.OnLButtonDown(0, CPoint(150, 10));  // value 8: thumb 160..196, not under the point
  EXPECT_EQ(slider.GetProgress(), 8);
  EXPECT_FALSE(slider.IsDragging());
  // The jump sends one kNotifyScroll and no click, because no drag started.
  EXPECT_EQ(owner.Codes(), std::vector<unsigned>{kNotifyScroll});
  slider.OnMouseMove(MK_LBUTTON, CPoint(20, 10));
  EXPECT_EQ(slider.GetProgress(), 8) << "without a drag the thumb stays";
  slider.OnLButtonUp(0, CPoint(20, 10));
  owner.Clear();
  // 100 x 11 / 200 = 5 puts the thumb at 100..136, which covers the press, so this jump also
  // starts a drag.
  slider.OnLButtonDown(0, CPoint(100, 10));  // value 5: thumb 100..136 under the point
  EXPECT_EQ(slider.GetProgress(), 5);
  EXPECT_TRUE(slider.IsDragging());
  slider.OnLButtonUp(0, CPoint(100, 10));
  EXPECT_EQ(owner.Codes(), (std::vector<unsigned>{kNotifyScroll, kNotifyClick}));
  // Hover follows the pointer: set when the release is over the thumb, cleared by a move to 20,50,
  // which is off the thumb.
  EXPECT_TRUE(slider.IsHover()) << "released over the thumb";
  slider.OnMouseMove(0, CPoint(20, 50));
  EXPECT_FALSE(slider.IsHover());
}

TEST(Slider, WheelStepsByOneAndIsAlwaysHandled) {
  Recorder owner;
  MSlider slider(&owner, 3, CRect(0, 0, 236, 60), 1, 1);
  slider.SetProgress(9);
  // OnScroll returns 1 even when the value is pinned; a wheel step reports kNotifyClick with the
  // new value, unlike a drag's kNotifyScroll.
  EXPECT_EQ(slider.OnScroll(1, 0, CPoint(10, 10)), 1);  // away from the user: up
  EXPECT_EQ(slider.GetProgress(), 10);
  EXPECT_EQ(slider.OnScroll(1, 0, CPoint(10, 10)), 1);
  EXPECT_EQ(slider.GetProgress(), 10);
  EXPECT_EQ(owner.notes, (std::vector<Note>{{3, kNotifyClick, 10, 0}})) << "only the step that changed reports";
  EXPECT_EQ(slider.OnScroll(1, 1, CPoint(10, 10)), 1);  // towards the user: down
  EXPECT_EQ(slider.GetProgress(), 9);
}

TEST(Slider, ARangeWithoutRoomTakesNoPresses) {
  Recorder owner;
  MSlider slider(&owner, 3, CRect(0, 0, 236, 60), 1, 1);
  // Raising the minimum to the maximum of 10 pulls the value up to 10 and leaves no span to map
  // pixels onto.
  slider.SetMinProgress(10);
  EXPECT_EQ(slider.GetProgress(), 10);
  slider.OnLButtonDown(0, CPoint(20, 10));
  slider.OnMouseMove(MK_LBUTTON, CPoint(200, 10));
  EXPECT_FALSE(slider.IsDragging());
  EXPECT_EQ(slider.GetProgress(), 10);
  EXPECT_TRUE(owner.notes.empty());
  // The wheel is still claimed but cannot move the value below the minimum.
  EXPECT_EQ(slider.OnScroll(1, 1, CPoint(10, 10)), 1);
  EXPECT_EQ(slider.GetProgress(), 10);
}

// ---------------------------------------------------------------------------
// Progress bar
// ---------------------------------------------------------------------------

TEST(Progress, ValuesRunAndText) {
  Recorder owner;
  // Id 4, 100 by 20; the cases show a default maximum of 100.
  MProgress bar(&owner, 4, CRect(0, 0, 100, 20), 1, 1);
  // A negative value is ignored and the current 0 returned.
  EXPECT_EQ(bar.SetProgress(-1), 0);
  EXPECT_EQ(bar.SetProgress(150), 100) << "above the maximum: the maximum";
  EXPECT_EQ(bar.SetProgress(42), 42);
  owner.Clear();
  // Repeating 42 after Clear checks that an unchanged value asks for no redraw.
  EXPECT_EQ(bar.SetProgress(42), 42);
  EXPECT_EQ(owner.updates, 0) << "unchanged: no repaint";
  bar.SetTitle(u"Load ");
  // The title is put before the number; the percent sign shows only while the maximum is 100.
  EXPECT_EQ(bar.GetProgressText(), u"Load 42%");
  bar.SetMaxProgress(200);
  EXPECT_EQ(bar.GetProgressText(), u"Load 42") << "the sign only with a maximum of 100";

  bar.SetEnabled(0);
  // While disabled, SetProgress returns the kept 42 instead of storing 7.
  EXPECT_EQ(bar.SetProgress(7), 42) << "only while enabled";
  bar.SetRun(1, 3);
  EXPECT_EQ(bar.IsRunTimer(), 0) << "SetRun is ignored while disabled";
  bar.SetEnabled(1);
  // Lowering the maximum to 5 clamps the stored 42 down to 5.
  bar.SetMaxProgress(5);
  EXPECT_EQ(bar.GetProgress(), 5);
  bar.SetRun(1, 9);  // outside [0, maximum]: the progress stays
  EXPECT_EQ(bar.GetProgress(), 5);
  // A start of 3, inside 0..5, both sets the progress and starts the run timer.
  bar.SetRun(1, 3);
  EXPECT_EQ(bar.GetProgress(), 3);
  const int expected[] = {3, 3, 4, 4, 4, 0, 0, 0, 1};  // after each tick: a step every third, wrapping at 5
  for (int after : expected) {
    bar.OnTimer();
    EXPECT_EQ(bar.GetProgress(), after);
  }
  // Stopping keeps the last value, so the ticks that follow leave 1.
  bar.SetRun(0, -1);
  bar.OnTimer();
  bar.OnTimer();
  bar.OnTimer();
  EXPECT_EQ(bar.GetProgress(), 1) << "stopped";
}

// Fixture that points the program folder at the suite's data for the paint test.
class ValuePaint : public ValuesTestBase {};

TEST_F(ValuePaint, ProgressDrawsPicturesStripOrLines) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(140, 100));
  PaintManager& m = d.GetPaintManager();
  // A black background makes every unpainted pixel 0xFF000000, which the probes below compare
  // against.
  m.SetBackColor(0x000000, 0x000000);
  auto add = [&](CRect r) {
    return static_cast<MProgress*>(m.AddControl(std::make_unique<MProgress>(&d, 4, r, 1, 1)));
  };
  MProgress* lines = add(CRect(10, 10, 110, 20));
  lines->SetProgress(50);
  MProgress* strip = add(CRect(10, 30, 110, 44));
  // Two frames: frame 1 fills the done part and frame 0 the rest, as the probes at x 20 and 60
  // check.
  ASSERT_EQ(strip->SetImage(u"prog_strip.png", 2), 1);
  strip->SetProgress(25);
  MProgress* pictures = add(CRect(10, 50, 110, 64));
  ASSERT_EQ(pictures->SetBackGroundImage(u"prog_back.png"), 1);
  ASSERT_EQ(pictures->SetForeGroundImage(u"prog_fore.png"), 1);
  pictures->SetProgress(60);
  MProgress* narrow = add(CRect(10, 70, 110, 84));
  ASSERT_TRUE(RegisterProgramPicture(7001, "prog_fore.png"));
  // 7404 was never registered, so the call returns 0; 7001 was registered just above from
  // prog_fore.png.
  EXPECT_EQ(narrow->SetBackGroundImage(7404), 0) << "no such resource";
  narrow->SetBackGroundImage(u"prog_back.png");
  ASSERT_EQ(narrow->SetForeGroundImage(7001), 1) << "the fore picture from the program's resources";
  narrow->SetProgress(8);  // 8 pixels: narrower than the margins
  // A tall 24 by 80 bar at the right edge that shows its text.
  MProgress* text = add(CRect(115, 10, 139, 90));
  text->EnableShowText(1);
  text->SetProgress(7);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  ExpectGolden(hwnd, "progress.png");

  // Rect 10,10..110,20: the filled 50 pixels end at x 60, and the fore bar covers rows 17..19.
  EXPECT_EQ(Pixel(hwnd, 20, 19), 0xFFFFE100u) << "the fore bar at the bottom";
  EXPECT_EQ(Pixel(hwnd, 20, 17), 0xFFFFE100u) << "three pixels high";
  EXPECT_EQ(Pixel(hwnd, 20, 16), 0xFF000000u);
  EXPECT_NE(Pixel(hwnd, 80, 17), 0xFF000000u) << "the back line past the filled width";
  EXPECT_EQ(Pixel(hwnd, 80, 18), 0xFF000000u);
  // Strip at 10..110: 25 of 100 fills x 10..35, so x 20 is inside and x 60 outside.
  EXPECT_EQ(Pixel(hwnd, 20, 35), 0xFFFF8000u) << "strip frame 1 over the filled quarter";
  EXPECT_EQ(Pixel(hwnd, 60, 35), 0xFF808080u) << "strip frame 0 beyond it";
  EXPECT_EQ(Pixel(hwnd, 60, 44), 0xFF000000u) << "the strip is 14 pixels high";
  // The filled 60 pixels run x 10..70: x 12 is in the left margin, x 65 in the right margin, x 75
  // on the back picture.
  EXPECT_EQ(Pixel(hwnd, 12, 55), 0xFFFF0000u) << "the fore picture's left margin";
  EXPECT_EQ(Pixel(hwnd, 40, 55), 0xFFFF8000u) << "its stretched middle";
  EXPECT_EQ(Pixel(hwnd, 65, 55), 0xFFFF0000u) << "its right margin ends the filled 60 pixels";
  EXPECT_EQ(Pixel(hwnd, 75, 55), 0xFF808080u) << "the back picture beyond";
  EXPECT_EQ(Pixel(hwnd, 105, 55), 0xFF282828u) << "the back picture's right margin";
  // A fill of 8 pixels runs x 10..18, so x 15 shows the fore picture and x 19 the back picture's
  // margin.
  EXPECT_EQ(Pixel(hwnd, 15, 75), 0xFFFF0000u) << "a narrow fill shows the picture cropped";
  EXPECT_EQ(Pixel(hwnd, 19, 75), 0xFF282828u) << "and nothing past it";
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Level control: five segments of 20 pixels with 5-pixel gaps.
// ---------------------------------------------------------------------------

TEST(Level, ReleaseOverASegmentSetsItsLevel) {
  Recorder owner;
  // 125 pixels hold five 20-pixel segments and four 5-pixel gaps, so segment i starts at i x 25.
  MLevelCtrl level(&owner, 5, CRect(0, 0, 125, 20), 1, 1);
  level.SetRangeValue(1, 5);
  EXPECT_EQ(level.GetSegmentRect(2), CRect(50, 0, 70, 20));
  // The press is claimed; the level only changes on release.
  EXPECT_EQ(level.OnLButtonDown(0, CPoint(60, 10)), 1);
  level.OnLButtonUp(0, CPoint(60, 10));
  // 60 lies in segment 2 (50..70), which is level 3 in the 1..5 range, reported once with
  // kNotifyClick.
  EXPECT_EQ(level.GetLevelValue(), 3);
  EXPECT_EQ(owner.notes, (std::vector<Note>{{5, kNotifyClick, 3, 0}}));
  level.OnLButtonUp(0, CPoint(65, 10));
  level.OnLButtonUp(0, CPoint(22, 10));  // in a gap
  EXPECT_EQ(owner.notes.size(), 1u) << "the same level, or no segment: nothing";
  level.SetEnabled(0);
  level.OnLButtonUp(0, CPoint(110, 10));
  EXPECT_EQ(level.GetLevelValue(), 3) << "not while disabled";
  // SetLevelValue clamps to 1..5 and never notifies.
  level.SetLevelValue(9);
  EXPECT_EQ(level.GetLevelValue(), 5);
  level.SetLevelValue(-3);
  EXPECT_EQ(level.GetLevelValue(), 1);
  EXPECT_EQ(owner.notes.size(), 1u) << "setting reports nothing";
}

// ---------------------------------------------------------------------------
// Spin button
// ---------------------------------------------------------------------------

TEST(Spin, KeysEditTheValueWhileFocused) {
  // Each case: the starting value, the key, the digit limit, the expected value and whether
  // kNotifySpinChanged is sent.
  const struct {
    int start;
    unsigned key;
    int limit;
    int expected;
    bool reported;
  } cases[] = {
      {50, VK_BACK, 3, 5, true},    {5, VK_BACK, 3, 0, true},    // below 10 becomes 0
      {0, VK_BACK, 3, 0, false},    {100, VK_UP, 3, 1, true},    // wraps to the minimum
      {7, VK_ADD, 3, 8, true},      {1, VK_DOWN, 3, 100, true},  // wraps to the maximum
      {9, VK_SUBTRACT, 3, 8, true}, {1, '2', 3, 12, true},
      {12, VK_NUMPAD5, 3, 1, true},  // 125 is above the maximum: the minimum
      {100, '7', 3, 7, true},        // "1007" is too long: the digit alone
      {0, '0', 3, 100, true},        // 0 is below the minimum: the maximum
      {5, '5', 1, 5, true},          // unchanged, still reported
      {5, VK_LEFT, 3, 5, false},    {5, VK_RIGHT, 3, 5, false},
  };
  for (const auto& c : cases) {
    // A fresh focused control with range 1..100 for each case, so only the key under test acts.
    Recorder owner;
    MSpinButton spin(&owner, 6, CRect(0, 0, 60, 24), 1, 1);
    spin.SetRange(1, 100);
    spin.SetLimitLength(c.limit);
    spin.SetControlFocus(1);
    spin.SetCurValue(c.start == 0 ? 5 : c.start);
    if (c.start == 0) spin.OnKeyDown(VK_BACK, 1, 0);  // 0 lies below the range: only typing reaches it
    ASSERT_EQ(spin.GetCurValue(), c.start);
    owner.Clear();
    // While focused, OnKeyDown returns 1 for every key, even the arrows that change nothing.
    EXPECT_EQ(spin.OnKeyDown(c.key, 1, 0), 1) << "key " << c.key << " from " << c.start;
    EXPECT_EQ(spin.GetCurValue(), c.expected) << "key " << c.key << " from " << c.start;
    EXPECT_EQ(owner.Codes(), c.reported ? std::vector<unsigned>{kNotifySpinChanged} : std::vector<unsigned>{})
        << "key " << c.key << " from " << c.start;
  }
}

TEST(Spin, UnfocusedIgnoresKeysAndArrowsStep) {
  Recorder owner;
  MSpinButton spin(&owner, 6, CRect(0, 0, 60, 24), 1, 1);
  // A new spin button starts at 0.
  EXPECT_EQ(spin.GetCurValue(), 0);
  spin.SetCurValue(50);
  // Without focus a digit key is not handled: it returns 0 and the value stays.
  EXPECT_EQ(spin.OnKeyDown('3', 1, 0), 0);
  EXPECT_EQ(spin.GetCurValue(), 50);
  // In the 60 by 24 control, x 55 hits an arrow; y 4 lies in the upper half and y 20 in the lower
  // half.
  spin.OnLButtonDown(0, CPoint(55, 4));  // upper arrow
  EXPECT_EQ(spin.GetCurValue(), 51);
  spin.OnLButtonDown(0, CPoint(55, 20));  // lower arrow
  spin.OnLButtonDown(0, CPoint(55, 20));
  EXPECT_EQ(spin.GetCurValue(), 49);
  // A press on the number steps nothing and sends nothing, so three arrow presses leave three
  // notes.
  spin.OnLButtonDown(0, CPoint(20, 12));  // the number itself
  EXPECT_EQ(owner.Codes(), std::vector<unsigned>(3, kNotifySpinChanged));
  // With no SetRange, the default bounds cap the value at 100.
  spin.SetCurValue(500);
  EXPECT_EQ(spin.GetCurValue(), 100) << "clamped";
}

}  // namespace
}  // namespace ValuesTest
