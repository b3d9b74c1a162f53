// MTabCtrl and MTabLayout on the headless window system: the strip's layout
// (horizontal, vertical, hidden tabs, shared widths, separators, buttons),
// selection with its pages and notifications, the pointer, the change
// animation, the page container's mouse rule, and creation by class name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lists_support.h"
#include "ui/control_factory.h"
#include "ui/controls/m_air_bladder.h"
#include "ui/controls/m_tab_ctrl.h"
#include "ui/controls/m_tab_layout.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"

namespace ListsTest {
namespace {

using namespace Velum;

// The strip's control id; every notification the tests expect from the strip carries it as its
// first field.
constexpr unsigned kTabs = 49;
// The strip is 400 pixels wide, starting at (10, 10). The animation's 400-pixel offsets, the 40
// pixels per tick and the shared-width sums of 380 and 400 pixels all come from this width.
const CRect kStrip(10, 10, 410, 90);

// A shown dialog with a horizontal strip over kStrip and one page per tab.
struct TabFixture {
  // Declared before the dialog, so the fixture pictures exist before the dialog is built and
  // outlive it when the members are destroyed in reverse order.
  FixtureProgram program;
  ListDialog dialog;
  MTabCtrl* tabs = nullptr;
  std::vector<MControl*> pages;

  TabFixture() {
    // Three solid 32 by 32 frames. The drawing test reads the first as the normal tab and the
    // second as the hovered or selected one.
    program.Strip("tab.png", 32, 32, {0xFF303030, 0xFFFFFFFF, 0xFFFF0000});
    // The tab button's 10 by 10 frames; the button rects checked below are 10 pixels square for
    // this reason.
    program.Strip("tab_btn.png", 10, 10, {0xFF0000FF, 0xFF00FF00, 0xFFFF00FF});
    // One 2 by 20 frame, which gives the separator rects their 2-pixel width and 20-pixel height.
    program.Strip("sep.png", 2, 20, {0xFF777777});
    EXPECT_TRUE(dialog.Make(500, 300));
    // The trailing 1, 1 create the strip visible and enabled, as the factory test at the end
    // shows. The dynamic_cast yields null if the class name makes some other control, which the
    // next check reports.
    tabs = dynamic_cast<MTabCtrl*>(
        dialog.GetPaintManager().CreateControl(&dialog, u"MTabCtrl", kTabs, kStrip, u"", 1, 1));
    EXPECT_NE(tabs, nullptr);
  }
  // The window goes before the members do, so the strip and its pages are torn down while the
  // dialog still exists.
  ~TabFixture() { dialog.DestroyWindow(); }

  // `count` tabs with ids 10, 11, ..., each with a page (MTabLayout 50, 51, ...).
  void AddTabs(int count, int width = 0, const std::u16string& picture = u"tab.png") {
    // Ids follow the count of pages made so far, so repeated calls keep numbering on. For example,
    // a second call after two tabs makes page 52 and tab 12 with the text "tab 2".
    for (int i = 0; i < count; ++i) {
      // The page is made by the strip beside itself in its parent, not inside the strip; the
      // TabPage tests below check which parent and which classes.
      MControl* page = tabs->CreatePanel(u"MTabLayout", 50 + static_cast<unsigned>(pages.size()),
                                         CRect(10, 100, 490, 290));
      EXPECT_NE(page, nullptr);
      pages.push_back(page);
      std::u16string text = u"tab " + std::u16string(1, char16_t(u'0' + pages.size() - 1));
      // The -1 is the frame count, which the first layout test reads as three frames. A width of 0
      // leaves the tab to its picture's frame width or to the common width. InsertItem answers 1
      // on success.
      EXPECT_EQ(tabs->InsertItem(10 + static_cast<unsigned>(pages.size() - 1), text, picture, page, -1, width), 1);
    }
  }
  // GetItemInfo answers null past the last tab, so this helper is only for existing indexes.
  CRect TabRect(int index) { return tabs->GetItemInfo(index)->rect; }
};

// A square of one colour.
class Swatch : public MControl {
 public:
  Swatch(MObject* parent, unsigned id, CRect rect, uint32_t argb) : MControl(parent, id, rect), argb_(argb) {}
  void DrawControl(cairo_t* dc, const CRect&) override { MRender::DrawColor(dc, rect_, argb_); }

 private:
  uint32_t argb_;
};

// Indexes of the pages that are visible, in order, so a check can say that only the selected tab's
// page shows.
std::vector<int> VisiblePages(const TabFixture& f) {
  std::vector<int> shown;
  for (size_t i = 0; i < f.pages.size(); ++i) {
    if (f.pages[i]->IsVisible()) shown.push_back(static_cast<int>(i));
  }
  return shown;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

TEST(TabLayout, TabsLieSideBySideFromThePaddings) {
  TabFixture f;
  // The tabs start inside the paddings: left 10 + 5 = 15, top 10 + 4 = 14. The first tab is 32
  // pixels wide and high from its picture, giving (15, 14, 47, 46).
  f.tabs->SetLeftRightPading(5, 5);
  f.tabs->SetTopBottomPading(4, 0);
  f.AddTabs(1);           // its picture's frame width and height
  f.AddTabs(2, 60);       // its own width
  f.AddTabs(1, 0, u"");   // no picture: the common width (none yet)
  TabItemInfo* first = f.tabs->GetItemInfo(0);
  EXPECT_EQ(first->frame_count, 3) << "frames -1 means 3";
  EXPECT_EQ(first->frame_width, 32);
  EXPECT_EQ(first->picture_height, 32);
  EXPECT_EQ(first->id, 10u);
  EXPECT_EQ(first->visible, 1);
  EXPECT_EQ(f.TabRect(0), CRect(15, 14, 47, 46));
  // Each tab starts where the one before ends: 47 + 60 = 107, and 107 + 60 = 167.
  EXPECT_EQ(f.TabRect(1), CRect(47, 14, 107, 46));
  EXPECT_EQ(f.TabRect(2), CRect(107, 14, 167, 46));
  EXPECT_EQ(f.TabRect(3).Width(), 0) << "no picture and no width";
  EXPECT_EQ(f.tabs->GetItemInfo(4), nullptr);
  EXPECT_EQ(f.tabs->GetItemID(2), 12u);
  // An index with no tab gives all bits set rather than 0.
  EXPECT_EQ(f.tabs->GetItemID(9), 0xFFFFFFFFu);

  f.tabs->SetTabCtrlHeight(80);
  // The common width replaces each tab's own width, including the picture-sized first tab. So tab
  // 2 starts at 15 + 2 * 80 = 175 and runs 80 pixels; the height 80 takes it from 14 to 94.
  f.tabs->SetItemWidth(80, 0, 1);
  EXPECT_EQ(f.tabs->GetCtrlHeight(), 80);
  EXPECT_EQ(f.TabRect(2), CRect(175, 14, 255, 94)) << "the common width and height";
}

TEST(TabLayout, HidingATabMovesTheOthersIntoItsPlaceAndKeepsTheSelection) {
  TabFixture f;
  // Set before the tabs exist, so each tab inserted afterwards takes the 80-pixel width.
  f.tabs->SetItemWidth(80, 0, 1);
  f.AddTabs(4);
  f.tabs->SetSelectItem(2);
  // Cleared after the selection's own notification, so only what hiding sends is left to check.
  f.dialog.notes.clear();
  CRect hidden_place = f.TabRect(1);
  // Tab 2 moves into tab 1's old place and tab 3 follows it. The selection and its page stay, and
  // nothing is reported.
  f.tabs->SetItemVisible(1, 0);
  EXPECT_EQ(f.tabs->GetItemVisible(1), 0);
  EXPECT_TRUE(f.TabRect(1).IsRectEmpty());
  EXPECT_EQ(f.TabRect(2), hidden_place);
  EXPECT_EQ(f.TabRect(3).left, hidden_place.right);
  EXPECT_EQ(f.tabs->GetSelectItem(), 2);
  EXPECT_TRUE(f.dialog.notes.empty()) << "no selection change reported";
  EXPECT_EQ(VisiblePages(f), std::vector<int>{2});
  f.tabs->SetItemVisible(1, 1);
  EXPECT_EQ(f.TabRect(2).left, hidden_place.right);
  // An index with no tab reads as hidden.
  EXPECT_EQ(f.tabs->GetItemVisible(7), 0);
}

TEST(TabLayout, SharedWidthsAreClampedAndReappliedOnInsertion) {
  struct Case {
    int largest;
    int smallest;
    int expect;
  };
  // 380 pixels inside the paddings shared by 4 tabs: 95 each.
  const Case kCases[] = {{90, 50, 90}, {200, 100, 100}, {200, 60, 95}, {120, 0, 120}};
  for (const Case& c : kCases) {
    TabFixture f;
    f.tabs->SetLeftRightPading(10, 10);
    f.AddTabs(4);
    f.tabs->SetItemWidth(c.largest, c.smallest, 1);
    EXPECT_EQ(f.tabs->GetItemWidth(), c.expect) << c.largest << "/" << c.smallest;
    EXPECT_EQ(f.TabRect(1).Width(), c.expect) << c.largest << "/" << c.smallest;
  }
  TabFixture f;
  f.AddTabs(4);
  // Without paddings, 400 / 4 = 100, which lies inside 60 to 200.
  f.tabs->SetItemWidth(200, 60, 1);
  EXPECT_EQ(f.tabs->GetItemWidth(), 100);
  // Inserting reapplies the shared width: 400 / 5 = 80.
  f.AddTabs(1);
  EXPECT_EQ(f.tabs->GetItemWidth(), 80) << "a fifth tab shares the 400 pixels again";
  // The last argument 0 stores the new width without laying the tabs out again; RefreshItems
  // applies it.
  f.tabs->SetItemWidth(90, 0, 0);
  EXPECT_EQ(f.TabRect(0).Width(), 80) << "without refresh the layout waits";
  f.tabs->RefreshItems();
  EXPECT_EQ(f.TabRect(0).Width(), 90);
}

TEST(TabLayout, VerticalStripsStackTheTabsOnePixelApart) {
  TabFixture f;
  f.tabs->SetTabType(TAB_VERTICAL);
  // In a vertical strip this height is each tab's height, and the control width comes from the
  // first tab's own width, 70.
  f.tabs->SetTabCtrlHeight(80);
  f.AddTabs(1, 70);
  f.AddTabs(2);
  EXPECT_EQ(f.tabs->GetCtrlWidth(), 70) << "taken from the first tab";
  EXPECT_EQ(f.TabRect(0), CRect(10, 10, 80, 90));
  // Each tab starts one pixel below the last: 90 + 1 = 91, then 171 + 1 = 172.
  EXPECT_EQ(f.TabRect(1), CRect(10, 91, 80, 171));
  EXPECT_EQ(f.TabRect(2), CRect(10, 172, 80, 252));
  f.tabs->SetSeparatorImage(u"sep.png");
  ASSERT_EQ(f.tabs->GetSeparatorRects().size(), 2u);
  // The separator is centred across the strip, at (10 + 80) / 2 - 1 = 44. It starts one pixel
  // below tab 0 at 91, and tab 1 follows straight after it at 91 + 20 = 111.
  EXPECT_EQ(f.tabs->GetSeparatorRects()[0], CRect(44, 91, 46, 111));
  EXPECT_EQ(f.TabRect(1).top, 111);
  // The caller may move a tab (the main window puts one at the foot).
  f.tabs->GetItemInfo(2)->rect = CRect(10, 200, 80, 280);
  EXPECT_EQ(f.TabRect(2), CRect(10, 200, 80, 280));
}

TEST(TabLayout, HorizontalSeparatorsSitBetweenVisibleTabs) {
  TabFixture f;
  f.tabs->SetItemWidth(50, 0, 1);
  f.tabs->SetTabCtrlHeight(40);
  f.tabs->SetSeparatorImage(u"sep.png");
  f.AddTabs(3);
  ASSERT_EQ(f.tabs->GetSeparatorRects().size(), 2u);
  // Tab 0 runs from 10 to 60, and the separator takes x 60 to 62. Vertically it is centred in the
  // 40-pixel strip: its centre is 10 + 20 = 30, so it covers 20 to 40.
  EXPECT_EQ(f.tabs->GetSeparatorRects()[0], CRect(60, 20, 62, 40));
  EXPECT_EQ(f.TabRect(1).left, 62);
  f.tabs->SetItemVisible(2, 0);
  // Only two tabs remain visible, so a single separator lies between them.
  EXPECT_EQ(f.tabs->GetSeparatorRects().size(), 1u);
}

// ---------------------------------------------------------------------------
// Selection and pages
// ---------------------------------------------------------------------------

TEST(TabSelection, SelectingReportsTheNewIndexAndShowsItsPageOnly) {
  TabFixture f;
  f.AddTabs(3, 80);
  EXPECT_EQ(VisiblePages(f), std::vector<int>{}) << "pages stay hidden until selected";
  // SetSelectItem answers the previous index, -1 before any selection. Each real change sends
  // kNotifyClick with the new index.
  EXPECT_EQ(f.tabs->SetSelectItem(0), -1);
  EXPECT_EQ(f.tabs->SetSelectItem(2), 0);
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kTabs, kNotifyClick, 0, 0}, {kTabs, kNotifyClick, 2, 0}}));
  EXPECT_EQ(VisiblePages(f), std::vector<int>{2});
  EXPECT_EQ(f.tabs->GetPrevSelectItem(), 0);

  f.dialog.notes.clear();
  // The same index, an index past the last tab and -1 each leave the selection as it is, answer
  // the current index and send nothing.
  EXPECT_EQ(f.tabs->SetSelectItem(2), 2) << "the current index";
  EXPECT_EQ(f.tabs->SetSelectItem(3), 2) << "no such tab";
  EXPECT_EQ(f.tabs->SetSelectItem(-1), 2);
  EXPECT_TRUE(f.dialog.notes.empty()) << "nothing changed, nothing sent";
}

TEST(TabSelection, DeletingTabsKeepsASelectionThatExists) {
  TabFixture f;
  f.AddTabs(4, 80);
  f.tabs->SetSelectItem(3);
  // Tab 2 is hidden, so when the selected tab 3 is deleted the selection falls back past it to tab
  // 1.
  f.tabs->SetItemVisible(2, 0);
  EXPECT_EQ(f.tabs->DeleteItem(3), 1);
  EXPECT_EQ(f.tabs->GetSelectItem(), 1) << "beyond the last tab: the last visible one";
  EXPECT_FALSE(f.pages[3]->IsVisible()) << "the deleted tab's page is hidden";
  EXPECT_EQ(VisiblePages(f), std::vector<int>{1});
  // Deleting an earlier tab shifts the indexes down, so the selected tab's index drops from 1 to 0
  // while its id stays 11.
  EXPECT_EQ(f.tabs->DeleteItem(0), 1);
  EXPECT_EQ(f.tabs->GetSelectItem(), 0) << "the same tab, one place earlier";
  EXPECT_EQ(f.tabs->GetItemID(0), 11u);
  // Deleting an index with no tab answers 0 and changes nothing.
  EXPECT_EQ(f.tabs->DeleteItem(5), 0);
}

TEST(TabSelection, AClickSelectsTheHoveredTabAndTheTooltipFollowsThePointer) {
  TabFixture f;
  f.tabs->SetTabCtrlHeight(60);
  f.AddTabs(3, 80);
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  PaintManager& m = f.dialog.GetPaintManager();
  // The tabs are 80 wide from x 10, so tab 1 spans 90 to 170 and x 100 is over it.
  f.dialog.MoveTo(100, 40);
  EXPECT_EQ(f.tabs->GetHoverItem(), 1);
  EXPECT_EQ(m.GetTooltipCtrlID(), kTabs) << "the tab's text over the tab";
  f.dialog.ClickAt(100, 40);
  EXPECT_EQ(f.tabs->GetSelectItem(), 1);
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kTabs, kNotifyClick, 1, 0}}));
  f.dialog.MoveTo(300, 40);
  // Three 80-pixel tabs end at x 250, so x 300 is over no tab.
  EXPECT_EQ(f.tabs->GetHoverItem(), -1) << "past the last tab";
  EXPECT_EQ(m.GetTooltipCtrlID(), 0u) << "the window's tooltip is cleared";
  // A disabled strip ignores the click, and the selection stays on tab 1.
  f.tabs->SetEnabled(0);
  f.dialog.ClickAt(40, 40);
  EXPECT_EQ(f.tabs->GetSelectItem(), 1) << "disabled";
}

TEST(TabSelection, ATabsButtonReportsNineAndDoesNotSelect) {
  TabFixture f;
  f.tabs->SetTabCtrlHeight(60);
  f.tabs->SetTabButtonImage(u"tab_btn.png", 3);
  f.AddTabs(2, 80);
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  TabItemInfo* second = f.tabs->GetItemInfo(1);
  // 3 pixels inside the right edge, 6 below the top, relative to the strip.
  EXPECT_EQ(second->button_rect, CRect(160 - 3 - 10, 6, 160 - 3, 16));
  // PtInTabButton takes window coordinates: (160, 20) is strip-relative (150, 10), which is inside
  // the button.
  EXPECT_TRUE(f.tabs->PtInTabButton(CPoint(10 + 150, 10 + 10), *second));
  EXPECT_FALSE(f.tabs->PtInTabButton(CPoint(10 + 100, 10 + 10), *second));
  // A press on the button sets its pressed state 2 and reports kNotifySubButton with the tab's
  // index. Releasing leaves the hover state 1, and no tab is selected.
  f.dialog.PressAt(160, 20);
  EXPECT_EQ(second->button_state, 2);
  EXPECT_EQ(f.dialog.notes, (std::vector<Note>{{kTabs, kNotifySubButton, 1, 0}}));
  f.dialog.Release();
  EXPECT_EQ(second->button_state, 1);
  EXPECT_EQ(f.tabs->GetSelectItem(), -1);
  f.tabs->SetTabType(TAB_VERTICAL);
  f.tabs->SetTabCtrlWidth(80);
  EXPECT_EQ(f.tabs->GetItemInfo(0)->button_rect.top, 3) << "vertical strips: 3 below the top";
}

TEST(TabSelection, TheChangeAnimationTravelsTheStripInTenTicks) {
  TabFixture f;
  f.AddTabs(3, 80);
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  f.tabs->EnableAnimateChangeTab(1);
  f.tabs->SetSelectItem(0);
  // The first selection comes from -1, so there is no tab to slide from and no animation starts.
  EXPECT_FALSE(f.tabs->IsAnimating()) << "nothing to slide from";
  f.tabs->SetSelectItem(2);
  EXPECT_TRUE(f.tabs->IsAnimating());
  // A running animation holds a native timer under kAnimateTimer for the strip.
  EXPECT_NE(f.dialog.GetPaintManager().GetTimerNativeId(f.tabs, MTabCtrl::kAnimateTimer), 0u);
  ASSERT_TRUE(Headless::PumpUntil([&] { return !f.tabs->IsAnimating(); }, 3000));
  // After the last tick the offset rests at the full strip width, positive when the new index is
  // higher.
  EXPECT_EQ(f.tabs->GetAnimateOffset(), 400) << "forward over the strip's width";
  f.tabs->SetSelectItem(1);
  ASSERT_TRUE(Headless::PumpUntil([&] { return !f.tabs->IsAnimating(); }, 3000));
  EXPECT_EQ(f.tabs->GetAnimateOffset(), -400) << "backward to a lower index";
}

TEST(TabSelection, TheNewPageTravelsInFromItsSideWhileTheOffsetRuns) {
  constexpr uint32_t kGreen = 0xFF00FF00;
  // Worked example: each tick moves the page 40 pixels, so after seven forward ticks the page is 3
  // * 40 = 120 pixels right of home. After three backward ticks it is 7 * 40 = 280 pixels left of
  // home, at x 20.
  constexpr int kHome = 300;  // where the square on page 1 rests
  struct Case {
    int from;     // the tab selected before tab 1
    int ticks;    // of ten, 40 pixels each over the 400-pixel strip
    int left;     // where the square is then
    int outside;  // a point right of the page (at x 490) the square must not show at, or -1
  };
  const Case kCases[] = {
      {0, 7, kHome + 120, -1},   // forward: in from the right
      {2, 7, kHome - 120, -1},   // back: in from the left
      {0, 6, kHome + 160, 495},  // beyond the page's right edge it is cut off
      {2, 3, kHome - 280, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "from tab " << c.from << " after " << c.ticks << " ticks");
    TabFixture f;
    f.AddTabs(3, 80);
    auto* page = dynamic_cast<MTabLayout*>(f.pages[1]);
    ASSERT_NE(page, nullptr);
    page->AddControl(std::make_unique<Swatch>(page, 70, CRect(kHome, 150, kHome + 60, 190), kGreen));
    f.tabs->SetSelectItem(c.from);
    ASSERT_TRUE(f.dialog.ShowAndPaint());
    f.tabs->EnableAnimateChangeTab(1);
    f.tabs->SetSelectItem(1);
    // The test gives the ticks itself.
    f.dialog.GetPaintManager().KillTimer(f.tabs, MTabCtrl::kAnimateTimer);
    for (int i = 0; i < c.ticks; ++i) f.tabs->OnControlTimer();
    // Waits for the repaint that the ticks asked for before sampling pixels.
    ASSERT_TRUE(f.dialog.WaitForPaint());
    HWND hwnd = f.dialog.GetSafeHwnd();
    EXPECT_TRUE(f.tabs->IsAnimating());
    EXPECT_EQ(page->GetSlideOffset(), CPoint(c.left - kHome, 0));
    EXPECT_EQ(Pixel(hwnd, c.left + 5, 170), kGreen) << "the square on its way";
    EXPECT_NE(Pixel(hwnd, kHome + 5, 170), kGreen) << "not in place yet";
    if (c.outside >= 0) {
      EXPECT_NE(Pixel(hwnd, c.outside, 170), kGreen);
    }
    // The remaining ticks bring the count to ten. The tenth ends the animation and clears the
    // page's slide offset.
    for (int i = c.ticks; i < 10; ++i) f.tabs->OnControlTimer();
    EXPECT_FALSE(f.tabs->IsAnimating());
    ASSERT_TRUE(f.dialog.WaitForPaint());
    EXPECT_EQ(page->GetSlideOffset(), CPoint());
    EXPECT_EQ(Pixel(hwnd, kHome + 5, 170), kGreen) << "at rest in its place";
    EXPECT_NE(Pixel(hwnd, c.left + 5, 170), kGreen);
  }
}

TEST(TabSelection, ANewSelectionPutsASlidingPageInPlace) {
  TabFixture f;
  f.AddTabs(3, 80);
  auto* first = dynamic_cast<MTabLayout*>(f.pages[1]);
  f.tabs->SetSelectItem(0);
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  f.tabs->EnableAnimateChangeTab(1);
  f.tabs->SetSelectItem(1);
  f.dialog.GetPaintManager().KillTimer(f.tabs, MTabCtrl::kAnimateTimer);
  f.tabs->OnControlTimer();
  // One forward tick from tab 0 leaves page 1 at 400 - 40 = 360 to the right.
  EXPECT_EQ(first->GetSlideOffset(), CPoint(360, 0));
  // Reselecting mid-slide puts the page being left back at offset 0. The new page starts the full
  // width away on the left, because its index is lower.
  f.tabs->SetSelectItem(0);
  EXPECT_EQ(first->GetSlideOffset(), CPoint()) << "the page left behind is in place for next time";
  EXPECT_EQ(dynamic_cast<MTabLayout*>(f.pages[0])->GetSlideOffset(), CPoint(-400, 0)) << "back: from the left";
  // Deleting a tab stops the animation, and the deleted tab's page is left with no slide offset.
  f.tabs->DeleteItem(0);
  EXPECT_FALSE(f.tabs->IsAnimating());
  EXPECT_EQ(dynamic_cast<MTabLayout*>(f.pages[0])->GetSlideOffset(), CPoint());
}

TEST(TabDrawing, TheSelectedTabShowsTheHoverFrame) {
  TabFixture f;
  f.tabs->SetItemWidth(80, 0, 1);
  f.AddTabs(3);
  f.tabs->SetSelectItem(1);
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  HWND hwnd = f.dialog.GetSafeHwnd();
  // Pictures 32 pixels wide, centred in the 80-pixel tabs, 10 below the top.
  auto picture = [&](int tab) { return Pixel(hwnd, 10 + tab * 80 + 40, 10 + 10 + 16); };
  EXPECT_EQ(picture(0), 0xFF303030u) << "normal frame";
  EXPECT_EQ(picture(1), 0xFFFFFFFFu) << "the selected tab from the hover row";
  // Counts presents so the wait below can tell when the hover repaint has reached the window.
  int shown = Headless::PresentCount(hwnd);
  f.dialog.MoveTo(10 + 2 * 80 + 40, 40);
  ASSERT_EQ(f.tabs->GetHoverItem(), 2);
  ASSERT_TRUE(Headless::PumpUntil([&] { return Headless::PresentCount(hwnd) > shown; }, 2000));
  EXPECT_EQ(picture(2), 0xFFFFFFFFu) << "the hovered tab";
  // The selected tab keeps the second frame while another tab is hovered.
  EXPECT_EQ(picture(1), 0xFFFFFFFFu);
}

TEST(TabSelection, TheBalloonAreaShowsItsTextWhileThePointerIsInside) {
  TabFixture f;
  f.tabs->SetTabCtrlHeight(60);
  f.AddTabs(2, 80);
  // The rect is in window coordinates here and covers the first tab. The text shows in the
  // window's balloon control while the pointer is inside it.
  f.tabs->SetAirBladderInfo(CRect(10, 10, 90, 70), u"Plug in a keyboard first");
  ASSERT_TRUE(f.dialog.ShowAndPaint());
  PaintManager& m = f.dialog.GetPaintManager();
  f.dialog.MoveTo(40, 40);
  auto* balloon = dynamic_cast<MAirBladder*>(m.GetAirBladder());
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
  // While the balloon shows, the window records the strip's id as its owner.
  EXPECT_EQ(m.GetAirBladderOwner(), static_cast<int>(kTabs));
  f.dialog.MoveTo(120, 40);
  EXPECT_FALSE(IsWindowVisible(balloon->GetSafeHwnd()));
}

// ---------------------------------------------------------------------------
// The page container, creation by class name
// ---------------------------------------------------------------------------

TEST(TabPage, TakesTheMouseOnlyOverItsChildren) {
  ListDialog d;
  ASSERT_TRUE(d.Make(300, 200));
  auto* page = dynamic_cast<MTabLayout*>(
      d.GetPaintManager().CreateControl(&d, u"MTabLayout", 50, CRect(0, 0, 300, 200), u"", 1, 1));
  ASSERT_NE(page, nullptr);
  MControl* child = page->CreateControl(u"MTabCtrl", 60, CRect(50, 50, 150, 100), u"");
  ASSERT_NE(child, nullptr);
  // Outside every child the page reports no hit and declines the mouse, so the window behind it
  // can take the mouse.
  EXPECT_FALSE(page->PtInRect(CPoint(20, 20)));
  EXPECT_FALSE(page->OnCheckMouseResponse(0, CPoint(20, 20)));
  EXPECT_TRUE(page->PtInRect(CPoint(60, 60)));
  EXPECT_TRUE(page->OnCheckMouseResponse(0, CPoint(60, 60)));
  child->SetVisible(0);
  // The point is still inside the child's rect, but a hidden child no longer makes the page
  // answer.
  EXPECT_FALSE(page->PtInRect(CPoint(60, 60))) << "hidden children do not count";
  d.DestroyWindow();
}

TEST(TabPage, CreatePanelBuildsThePageBesideTheStrip) {
  ListDialog d;
  ASSERT_TRUE(d.Make(300, 200));
  MPanel* panel = d.AddPanel(1, CRect(0, 0, 300, 200));
  auto* inner = dynamic_cast<MTabCtrl*>(panel->CreateControl(u"MTabCtrl", 2, CRect(0, 0, 300, 40), u""));
  ASSERT_NE(inner, nullptr);
  // A strip inside a panel makes its page in that same panel, so panel-level classes such as
  // DListBox are accepted.
  MControl* page = inner->CreatePanel(u"DListBox", 3, CRect(0, 50, 300, 200));
  ASSERT_NE(page, nullptr) << "a panel-level class in the strip's panel";
  EXPECT_EQ(page->GetParantObject(), panel);
  EXPECT_EQ(inner->CreatePanel(u"NoSuchClass", 4, CRect()), nullptr);
  auto* top = dynamic_cast<MTabCtrl*>(
      d.GetPaintManager().CreateControl(&d, u"MTabCtrl", 5, CRect(0, 0, 300, 40), u"", 1, 1));
  ASSERT_NE(top, nullptr);
  // A strip on the window makes pages at window level, where DListBox is refused and MTabLayout is
  // accepted.
  EXPECT_EQ(top->CreatePanel(u"DListBox", 6, CRect()), nullptr) << "not a window-level class";
  EXPECT_NE(top->CreatePanel(u"MTabLayout", 7, CRect()), nullptr);
  d.DestroyWindow();
}

TEST(Factory, EachClassIsMadeAtTheLevelsThatAcceptIt) {
  struct Case {
    const char16_t* name;
    bool window;
    bool panel;
  };
  // Which of the two levels accepts each class: DListBox is panel-only and CComboBoxList is
  // window-only.
  const Case kCases[] = {
      {u"MComboBox", true, true},  {u"MTabCtrl", true, true},      {u"MTabLayout", true, true},
      {u"MListBox", true, true},   {u"CComboBoxList", true, false}, {u"DListBox", false, true},
  };
  for (const Case& c : kCases) {
    auto window = ControlFactory::Create(ControlLevel::kWindow, nullptr, c.name, 1, CRect(0, 0, 10, 10), u"", 1, 1);
    auto panel = ControlFactory::Create(ControlLevel::kPanel, nullptr, c.name, 1, CRect(0, 0, 10, 10), u"", 1, 1);
    EXPECT_EQ(window != nullptr, c.window) << "window level";
    EXPECT_EQ(panel != nullptr, c.panel) << "panel level";
  }
  auto hidden = ControlFactory::Create(ControlLevel::kWindow, nullptr, u"MComboBox", 1, CRect(), u"", 0, 0);
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->IsVisible(), 0) << "the trailing integers are visible and enabled";
  EXPECT_EQ(hidden->IsEnabled(), 0);
}

}  // namespace
}  // namespace ListsTest
