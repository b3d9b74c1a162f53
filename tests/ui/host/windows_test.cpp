// Window records: lookup and the top-level walk, z-order, show states,
// properties, window longs and subclassing, coordinates, the screen.
#include <thread>

#include "host_test_util.h"

namespace Velum::Testing {
namespace {

using WindowsTest = HeadlessTest;

// Walks the top-level windows from the desktop's first child along GW_HWNDNEXT, which gives them
// in z-order from top to bottom; the IsWindow check ends the walk on a handle that is no longer a
// window.
std::vector<HWND> TopLevelWalk() {
  std::vector<HWND> out;
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && IsWindow(h); h = GetWindow(h, GW_HWNDNEXT)) {
    out.push_back(h);
  }
  return out;
}

TEST_F(WindowsTest, FindsWindowsByClassAndTitleAndWalksTheTopLevel) {
  WNDCLASSEX other;
  other.lpfnWndProc = DefWindowProc;
  other.lpszClassName = u"VelumClient";
  ASSERT_TRUE(RegisterClassEx(&other));
  // Registering an existing class name fails.
  EXPECT_FALSE(RegisterClassEx(&other)) << "a class registers once";
  LogWindow one, two;
  ASSERT_TRUE(one.Create(u"MessageBox", WS_POPUP, 0, 0, 10, 10));
  ASSERT_TRUE(two.Create(u"WaitDlg", WS_POPUP, 0, 0, 10, 10));
  // Same title as two, different class, created last and so on top.
  HWND three = CreateWindowEx(0, u"VelumClient", u"WaitDlg", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(three);
  // Class and title both compare without case.
  EXPECT_EQ(FindWindow(u"velumclient", u"waitdlg"), three) << "both compare without case";
  EXPECT_EQ(FindWindow(LogWindow::kClass, u"WaitDlg"), two.hwnd);
  EXPECT_EQ(FindWindow(nullptr, u"MessageBox"), one.hwnd);
  EXPECT_EQ(FindWindow(u"VelumClient", u"MessageBox"), nullptr);
  // The search starts after three in z-order, so it skips three and finds two, the next window
  // with that title.
  EXPECT_EQ(FindWindowEx(nullptr, three, nullptr, u"WaitDlg"), two.hwnd) << "the next one after";
  EXPECT_EQ(GetClassName(three), u"VelumClient");

  // Newest on top; the walk follows the z-order down.
  EXPECT_EQ(TopLevelWalk(), (std::vector<HWND>{three, two.hwnd, one.hwnd}));
  // HWND_BOTTOM moves three to the end; the flags keep position, size and activation unchanged.
  SetWindowPos(three, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopLevelWalk(), (std::vector<HWND>{two.hwnd, one.hwnd, three}));
  // Topmost puts one in a band above all others; BringWindowToTop raises three only to the top of
  // the normal band, so the order becomes one, three, two.
  SetWindowPos(one.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  BringWindowToTop(three);
  EXPECT_EQ(TopLevelWalk(), (std::vector<HWND>{one.hwnd, three, two.hwnd})) << "topmost stays above";
  EXPECT_TRUE(GetWindowLongPtr(one.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

  std::vector<HWND> enumerated;
  // The captureless lambda converts to a plain function pointer; LPARAM carries the vector, and
  // returning 1 continues the enumeration.
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return 1;
      },
      reinterpret_cast<LPARAM>(&enumerated));
  EXPECT_EQ(enumerated, TopLevelWalk());
  // A class cannot be unregistered while a window of it exists.
  EXPECT_FALSE(UnregisterClass(u"VelumClient", nullptr)) << "still in use";
}

TEST_F(WindowsTest, OwnedWindowsStayAboveTheirOwner) {
  LogWindow owner, owned, other;
  ASSERT_TRUE(owner.Create(u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10));
  // The last argument is the owner, which GetParent also returns for an owned popup.
  ASSERT_TRUE(owned.Create(u"owned", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner.hwnd));
  ASSERT_TRUE(other.Create(u"other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10));
  EXPECT_EQ(GetWindow(owned.hwnd, GW_OWNER), owner.hwnd);
  EXPECT_EQ(GetParent(owned.hwnd), owner.hwnd);
  // Although other is newer, activating the owner brings it above other with its owned window
  // directly above it.
  SetActiveWindow(owner.hwnd);
  EXPECT_EQ(TopLevelWalk(), (std::vector<HWND>{owned.hwnd, owner.hwnd, other.hwnd}));
  // GW_ENABLEDPOPUP finds the enabled window owned by the owner.
  EXPECT_EQ(GetWindow(owner.hwnd, GW_ENABLEDPOPUP), owned.hwnd);
}

TEST_F(WindowsTest, ShowStatesMaximiseMinimiseRestoreAndHide) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"s", WS_POPUP, 100, 100, 300, 200));
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  // Tracks whether the window is shown by the backend itself, which can differ from the WS_VISIBLE
  // flag.
  EXPECT_FALSE(Headless::IsShownNatively(w.hwnd));
  // ShowWindow returns the previous visibility, false here.
  EXPECT_FALSE(ShowWindow(w.hwnd, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
  EXPECT_TRUE(Headless::IsShownNatively(w.hwnd));

  RECT work = Rect(0, 0, 1920, 1040);
  // The work area is 40 pixels shorter than the screen, so a maximised window is 1920 × 1040, not
  // 1920 × 1080.
  ASSERT_TRUE(Headless::SetScreen(Rect(0, 0, 1920, 1080), work));
  EXPECT_TRUE(ShowWindow(w.hwnd, SW_MAXIMIZE));
  EXPECT_TRUE(IsZoomed(w.hwnd));
  RECT r;
  GetWindowRect(w.hwnd, &r);
  EXPECT_TRUE(EqualRect(&r, &work));
  EXPECT_EQ(w.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);

  // A minimised window keeps WS_VISIBLE but is not shown by the backend, its client area is empty
  // and it gives up activation.
  ShowWindow(w.hwnd, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w.hwnd));
  EXPECT_FALSE(IsZoomed(w.hwnd));
  EXPECT_TRUE(IsWindowVisible(w.hwnd)) << "a minimised window is still visible";
  EXPECT_FALSE(Headless::IsShownNatively(w.hwnd));
  GetClientRect(w.hwnd, &r);
  EXPECT_TRUE(IsRectEmpty(&r));
  EXPECT_EQ(w.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  EXPECT_EQ(GetActiveWindow(), nullptr) << "minimising gives up the activation";

  ShowWindow(w.hwnd, SW_SHOWNORMAL);
  EXPECT_FALSE(IsIconic(w.hwnd));
  GetWindowRect(w.hwnd, &r);
  // The normal rectangle is x 100 + width 300 and y 100 + height 200, the placement from before
  // maximising.
  RECT normal = Rect(100, 100, 400, 300);
  EXPECT_TRUE(EqualRect(&r, &normal)) << "restored to where it was before maximising";
  EXPECT_EQ(w.Of(WM_SIZE).back().wParam, SIZE_RESTORED);
  EXPECT_EQ(GetActiveWindow(), w.hwnd);

  // Returns true because the window was visible; the second hide returns false.
  EXPECT_TRUE(ShowWindow(w.hwnd, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  EXPECT_FALSE(Headless::IsShownNatively(w.hwnd));
  EXPECT_FALSE(ShowWindow(w.hwnd, SW_HIDE));
  // Only the two visibility changes send WM_SHOWWINDOW: the first show and the first hide.
  EXPECT_EQ(w.Count(WM_SHOWWINDOW), 2);
}

TEST_F(WindowsTest, WindowPosChangingMayChangeTheMove) {
  LogWindow w;
  // The handler rewrites the proposed width before the move is applied; returning nullopt lets the
  // message continue to its usual handling.
  w.handler = [](HWND, UINT msg, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (msg == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(l)->cx = 77;
    return std::nullopt;
  };
  ASSERT_TRUE(w.Create(u"p", WS_POPUP, 0, 0, 10, 10));
  MoveWindow(w.hwnd, 5, 6, 50, 60, 1);
  RECT r;
  GetWindowRect(w.hwnd, &r);
  // MoveWindow asked for 50 × 60 at (5, 6), but the width becomes 77, so the right edge is 5 + 77
  // = 82.
  RECT expect = Rect(5, 6, 82, 66);
  EXPECT_TRUE(EqualRect(&r, &expect));
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(w.Of(WM_SIZE).back().lParam)), 77);
  POINT p{1, 2};
  // A WS_POPUP window has no frame, so the client origin is the window origin (5, 6), and (1, 2)
  // maps to (6, 8).
  ClientToScreen(w.hwnd, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 8);
  ScreenToClient(w.hwnd, &p);
  EXPECT_EQ(p.x, 1);
}

TEST_F(WindowsTest, PropertiesLongsAndSubclassing) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"props", WS_POPUP, 0, 0, 10, 10));
  const std::u16string app = u"Orvane";
  EXPECT_TRUE(SetProp(w.hwnd, app.c_str(), reinterpret_cast<HANDLE>(1)));
  // Property names compare without case.
  EXPECT_EQ(GetProp(w.hwnd, u"ORVANE"), reinterpret_cast<HANDLE>(1));
  HANDLE fromThread = nullptr;
  // Another thread reads the same property value.
  std::thread([&] { fromThread = GetProp(w.hwnd, u"Orvane"); }).join();
  EXPECT_EQ(fromThread, reinterpret_cast<HANDLE>(1));
  // RemoveProp returns the removed value, after which the property is gone.
  EXPECT_EQ(RemoveProp(w.hwnd, u"orvane"), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(GetProp(w.hwnd, u"Orvane"), nullptr);

  // The program finds the window carrying its property by walking the top level.
  LogWindow other;
  ASSERT_TRUE(other.Create(u"other", WS_POPUP, 0, 0, 10, 10));
  // The property is put back after the removal above; other was created later, so the walk meets
  // it first and must pass over it.
  SetProp(w.hwnd, u"Orvane", reinterpret_cast<HANDLE>(1));
  HWND found = nullptr;
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h && IsWindow(h); h = GetWindow(h, GW_HWNDNEXT)) {
    if (GetProp(h, u"Orvane")) {
      found = h;
      break;
    }
  }
  EXPECT_EQ(found, w.hwnd);

  SetWindowLongPtr(w.hwnd, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(w.hwnd, GWLP_USERDATA), 1234);
  // The log window keeps a pointer to itself in the user data, so it must be restored.
  SetWindowLongPtr(w.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&w));  // the log window needs it back

  // Subclassing: the new procedure sees the message first and passes it on.
  static WNDPROC previous = nullptr;
  // The procedure is a captureless lambda turned into a function pointer by unary +, so its state
  // has to live in statics; seen is reset in case the test runs again.
  static int seen = 0;
  seen = 0;
  // SetWindowLongPtr returns the previous procedure, which the new one calls so the log window
  // still sees every message.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      w.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) ++seen;
        return CallWindowProc(previous, h, m, wp, lp);
      })));
  ASSERT_NE(previous, nullptr);
  SendMessage(w.hwnd, WM_USER, 0, 0);
  EXPECT_EQ(seen, 1);
  // Both the subclass and the original procedure saw the one WM_USER.
  EXPECT_EQ(w.Count(WM_USER), 1);

  // Style changes: WS_DISABLED counts, visibility only through ShowWindow.
  LONG_PTR style = GetWindowLongPtr(w.hwnd, GWL_STYLE);
  // Setting WS_VISIBLE through the style does not show the window, while other style bits such as
  // WS_CLIPCHILDREN take effect and one WM_STYLECHANGED is sent.
  SetWindowLongPtr(w.hwnd, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME)) | WS_VISIBLE |
                                          WS_CLIPCHILDREN);
  EXPECT_FALSE(IsWindowVisible(w.hwnd));
  EXPECT_TRUE(GetWindowLongPtr(w.hwnd, GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_EQ(w.Count(WM_STYLECHANGED), 1);

  EXPECT_TRUE(SetWindowText(w.hwnd, u"renamed"));
  EXPECT_EQ(GetWindowText(w.hwnd), u"renamed");
  // FindWindow sees the new title at once.
  EXPECT_EQ(FindWindow(nullptr, u"renamed"), w.hwnd);
}

TEST_F(WindowsTest, TheVirtualScreenIsOneFullHdMonitor) {
  // With no SetScreen call, the screen is one 1920 × 1080 monitor whose work area is the whole
  // screen.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  RECT full = Rect(0, 0, 1920, 1080);
  EXPECT_TRUE(EqualRect(&work, &full));
  LogWindow w;
  // Placed at (3000, 3000), wholly off the screen.
  ASSERT_TRUE(w.Create(u"m", WS_POPUP, 3000, 3000, 10, 10));
  MONITORINFO info;
  // MONITOR_DEFAULTTONEAREST still yields the one primary monitor; MONITOR_DEFAULTTONULL yields
  // none for an off-screen window.
  ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONEAREST), &info));
  EXPECT_TRUE(EqualRect(&info.rcWork, &full));
  EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
  EXPECT_EQ(MonitorFromWindow(w.hwnd, MONITOR_DEFAULTTONULL), nullptr);
}

TEST_F(WindowsTest, ClickThroughWindowsAreNotHitAndChildrenAre) {
  LogWindow under, shadow;
  ASSERT_TRUE(under.Create(u"under", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100));
  // Created later, shadow is on top and covers the same area, but its layered and transparent
  // styles make hit-testing pass through it.
  ASSERT_TRUE(shadow.Create(u"shadow", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW));
  EXPECT_EQ(WindowFromPoint(POINT{50, 50}), under.hwnd);
  HWND child = CreateWindowEx(0, LogWindow::kClass, u"child", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, under.hwnd,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(child);
  // (15, 15) lies inside the child at (10, 10) sized 20 × 20, so the child is hit, not its parent.
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), child);
  EXPECT_TRUE(IsChild(under.hwnd, child));
  EXPECT_EQ(GetWindow(under.hwnd, GW_CHILD), child);
  POINT p{0, 0};
  // The parent sits at (0, 0) without a frame, so the child's client origin is at screen x 10.
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 10);
  DestroyWindow(under.hwnd);
  EXPECT_FALSE(IsWindow(child)) << "children go with their parent";
}

}  // namespace
}  // namespace Velum::Testing
