// Panel scroll bars: thumb rules, visibility, dragging and paging, the
// panel's bars, offsets and creation by class name.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/c_scroll_horizontal.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/controls/m_panel.h"
#include "ui/host/headless/headless_input.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using Velum::CScrollHorizontal;
using Velum::CScrollVertical;
using Velum::MControl;
using Velum::MK_LBUTTON;
using Velum::MPanel;
using Velum::MScroll;

// One row of the thumb-length table: the track length, page, range maximum and arrow size, the
// expected length, and the reason printed on failure.
struct ThumbCase {
  int track, page, max, arrow, expected;
  const char* why;
};

TEST(ScrollThumb, LengthFollowsTheRules) {
  // Taken together, the rows fit these rules: the longer of 100 and the page's share of the track
  // (500 of 1000 on 400 gives 200); half the arrow size when that is longer (240 gives 120); the
  // track less 50 when that is under 100; and in these rows never below kMinThumb nor beyond the
  // track.
  const ThumbCase cases[] = {
      {400, 40, 1000, 0, 100, "a small page keeps a 100-pixel thumb"},
      {400, 0, 1000, 0, 100, "no page at all: still 100"},
      {400, 500, 1000, 0, 200, "a large page gives its share of the track"},
      {151, 10, 1000, 0, 100, "track - 50 above 100: 100"},
      {150, 10, 1000, 0, 100, "track - 50 of exactly 100"},
      {140, 10, 1000, 0, 90, "short track: the track less 50"},
      {120, 10, 1000, 0, 70, "short track: the track less 50"},
      {300, 10, 1000, 240, 120, "half the arrow size when larger"},
      {40, 10, 1000, 0, MScroll::kMinThumb, "a very short track keeps a thumb one can grab"},
      {5, 1, 1000, 0, 5, "never longer than the track"},
      {0, 10, 1000, 0, 0, "no track, no thumb"},
  };
  for (const ThumbCase& c : cases) {
    EXPECT_EQ(MScroll::ThumbLength(c.track, c.page, c.max, c.arrow), c.expected)
        << c.why << " (track " << c.track << ", page " << c.page << ")";
  }
}

TEST(ScrollThumb, AutomaticPageIsTheLengthOrATenthOfTheRange) {
  Recorder owner;
  // A 200-pixel bar with no range set takes its own length as the page.
  CScrollVertical bar(&owner, 1, CRect(0, 0, 7, 200), 1);
  EXPECT_EQ(bar.GetPageSize(), 200);
  bar.SetScrollMaxRange(3000);  // ten bars (2000) do not cover it
  EXPECT_EQ(bar.GetPageSize(), 300);
  // An explicit page of 50 replaces the automatic one.
  bar.SetScrollSize(50, 10);
  EXPECT_EQ(bar.GetPageSize(), 50);
}

TEST(ScrollThumb, ThumbSitsAtThePositionsShareOfTheTrack) {
  Recorder owner;
  CScrollVertical bar(&owner, 1, CRect(10, 20, 17, 420), 1);
  // SetScrollInfo takes the range, position, page and row step, as the later tests show; a page of
  // 100 out of 1000 on a 400-pixel track gives a 100-pixel thumb with 300 pixels of room.
  bar.SetScrollInfo(1000, 0, 100, 10);
  EXPECT_EQ(bar.GetThumbRect(), CRect(10, 20, 17, 120));
  bar.SetScrollCurrentPos(500);
  // Position 500 of 1000 puts the thumb halfway through the 300 pixels of room, at 20 + 150.
  EXPECT_EQ(bar.GetThumbRect().top, 20 + 150);
  bar.SetScrollCurrentPos(5000);  // clamped to the range
  EXPECT_EQ(bar.GetScrollCurrentPos(), 1000);
  EXPECT_EQ(bar.GetThumbRect().bottom, 420);
  // Positions outside the range clamp to 0 or to the range end.
  bar.SetScrollCurrentPos(-3);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 0);
  EXPECT_TRUE(owner.notes.empty()) << "setting the position reports nothing";

  CScrollHorizontal h(&owner, 2, CRect(0, 50, 300, 57), 1);
  h.SetScrollInfo(600, 300, 60, 10);  // thumb 100 on a 300 track
  // Position 300 of 600 takes half of the 200 pixels of room, so the thumb starts at x = 100.
  EXPECT_EQ(h.GetThumbRect(), CRect(100, 50, 200, 57));
}

// A bar shows only while its page is smaller than its range and the control is visible; while
// hidden, it neither hit-tests nor takes input.
TEST(ScrollBar, HiddenWhilePageIsNotSmallerThanTheRange) {
  Recorder owner;
  CScrollVertical bar(&owner, 1, CRect(0, 0, 7, 200), 1);
  bar.SetScrollInfo(200, 0, 0, 10);  // automatic page = the length = the range
  EXPECT_FALSE(bar.IsScrollShown());
  EXPECT_FALSE(bar.PtInRect(CPoint(3, 10)));
  // The handlers return 0 to say the event was not taken.
  EXPECT_EQ(bar.OnLButtonDown(0, CPoint(3, 150)), 0);
  EXPECT_EQ(bar.OnMouseMove(0, CPoint(3, 10)), 0);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 0);
  EXPECT_TRUE(owner.notes.empty());

  bar.SetScrollInfo(200, 0, 250, 10);
  EXPECT_FALSE(bar.IsScrollShown()) << "a page larger than the range";
  bar.SetScrollInfo(201, 0, 0, 10);
  EXPECT_TRUE(bar.IsScrollShown());
  EXPECT_TRUE(bar.PtInRect(CPoint(3, 10)));
  bar.SetVisible(0);
  EXPECT_FALSE(bar.IsScrollShown()) << "a hidden control stays hidden";
}

// Checks the changing flag while the bar's report is delivered.
class ChangeWatcher : public Recorder {
 public:
  // Records the bar's changing flag at the moment each report arrives, or -1 if no bar is attached
  // yet, then passes the report on.
  int OnBaseMessage(unsigned id, unsigned code, unsigned wParam, intptr_t lParam) override {
    changing.push_back(bar != nullptr ? bar->IsChangeing() : -1);
    return Recorder::OnBaseMessage(id, code, wParam, lParam);
  }
  // Set once the bar exists; the watcher is built first because the bar takes it as its owner.
  MScroll* bar = nullptr;
  std::vector<int> changing;
};

TEST(ScrollBar, DraggingMovesThePositionAndReportsEachMove) {
  ChangeWatcher owner;
  CScrollVertical bar(&owner, 1, CRect(0, 0, 7, 400), 1);
  owner.bar = &bar;
  bar.SetScrollInfo(1000, 0, 100, 10);  // thumb 100, room 300

  // y = 50 is within the thumb at 0 to 100, so the press grabs it and returns 1.
  EXPECT_EQ(bar.OnLButtonDown(0, CPoint(3, 50)), 1);
  EXPECT_EQ(bar.GetThumbState(), 2);
  EXPECT_TRUE(owner.notes.empty()) << "a press on the thumb only starts the drag";
  bar.OnMouseMove(MK_LBUTTON, CPoint(3, 110));
  // The pointer moved 60 pixels, so the thumb top goes to 60 and the position to 60 x 1000 / 300 =
  // 200, which is reported in w.
  EXPECT_EQ(bar.GetThumbRect().top, 60);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 200);
  ASSERT_EQ(owner.notes.size(), 1u);
  EXPECT_EQ(owner.notes[0], (Note{1, Velum::kNotifyScroll, 200, 0}));
  // The changing flag is 1 while the report is delivered and back to 0 once the move is done.
  EXPECT_EQ(owner.changing, std::vector<int>{1});
  EXPECT_EQ(bar.IsChangeing(), 0);

  bar.OnMouseMove(MK_LBUTTON, CPoint(3, 900));  // far past the end
  EXPECT_EQ(bar.GetScrollCurrentPos(), 1000);
  EXPECT_EQ(bar.GetThumbRect().bottom, 400);
  // When the thumb is already pinned at the end, a further move changes nothing and reports
  // nothing; the move back to the top does report.
  bar.OnMouseMove(MK_LBUTTON, CPoint(3, 1200));
  EXPECT_EQ(owner.notes.size(), 2u) << "a thumb pinned at the end does not move again";
  bar.OnMouseMove(MK_LBUTTON, CPoint(3, -500));
  EXPECT_EQ(bar.GetScrollCurrentPos(), 0);
  EXPECT_EQ(owner.notes.size(), 3u);

  // The thumb is back at 0 to 100, so y = 20 is on it and the release leaves it hovered.
  bar.OnLButtonUp(0, CPoint(3, 20));
  EXPECT_EQ(bar.GetThumbState(), 1) << "released over the thumb: hover";
  bar.OnMouseMove(0, CPoint(3, 300));
  EXPECT_EQ(bar.GetThumbState(), 0);
  EXPECT_EQ(owner.notes.size(), 3u) << "moves after the release do not drag";
}

TEST(ScrollBar, PressBesideTheThumbMovesItOnePageOfTheTrack) {
  Recorder owner;
  CScrollVertical bar(&owner, 1, CRect(0, 0, 7, 400), 1);
  bar.SetScrollInfo(1000, 0, 100, 10);  // page share of the track: 40 pixels
  // y = 350 is below the thumb, so the thumb moves down 40 pixels rather than to the pointer, and
  // the position becomes 40 x 1000 / 300, which is 133 in integer arithmetic.
  bar.OnLButtonDown(0, CPoint(3, 350));
  bar.OnLButtonUp(0, CPoint(3, 350));
  EXPECT_EQ(bar.GetThumbRect().top, 40);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 40 * 1000 / 300);
  ASSERT_EQ(owner.Codes(), std::vector<unsigned>{Velum::kNotifyScroll});
  // A press above the thumb pages back and stops at the top.
  bar.OnLButtonDown(0, CPoint(3, 10));
  EXPECT_EQ(bar.GetThumbRect().top, 0);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 0);
  bar.OnLButtonDown(0, CPoint(3, 390));
  // Each page press reports, and the last report carries the position reached.
  bar.OnLButtonDown(0, CPoint(3, 390));
  EXPECT_EQ(owner.notes.back().w, static_cast<unsigned>(bar.GetScrollCurrentPos()));
  bar.SetEnabled(0);
  size_t before = owner.notes.size();
  bar.OnLButtonDown(0, CPoint(3, 390));
  EXPECT_EQ(owner.notes.size(), before) << "a disabled bar ignores presses";
}

TEST(ScrollBar, RowsAndTheEndOfTheRange) {
  Recorder owner;
  CScrollVertical bar(&owner, 1, CRect(0, 0, 7, 100), 1);
  bar.SetScrollInfo(500, 0, 0, 10);
  // With a row step of 10, three rows move the position to 30; ScrollRow returns 1 when the
  // position moved, even if it was clamped, and 0 when it could not move.
  EXPECT_EQ(bar.ScrollRow(3), 1);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 30);
  EXPECT_EQ(bar.ScrollRow(-100), 1);
  EXPECT_EQ(bar.GetScrollCurrentPos(), 0);
  EXPECT_EQ(bar.ScrollRow(-1), 0) << "already at the start";
  // The final position is the range itself, 500.
  bar.SetScrollFinalPos();
  EXPECT_EQ(bar.GetScrollCurrentPos(), 500);
  EXPECT_EQ(bar.ScrollRow(1), 0);
  // Neither row moves nor the final position report; SetScrollCurrentPosEx does, but only when the
  // position changes, so the repeated 250 adds nothing.
  EXPECT_TRUE(owner.notes.empty());
  bar.SetScrollCurrentPosEx(250);
  bar.SetScrollCurrentPosEx(250);
  EXPECT_EQ(owner.notes, (std::vector<Note>{{1, Velum::kNotifyScroll, 250, 0}}));
}

// ---------------------------------------------------------------------------
// The panel's bars
// ---------------------------------------------------------------------------

class Probe : public MControl {
 public:
  using MControl::MControl;
  // Draws nothing; it only records the point its press arrives at and reports a press under its
  // own id.
  void DrawControl(cairo_t*, const CRect&) override {}
  int OnControlLButtonDown(unsigned, CPoint p) override {
    last = p;
    SendMessageW(Velum::kNotifyPress);
    return 1;
  }
  CPoint last;
};

// The vertical bar takes id 1 and the horizontal bar id 2, each 7 pixels thick on the right and
// bottom edges (210 - 7 = 203, 110 - 7 = 103), and both follow SetRect.
TEST(Panel, OwnsTwoBarsAlongItsEdges) {
  Recorder owner;
  MPanel panel(&owner, 40, CRect(10, 10, 210, 110), 1);
  CScrollVertical* v = panel.GetVScrollBar();
  CScrollHorizontal* h = panel.GetHScrollBar();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(v->GetControlID(), 1u);
  EXPECT_EQ(h->GetControlID(), 2u);
  EXPECT_EQ(v->GetRect(), CRect(203, 10, 210, 110));
  EXPECT_EQ(h->GetRect(), CRect(10, 103, 210, 110));
  EXPECT_FALSE(v->IsVisible()) << "bars start hidden";
  panel.SetRect(CRect(50, 60, 150, 260));
  EXPECT_EQ(v->GetRect(), CRect(143, 60, 150, 260));
  EXPECT_EQ(h->GetRect(), CRect(50, 253, 150, 260));
  EXPECT_EQ(panel.GetVScrollOffset(), 0);
}

TEST(Panel, ScrollOffsetMovesChildPointsButNotTheBars) {
  Recorder owner;
  MPanel panel(&owner, 40, CRect(0, 0, 100, 100), 1);
  auto probe = std::make_unique<Probe>(&panel, 7, CRect(0, 200, 90, 240));
  Probe* p = probe.get();
  panel.AddControl(std::move(probe));
  CScrollVertical* v = panel.GetVScrollBar();
  v->SetVisible(1);
  v->SetScrollInfo(300, 0, 0, 10);  // content 300 high in a 100-pixel view
  EXPECT_EQ(panel.GetVScrollOffset(), 0);
  // At the end of a range of 300, the offset is the content height less the view: 300 - 100 = 200.
  v->SetScrollFinalPos();
  EXPECT_EQ(panel.GetVScrollOffset(), 200);
  owner.Clear();

  // (20, 10) reaches the child as (20, 210), which is 10 plus the offset.
  panel.OnLButtonDown(0, CPoint(20, 10));
  EXPECT_EQ(p->last, CPoint(20, 210)) << "children get content coordinates";
  EXPECT_EQ(owner.notes, (std::vector<Note>{{7, Velum::kNotifyPress, 0, 0}})) << "child reports climb to the owner";
  panel.OnLButtonUp(0, CPoint(20, 10));

  owner.Clear();
  // x = 96 lies in the bar at 93 to 100; the bar gets the point unshifted, pages up from the end,
  // and reports under its id, 1.
  panel.OnLButtonDown(0, CPoint(96, 10));  // on the bar, above its thumb
  panel.OnLButtonUp(0, CPoint(96, 10));
  ASSERT_FALSE(owner.notes.empty());
  EXPECT_EQ(owner.notes.back().id, 1u);
  EXPECT_EQ(owner.notes.back().code, Velum::kNotifyScroll);
  EXPECT_LT(v->GetScrollCurrentPos(), 300) << "the bar took the plain point";
  EXPECT_GE(owner.updates, 1) << "a scroll repaints the panel";
}

TEST(Panel, ChildRedrawRequestsAreMovedIntoView) {
  Recorder owner;
  MPanel panel(&owner, 40, CRect(0, 0, 100, 100), 1);
  auto probe = std::make_unique<Probe>(&panel, 7, CRect(0, 150, 90, 190));
  Probe* p = probe.get();
  panel.AddControl(std::move(probe));
  CScrollVertical* v = panel.GetVScrollBar();
  v->SetVisible(1);
  v->SetScrollInfo(300, 300, 0, 10);  // offset 200
  owner.Clear();
  // The child at 150 to 190 sits at -50 to -10 once shifted by 200, which is above the view.
  p->UpdateControl(1);
  EXPECT_EQ(owner.updates, 0) << "a child out of view asks for no repaint";
  EXPECT_EQ(p->GetUpdate(), 0) << "but its cache is dropped";
  // After the shift, the old span -50 to -10 and the new span 20 to 60 together give 0 to 60 once
  // clipped to the view, 90 wide.
  p->SetRect(CRect(0, 220, 90, 260));
  EXPECT_EQ(owner.last_rect, CRect(0, 0, 90, 60)) << "old and new rectangles moved up by 200, clipped";
}

TEST(Panel, CreatesControlsByPanelLevelNames) {
  Recorder owner;
  MPanel panel(&owner, 40, CRect(0, 0, 100, 100), 1);
  // Empty names, unknown names and a class the panel does not make all return nullptr and add
  // nothing.
  EXPECT_EQ(panel.CreateControl(u"", 5, CRect(0, 0, 10, 10), u""), nullptr);
  EXPECT_EQ(panel.CreateControl(u"NoSuchControl", 5, CRect(0, 0, 10, 10), u""), nullptr);
  EXPECT_EQ(panel.CreateControl(u"BatteryCtrl", 5, CRect(0, 0, 10, 10), u""), nullptr)
      << "a window-level class is refused inside a panel";
  EXPECT_EQ(panel.GetControls().size(), 2u) << "nothing but the bars";
}

// ---------------------------------------------------------------------------
// Drawing on the headless window system
// ---------------------------------------------------------------------------

class ScrollPaint : public ValuesTestBase {};

TEST_F(ScrollPaint, BarsDrawTheLibraryPictureOrTheSkinFallback) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(120, 100));
  Velum::PaintManager& m = d.GetPaintManager();
  auto* panel = static_cast<MPanel*>(m.AddControl(std::make_unique<MPanel>(&d, 40, CRect(10, 10, 110, 90), 1)));
  CScrollVertical* v = panel->GetVScrollBar();
  CScrollHorizontal* h = panel->GetHScrollBar();
  v->SetVisible(1);
  h->SetVisible(1);
  // Position 200 of 400 puts the vertical thumb mid-track, leaving track on both sides of it.
  v->SetScrollInfo(400, 200, 0, 10);
  h->SetScrollInfo(100, 0, 0, 10);  // the page covers the range: stays hidden
  ASSERT_TRUE(d.ShowAndPaint());
  ExpectGolden(d.GetSafeHwnd(), "scroll_resource.png");
  // y = 86 is where the 7-pixel horizontal bar would sit (83 to 90); it is compared with y = 5,
  // above the panel.
  uint32_t back = Pixel(d.GetSafeHwnd(), 60, 86);
  EXPECT_EQ(back, Pixel(d.GetSafeHwnd(), 60, 5)) << "the hidden horizontal bar draws nothing";

  // Without scroll resources the bars take the skin's one-frame pictures.
  d.SetScrollResID(0, 0);
  // The panel is marked for redraw and the test waits for the paint, so the fallback pictures are
  // on screen before any pixel is read.
  panel->UpdateControl(1);
  ASSERT_TRUE(d.WaitForPaint());
  // x = 106 is inside the vertical bar (103 to 110); a point 20 below the thumb's top is on the
  // thumb, and one 2 above it is on the track.
  EXPECT_EQ(Pixel(d.GetSafeHwnd(), 106, v->GetThumbRect().top + 20), 0xFF00FFFFu) << "img_scroll_v.png";
  EXPECT_NE(Pixel(d.GetSafeHwnd(), 106, v->GetThumbRect().top - 2), 0xFF00FFFFu) << "no track picture";
  d.DestroyWindow();
}

}  // namespace
}  // namespace ValuesTest
