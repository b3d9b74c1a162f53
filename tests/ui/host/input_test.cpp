// Injected input arriving as Windows messages: routing, client coordinates,
// double clicks, capture, leave and hover tracking, keys, enable state, moves.
#include "host_test_util.h"

namespace Velum::Testing {
namespace {

using Headless::Button;

class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(a.Create(u"A", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100));
    ASSERT_TRUE(b.Create(u"B", WS_POPUP | WS_VISIBLE, 400, 50, 200, 100));
    // Pumping before the logs are cleared keeps the messages queued by creation and activation out
    // of every test's log, so each test's counts start from zero.
    Headless::PumpMessages();
    a.log.clear();
    b.log.clear();
  }
  LogWindow a, b;
};

TEST_F(InputTest, AClickArrivesWithClientCoordinatesAfterHitTesting) {
  // (110,70) lies inside a, whose origin is (100,50), so the client coordinates expected below are
  // (10,20).
  ASSERT_TRUE(Headless::Click(POINT{110, 70}));
  Headless::PumpMessages();
  // Sequence keeps only the listed message numbers, so any other message a gets does not change
  // the comparison.
  auto seq = a.Sequence({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
  // b was active (created last): the press on a activates it first.
  std::vector<UINT> expect{WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE,
                           WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONUP};
  EXPECT_EQ(seq, expect);
  Logged down = a.Of(WM_LBUTTONDOWN)[0];
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 20);
  EXPECT_EQ(down.wParam, MK_LBUTTON);
  EXPECT_EQ(a.Of(WM_LBUTTONUP)[0].wParam, 0u);
  Logged hit = a.Of(WM_NCHITTEST)[0];
  EXPECT_EQ(GET_X_LPARAM(hit.lParam), 110) << "hit testing uses screen coordinates";
  // The second WM_SETCURSOR is the one sent for the press; its lParam packs the hit-test result in
  // the low word and the triggering mouse message in the high word.
  Logged cursor = a.Of(WM_SETCURSOR)[1];
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(cursor.lParam)), HTCLIENT);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(cursor.lParam)), WM_LBUTTONDOWN);
  EXPECT_EQ(GetActiveWindow(), a.hwnd);
  EXPECT_EQ(b.Count(WM_LBUTTONDOWN), 0);
}

TEST_F(InputTest, ButtonsWheelAndKeyStateFlags) {
  // The pointer is over a, so every button and wheel message below goes to a.
  Headless::MouseMove(POINT{150, 60});
  Headless::KeyDown(VK_LSHIFT);
  Headless::MouseDown(Button::Right);
  Headless::MouseDown(Button::Middle);
  Headless::MouseUp(Button::Middle);
  Headless::MouseUp(Button::Right);
  Headless::MouseWheel(-240);
  Headless::KeyUp(VK_LSHIFT);
  Headless::PumpMessages();
  ASSERT_EQ(a.Count(WM_RBUTTONDOWN), 1);
  // Each button message's wParam reports the state including that press or excluding that release:
  // the middle press with right held gives MK_RBUTTON | MK_MBUTTON | MK_SHIFT, and its release
  // drops MK_MBUTTON again.
  EXPECT_EQ(a.Of(WM_RBUTTONDOWN)[0].wParam, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(a.Of(WM_MBUTTONDOWN)[0].wParam, MK_RBUTTON | MK_MBUTTON | MK_SHIFT);
  EXPECT_EQ(a.Of(WM_MBUTTONUP)[0].wParam, MK_RBUTTON | MK_SHIFT);
  EXPECT_EQ(a.Of(WM_RBUTTONUP)[0].wParam, MK_SHIFT);
  ASSERT_EQ(a.Count(WM_MOUSEWHEEL), 1);
  Logged wheel = a.Of(WM_MOUSEWHEEL)[0];
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -240);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(wheel.wParam), MK_SHIFT);
  EXPECT_EQ(GET_X_LPARAM(wheel.lParam), 150) << "the wheel carries screen coordinates";
  // Shift was pressed as VK_LSHIFT, yet it shows up as MK_SHIFT and its release clears the generic
  // VK_SHIFT state.
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndComeQuickly) {
  LogWindow d;
  ASSERT_TRUE(d.Create(u"D", WS_POPUP | WS_VISIBLE, 100, 300, 100, 100, nullptr, 0, LogWindow::kDblClass));
  Headless::PumpMessages();
  // The third argument is the click's time in milliseconds: the clicks at 1000 and 1200 are 200
  // apart and only one pixel apart, so they pair into a double click; the one at 5000 comes 3700
  // after the last and counts as a single press.
  Headless::Click(POINT{120, 320}, Button::Left, 1000);
  Headless::Click(POINT{121, 321}, Button::Left, 1200);
  Headless::Click(POINT{121, 321}, Button::Left, 1300);  // a third press starts afresh
  Headless::Click(POINT{121, 321}, Button::Left, 5000);  // too late
  Headless::PumpMessages();
  EXPECT_EQ(d.Sequence({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                               WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // A class without CS_DBLCLKS gets plain presses.
  Headless::Click(POINT{120, 60}, Button::Left, 8000);
  // These two presses are only 100 apart but land on a, whose class lacks CS_DBLCLKS, so both stay
  // WM_LBUTTONDOWN.
  Headless::Click(POINT{120, 60}, Button::Left, 8100);
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 2);
  EXPECT_EQ(a.Count(WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, TheCaptureWindowGetsTheMouseWherevereItIs) {
  Headless::MouseMove(POINT{150, 60});
  Headless::PumpMessages();
  EXPECT_EQ(SetCapture(a.hwnd), nullptr);
  EXPECT_EQ(GetCapture(), a.hwnd);
  a.log.clear();
  // While captured, a gets the move over b in its own client coordinates: 450 - 100 = 350.
  Headless::MouseMove(POINT{450, 70});  // over b
  Headless::MouseDown(Button::Left);
  Headless::PumpMessages();
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 0);
  EXPECT_EQ(b.Count(WM_NCHITTEST), 0);
  ASSERT_EQ(a.Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(GET_X_LPARAM(a.Of(WM_MOUSEMOVE)[0].lParam), 350);
  EXPECT_EQ(a.Count(WM_NCHITTEST), 0) << "no hit testing while captured";
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 1);
  // (50,10) relative to a's origin (100,50) gives (-50,-40).
  Headless::MouseMove(POINT{50, 10});  // off every window: negative client coordinates
  Headless::PumpMessages();
  EXPECT_EQ(GET_X_LPARAM(a.Of(WM_MOUSEMOVE).back().lParam), -50);
  EXPECT_EQ(GET_Y_LPARAM(a.Of(WM_MOUSEMOVE).back().lParam), -40);

  // Moving the capture sends WM_CAPTURECHANGED to the old holder with the new holder's handle in
  // lParam; ReleaseCapture then sends it to b with lParam 0.
  SetCapture(b.hwnd);
  ASSERT_EQ(a.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(reinterpret_cast<HWND>(a.Of(WM_CAPTURECHANGED)[0].lParam), b.hwnd);
  EXPECT_TRUE(ReleaseCapture());
  ASSERT_EQ(b.Count(WM_CAPTURECHANGED), 1);
  EXPECT_EQ(b.Of(WM_CAPTURECHANGED)[0].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // With no capture, the release at (50,10) falls on no window and is lost.
  Headless::MouseUp(Button::Left);
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONUP) + b.Count(WM_LBUTTONUP), 0) << "released over no window";
}

TEST_F(InputTest, LeaveIsReportedOnceWhenThePointerLeaves) {
  Headless::MouseMove(POINT{150, 60});
  Headless::PumpMessages();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a.hwnd;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // A move that stays inside a does not count as leaving.
  Headless::MouseMove(POINT{160, 60});
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 0);
  // Moves pile up into one while nobody pumps, as on Windows; pump after each.
  for (LONG x : {450, 150, 450}) {
    // Only the first move to 450 reports a leave; tracking is one-shot, so the return to 150 and
    // the next departure do not, and the expected order is move, move, leave, move.
    Headless::MouseMove(POINT{x, 60});
    Headless::PumpMessages();
  }
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 1);
  EXPECT_EQ(b.Count(WM_MOUSEMOVE), 2);
  auto order = a.Sequence({WM_MOUSELEAVE, WM_MOUSEMOVE});
  EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSELEAVE, WM_MOUSEMOVE}));

  // Tracking a window the pointer is not over reports the leave at once.
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // The pointer is over b at 450, so re-tracking a queues the leave right away.
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_MOUSELEAVE), 2);
}

TEST_F(InputTest, HoverIsReportedWhenThePointerRests) {
  Headless::MouseMove(POINT{150, 60});
  Headless::PumpMessages();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_HOVER;
  tme.hwndTrack = a.hwnd;
  tme.dwHoverTime = 20;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // The hover time is 20 ms, and PumpUntil waits in real time up to two seconds for it.
  ASSERT_TRUE(PumpUntil([&] { return a.Count(WM_MOUSEHOVER) == 1; }));
  Logged hover = a.Of(WM_MOUSEHOVER)[0];
  // Hover reports client coordinates: (150,60) minus a's origin (100,50) gives (50,10).
  EXPECT_EQ(GET_X_LPARAM(hover.lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(hover.lParam), 10);
  TRACKMOUSEEVENT query;
  query.dwFlags = TME_QUERY;
  TrackMouseEvent(&query);
  EXPECT_EQ(query.dwFlags & TME_HOVER, 0u) << "hover tracking ends with the message";
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTranslateToCharacters) {
  // Focusing a also activates it and takes the focus from b, which was active as the last window
  // created.
  SetFocus(a.hwnd);
  EXPECT_EQ(GetFocus(), a.hwnd);
  EXPECT_EQ(GetActiveWindow(), a.hwnd);
  EXPECT_EQ(b.Count(WM_KILLFOCUS), 1);
  Headless::KeyPress('A');
  Headless::KeyDown(VK_SHIFT);
  Headless::KeyDown('1');
  Headless::KeyDown('1');  // auto-repeat
  Headless::KeyUp('1');
  Headless::KeyUp(VK_SHIFT);
  Headless::KeyDown(VK_CONTROL);
  Headless::KeyPress('C');
  Headless::KeyUp(VK_CONTROL);
  Headless::Char(U'\U0001F600');
  Headless::PumpMessages();
  EXPECT_EQ(b.Count(WM_KEYDOWN), 0);
  std::vector<Logged> downs = a.Of(WM_KEYDOWN);
  // Six downs: A, Shift, 1, the repeated 1, Control and C; downs[3] is the repeat.
  ASSERT_EQ(downs.size(), 6u);
  EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E) << "scan code";
  EXPECT_EQ(downs[0].lParam & (1 << 30), 0);
  EXPECT_NE(downs[3].lParam & (1 << 30), 0) << "repeat has the previous-state bit";
  Logged up = a.Of(WM_KEYUP)[0];
  EXPECT_NE(up.lParam & (1 << 30), 0);
  // Key-up messages set bit 30 (key was down) and bit 31 (transition) of lParam.
  EXPECT_NE(up.lParam & (static_cast<LPARAM>(1) << 31), 0);
  std::vector<WPARAM> chars;
  for (const Logged& l : a.Of(WM_CHAR)) chars.push_back(l.wParam);
  // Shift+1 gives '!' once per down, Ctrl+C gives control character 3, and the character outside
  // the Basic Multilingual Plane arrives as two WM_CHAR messages carrying its UTF-16 surrogate
  // pair.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '!', '!', 3, 0xD83D, 0xDE00}));
}

TEST_F(InputTest, AltKeysAreSystemKeysAndAltF4Closes) {
  SetFocus(a.hwnd);
  Headless::KeyDown(VK_MENU);
  Headless::KeyPress('F');
  Headless::KeyUp(VK_MENU);
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_KEYDOWN), 0);
  // With Alt held both the Alt press and the F press become WM_SYSKEYDOWN, and only the second has
  // Alt as context.
  ASSERT_EQ(a.Count(WM_SYSKEYDOWN), 2);
  EXPECT_NE(a.Of(WM_SYSKEYDOWN)[1].lParam & (1 << 29), 0) << "context code: Alt held";
  ASSERT_EQ(a.Count(WM_SYSCHAR), 1);
  EXPECT_EQ(a.Of(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('f'));
  EXPECT_EQ(a.Count(WM_SYSKEYUP), 2);

  Headless::KeyDown(VK_MENU);
  Headless::KeyDown(VK_F4);
  Headless::PumpMessages();
  // The handler is empty, so DefWindowProc turns Alt+F4 into WM_CLOSE and then destroys a; the
  // LogWindow destructor checks IsWindow first.
  EXPECT_EQ(a.Count(WM_CLOSE), 1);
  EXPECT_FALSE(IsWindow(a.hwnd));
}

TEST_F(InputTest, ADisabledWindowGetsNoInput) {
  // EnableWindow returns whether the window was disabled before, so FALSE here and TRUE at the
  // re-enable below.
  EXPECT_FALSE(EnableWindow(a.hwnd, 0));
  EXPECT_FALSE(IsWindowEnabled(a.hwnd));
  ASSERT_EQ(a.Count(WM_ENABLE), 1);
  EXPECT_EQ(a.Of(WM_ENABLE)[0].wParam, 0u);
  Headless::Click(POINT{150, 60});
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(a.Count(WM_MOUSEMOVE), 0);
  EXPECT_EQ(SetFocus(a.hwnd), nullptr);
  EXPECT_NE(GetFocus(), a.hwnd);

  EXPECT_TRUE(EnableWindow(a.hwnd, 1));
  SetCapture(a.hwnd);
  SetFocus(a.hwnd);
  EnableWindow(a.hwnd, 0);
  EXPECT_EQ(GetCapture(), nullptr) << "disabling releases the capture";
  EXPECT_EQ(GetFocus(), nullptr) << "and the focus";
  EnableWindow(a.hwnd, 1);
  Headless::Click(POINT{150, 60});
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 1);
}

TEST_F(InputTest, APressOnAnOwnerDisabledByItsDialogActivatesTheDialog) {
  LogWindow dialog;
  // The dialog is created with a as its owner; a press on a disabled owner activates that owned
  // window instead of reaching a.
  ASSERT_TRUE(dialog.Create(u"dialog", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, a.hwnd));
  EnableWindow(a.hwnd, 0);
  SetActiveWindow(b.hwnd);
  Headless::Click(POINT{150, 60});
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), dialog.hwnd);
}

TEST_F(InputTest, PressingOnACaptionMovesTheWindow) {
  // Every point of a hit-tests as caption, so a press anywhere starts a move loop instead of a
  // client press.
  a.handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_NCHITTEST) return HTCAPTION;
    return std::nullopt;
  };
  Headless::MouseMove(POINT{150, 60});
  Headless::MouseDown(Button::Left);
  Headless::MouseMove(POINT{180, 100});
  Headless::MouseMove(POINT{190, 110});
  Headless::MouseUp(Button::Left);
  Headless::PumpMessages();
  EXPECT_EQ(a.Count(WM_NCLBUTTONDOWN), 1);
  EXPECT_EQ(a.Of(WM_NCLBUTTONDOWN)[0].wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(a.Count(WM_LBUTTONDOWN), 0);
  RECT r;
  GetWindowRect(a.hwnd, &r);
  // The pointer went from (150,60) to (190,110), a shift of (40,50), so a's rectangle moves from
  // (100,50)-(300,150) to (140,100)-(340,200).
  RECT expect = Rect(140, 100, 340, 200);
  EXPECT_TRUE(EqualRect(&r, &expect)) << r.left << "," << r.top;
  EXPECT_EQ(a.Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(a.Count(WM_EXITSIZEMOVE), 1);
  ASSERT_GE(a.Count(WM_MOVE), 1);
  EXPECT_EQ(GET_X_LPARAM(a.Of(WM_MOVE).back().lParam), 140);
  EXPECT_EQ(a.Count(WM_NCLBUTTONUP), 0) << "the move takes the release";
}

TEST_F(InputTest, TheCursorSetOnWmSetCursorIsShown) {
  a.handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_SETCURSOR) {
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      // Returning 1 stops DefWindowProc from putting back the class cursor after the handler chose
      // IDC_HAND.
      return 1;
    }
    return std::nullopt;
  };
  Headless::MouseMove(POINT{150, 60});
  Headless::PumpMessages();
  EXPECT_EQ(Headless::CurrentCursor(), IDC_HAND);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));
  // An unknown standard cursor id yields null, while each id in the list below must load.
  EXPECT_EQ(LoadCursor(nullptr, 12345), nullptr);
  for (UINT id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_SIZEALL, IDC_SIZEWE, IDC_SIZENS, IDC_HAND, IDC_CROSS, IDC_HELP}) {
    EXPECT_NE(LoadCursor(nullptr, id), nullptr) << id;
  }
}

}  // namespace
}  // namespace Velum::Testing
