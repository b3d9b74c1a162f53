// The window's balloon, the key tip and the loading window on the headless
// window system with the shipped skin.
#include <gtest/gtest.h>

#include <cairo.h>

#include <memory>

#include "status_support.h"
#include "ui/controls/c_keyboard_tips.h"
#include "ui/controls/loading_wnd.h"
#include "ui/controls/m_air_bladder.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"

namespace StatusTest {
namespace {

using namespace Velum;

// Copies the window's screen rectangle from GetWindowRect into a CRect, so a whole placement can
// be checked with one EXPECT_EQ.
CRect WindowRect(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  return CRect(r.left, r.top, r.right, r.bottom);
}

// Perceived brightness 0..255 of an opaque pixel.
int Luma(uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }

// Each test starts with a 400 by 300 status dialog that is already shown and painted on the
// shipped skin. The balloon's owner methods and the dialog's anchor arithmetic both work through
// its paint manager and window.
class Popups : public ShippedSkinTest {
 protected:
  void SetUp() override {
    ShippedSkinTest::SetUp();
    ASSERT_TRUE(d_.Make(400, 300));
    ASSERT_TRUE(d_.ShowAndPaint());
  }
  // The dialog is destroyed first, so its windows are gone before the base fixture's own teardown
  // runs.
  void TearDown() override {
    d_.DestroyWindow();
    ShippedSkinTest::TearDown();
  }
  StatusDialog d_;
};

// ---------------------------------------------------------------------------
// Balloon
// ---------------------------------------------------------------------------

TEST(AirBladderFit, FiveModesPlaceTheWindowAroundTheAnchor) {
  // Every mode gets the same anchor and the same 100 by 40 content size, so the expected
  // rectangles show how each mode grows and places the window. Modes 1 to 3 are 140 wide, the
  // content plus 40. Mode 1 starts at the anchor's x and spans 370..430 around its y. Mode 2 ends
  // at the anchor's x. Mode 3 starts 25 left of the anchor and at its y. Mode 4 is 130 wide,
  // starts at x − 65 and ends at the anchor's y.
  const CPoint a(500, 400);
  const int w = 100, h = 40;
  struct Case {
    int mode;
    CRect expected;
  } cases[] = {
      {1, CRect(500, 400 - 20 - 10, 500 + 140, 400 - 30 + 60)},
      {2, CRect(500 - 140, 400 - 27, 500, 400 + 40 - 7)},
      {3, CRect(500 - 25, 400, 500 + 115, 400 + 70)},
      {4, CRect(500 - 65, 400 - 60, 500 - 65 + 130, 400)},
      {5, CRect(500, 390, 640, 400 + 40 - 45)},
      {0, CRect()},
      {6, CRect()},
  };
  // Modes 0 and 6 lie outside 1..5 and give an empty rectangle. The streamed mode names the case
  // that fails.
  for (const Case& c : cases) EXPECT_EQ(MAirBladder::FitRect(c.mode, a, w, h), c.expected) << "mode " << c.mode;
}

TEST_F(Popups, BalloonKeepsItsTimerForTheSameMessageAndStaysForTypeFour) {
  PaintManager& m = d_.GetPaintManager();
  EXPECT_EQ(m.ShowAirBladder(1, 0), 0) << "no balloon yet";
  // The first message creates the balloon window and starts its hide timer. With kAirBladderBelow
  // the window lands at (anchor.x − 25, anchor.y), the same corner that FitRect's mode 3 gives:
  // 275, 300.
  ASSERT_EQ(m.SetAirBladderMsg(u"Saved", CPoint(300, 300), kAirBladderTypeNormal, kAirBladderBelow), 1);
  // GetAirBladder returns the base type. The cast gives null if the paint manager made some other
  // kind, and the next assertion catches that.
  MAirBladder* balloon = dynamic_cast<MAirBladder*>(m.GetAirBladder());
  ASSERT_NE(balloon, nullptr);
  HWND hwnd = balloon->GetSafeHwnd();
  EXPECT_EQ(GetWindowText(hwnd), u"AirBladder Window");
  // The balloon is a layered window.
  EXPECT_NE(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  EXPECT_TRUE(balloon->IsTimerRunning());
  CRect fitted = WindowRect(hwnd);
  EXPECT_EQ(fitted.left, 300 - 25);
  EXPECT_EQ(fitted.top, 300);

  // The same message again: nothing is fitted or restarted.
  MoveWindow(hwnd, 10, 10, 50, 50, 0);
  // The window was moved by hand just before this call. An unchanged rectangle afterwards proves
  // that a repeated text, anchor and placement skip the fitting step, and the timer keeps running.
  EXPECT_EQ(m.SetAirBladderMsg(u"Saved", CPoint(300, 300), kAirBladderTypeNormal, kAirBladderBelow), 1);
  EXPECT_EQ(WindowRect(hwnd), CRect(10, 10, 60, 60));
  EXPECT_TRUE(balloon->IsTimerRunning());
  // A new anchor fits again.
  EXPECT_EQ(m.SetAirBladderMsg(u"Saved", CPoint(310, 300), kAirBladderTypeNormal, kAirBladderBelow), 1);
  // Only the anchor changed, and that alone refits it: 310 − 25 = 285.
  EXPECT_EQ(WindowRect(hwnd).left, 310 - 25);

  ASSERT_EQ(m.ShowAirBladder(1, 0), 1);
  EXPECT_TRUE(balloon->IsShown());
  // The hide timer's WM_TIMER is sent directly instead of waiting for it to fire. It both hides
  // the balloon and stops the timer.
  SendMessage(hwnd, WM_TIMER, MAirBladder::kHideTimer, 0);
  EXPECT_FALSE(balloon->IsShown()) << "the 5-second timer hides the balloon";
  EXPECT_FALSE(balloon->IsTimerRunning());
  // Shown again with the same message, it hides itself again later.
  ASSERT_EQ(d_.SetAirBladderMsg(u"Saved", CPoint(310, 300), kAirBladderTypeNormal), 1);
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_TRUE(balloon->IsTimerRunning());

  // With kAirBladderTypeStay no hide timer is started, and the balloon stays shown until something
  // hides it.
  ASSERT_EQ(m.SetAirBladderMsg(u"Until hidden", CPoint(310, 300), kAirBladderTypeStay, kAirBladderAbove), 1);
  EXPECT_FALSE(balloon->IsTimerRunning()) << "type 4 stays until hidden";
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_EQ(WindowRect(hwnd).bottom, 300) << "mode 4 sits above the anchor";
}

TEST_F(Popups, ShowAirBladderOwnerRule) {
  PaintManager& m = d_.GetPaintManager();
  ASSERT_EQ(m.SetAirBladderMsg(u"Help", CPoint(200, 200), kAirBladderTypeHover, kAirBladderLeft), 1);
  MAirBladder* balloon = dynamic_cast<MAirBladder*>(m.GetAirBladder());
  // The owner passed along with a show is remembered. A later hide is honoured only from that
  // owner or from owner 0.
  EXPECT_EQ(m.ShowAirBladder(1, 7), 1);
  EXPECT_EQ(m.GetAirBladderOwner(), 7);
  EXPECT_EQ(m.ShowAirBladder(0, 8), 0) << "another owner may not hide it";
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_EQ(m.ShowAirBladder(0, 7), 1);
  EXPECT_FALSE(balloon->IsShown());
  EXPECT_EQ(m.ShowAirBladder(1, 7), 1);
  EXPECT_EQ(m.ShowAirBladder(0, 0), 1) << "owner 0 skips the check";
  EXPECT_FALSE(balloon->IsShown());
}

TEST_F(Popups, DialogBalloonNeedsAnAnchorOffTheAxes) {
  // An anchor with a zero x or a zero y is refused with 0 before anything is created.
  EXPECT_EQ(d_.SetAirBladderMsg(u"Nowhere", CPoint(0, 250)), 0);
  EXPECT_EQ(d_.SetAirBladderMsg(u"Nowhere", CPoint(250, 0)), 0);
  EXPECT_EQ(d_.GetPaintManager().GetAirBladder(), nullptr) << "nothing was made or shown";

  // The anchor below a control, in screen coordinates.
  MControl* control = d_.Add(std::make_unique<MPanel>(&d_, 5, CRect(10, 20, 110, 50), 1));
  // The three modes are 50 pixels apart, half the control's width: mode 0 is its left edge, mode 1
  // its centre and mode 2 its right edge, all at its bottom edge, y 50. The extra 100 in both
  // coordinates is the dialog's client origin on the screen.
  EXPECT_EQ(d_.GetAirBladderPoint(control, 0), CPoint(110, 150));
  EXPECT_EQ(d_.GetAirBladderPoint(control, 1), CPoint(160, 150));
  EXPECT_EQ(d_.GetAirBladderPoint(control, 2), CPoint(210, 150));
  EXPECT_EQ(d_.SetAirBladderMsg(u"Below", d_.GetAirBladderPoint(control, 1)), 1);
  // On the dialog path the balloon is shown at once, without a separate ShowAirBladder call.
  EXPECT_TRUE(dynamic_cast<MAirBladder*>(d_.GetPaintManager().GetAirBladder())->IsShown());
}

TEST_F(Popups, BalloonTextIsReadableOnTheSkinsPicture) {
  PaintManager& m = d_.GetPaintManager();
  // The text holds two lines split by a newline, and GetLineCount reports both.
  ASSERT_EQ(m.SetAirBladderMsg(u"Profile saved\nand applied", CPoint(300, 300), 1, kAirBladderBelow), 1);
  MAirBladder* balloon = dynamic_cast<MAirBladder*>(m.GetAirBladder());
  EXPECT_EQ(balloon->GetLineCount(), 2);
  const Bitmap& picture = balloon->GetPicture();
  ASSERT_TRUE(picture.IsValid());
  picture.Flush();
  // The background's brightness where no text is, and the brightest text.
  int back = Luma(picture.Pixel(3, picture.Height() / 2));
  int brightest = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    // The scan skips kTextInset columns on each side, so the picture's edges are not counted as
    // text. Luma weighs red, green and blue as 3:6:1, so pure white scores 255.
    for (int x = MAirBladder::kTextInset; x < picture.Width() - MAirBladder::kTextInset; ++x) {
      brightest = std::max(brightest, Luma(picture.Pixel(x, y)));
    }
  }
  EXPECT_LT(back, 90) << "the skin's balloon picture is dark";
  EXPECT_GT(brightest - back, 120) << "the text stands out from it";
}

// ---------------------------------------------------------------------------
// Key tip
// ---------------------------------------------------------------------------

TEST_F(Popups, KeyTipSitsOnItsAnchorAndIgnoresRepeats) {
  // The tip is created on its own as a child of the dialog window, not through the paint manager.
  CKeyboardTips tip;
  ASSERT_TRUE(tip.CreateTip(d_.GetSafeHwnd()));
  HWND hwnd = tip.GetSafeHwnd();
  EXPECT_EQ(GetWindowText(hwnd), u"KeyboardTip Window");
  // A heading, two texts and the anchor. The call answers 1 and places the 190 by 100 window
  // centred on the anchor's x and ending at its y: 405..595 across, 300..400 down.
  ASSERT_EQ(tip.SetAirBladderMsg(u"Esc", u"Macro", u"Copy", CPoint(500, 400)), 1);
  EXPECT_EQ(WindowRect(hwnd), CRect(500 - 95, 400 - 100, 500 + 95, 400));
  tip.ShowTip(true);
  EXPECT_TRUE(tip.IsTipShown());

  // The tip is moved by hand, so any later placement would show in its left edge.
  MoveWindow(hwnd, 0, 0, 190, 100, 0);
  tip.SetAirBladderMsg(u"Esc", u"Macro", u"Copy", CPoint(500, 400));
  EXPECT_EQ(WindowRect(hwnd).left, 0) << "unchanged texts and anchor: not placed again";
  tip.SetAirBladderMsg(u"", u"Macro", u"Copy", CPoint(600, 400));
  EXPECT_EQ(WindowRect(hwnd).left, 0) << "without a heading the texts are only stored";
  // The new anchor is stored even though nothing was placed.
  EXPECT_EQ(tip.GetAnchor(), CPoint(600, 400));
  // With a heading again at the stored anchor the tip is placed: 600 − 95 = 505. The changed texts
  // count as a change even though the anchor is the same.
  tip.SetAirBladderMsg(u"F1", u"", u"", CPoint(600, 400));
  EXPECT_EQ(WindowRect(hwnd).left, 600 - 95);

  // The hide timer's message hides the tip.
  SendMessage(hwnd, WM_TIMER, CKeyboardTips::kHideTimer, 0);
  EXPECT_FALSE(tip.IsTipShown());
}

// ---------------------------------------------------------------------------
// Loading window
// ---------------------------------------------------------------------------

TEST_F(Popups, LoadingWindowAnimatesAndCannotBeClosedByItsUser) {
  LoadingWnd loading;
  // CreateDlg gives null on failure. Here it makes a 400 by 260 window whose animation is running
  // at once.
  ASSERT_NE(loading.CreateDlg(d_.GetSafeHwnd(), CRect(300, 300, 700, 560)), nullptr);
  HWND hwnd = loading.GetSafeHwnd();
  EXPECT_EQ(GetWindowText(hwnd), u"Loading Window");
  EXPECT_TRUE(loading.IsRunning());
  // At least two frames are needed for the ticks below to show the animation both advancing and
  // wrapping.
  ASSERT_GT(loading.GetFrameCount(), 1) << "loading\\loading.gif is animated";
  // The close box is measured in client coordinates from the window's right edge, 400 −
  // kCloseRight, and kCloseTop from its top.
  EXPECT_EQ(loading.GetCloseRect().left, 400 - LoadingWnd::kCloseRight);
  EXPECT_EQ(loading.GetCloseRect().top, LoadingWnd::kCloseTop);

  // One animation frame every second tick, wrapping after the last.
  int frames = loading.GetFrameCount();
  // The expected frame is (tick / 2) % frames: tick 1 stays on frame 0, tick 2 shows frame 1, and
  // tick 2 × frames lands back on frame 0.
  for (int tick = 1; tick <= 2 * frames; ++tick) {
    SendMessage(hwnd, WM_TIMER, LoadingWnd::kAnimationTimer, 0);
    EXPECT_EQ(loading.GetCurrentFrame(), (tick / 2) % frames) << "tick " << tick;
  }
  EXPECT_EQ(loading.LoadAnimateImage(u"loading.gif", 18), 1);
  EXPECT_EQ(loading.LoadAnimateImage(u"loading.gif", 19), 0);
  // Neither CloseWindow nor the user-close handler ends the window. The handler answers 0, and the
  // window still exists after the queue is pumped.
  loading.CloseWindow();
  EXPECT_EQ(loading.OnUserCloseWindow(0, 0), 0);
  Headless::PumpMessages();
  EXPECT_TRUE(IsWindow(hwnd));

  // Only a WM_CLOSE message stops the animation and destroys the window.
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(loading.IsRunning());
  EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
}  // namespace StatusTest
