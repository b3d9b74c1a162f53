// Dialogs, modal loops, the paint manager's input, timers and the shadow, on
// the headless window system.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_shadow.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"

namespace Velum {
namespace {

// Initialises the headless window system once before any test in this program and shuts it down
// after the last one.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(InitWindowSystem("headless")); }
  void TearDown() override { ShutdownWindowSystem(); }
};
// AddGlobalTestEnvironment takes ownership of the environment, and initialising a namespace-scope
// constant with it registers the environment during static initialisation, before the tests run.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

constexpr UINT kMsgRecord = WM_APP + 1;  // wParam appended to the record
constexpr UINT kMsgRun = WM_APP + 2;     // runs the dialog's pending action

// A dialog that records what reaches it: the two private messages, caption presses, the InitUI and
// UISize rectangles, and notifications, so tests can check their order and content afterwards.
class TestDialog : public MDialog {
 public:
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The private messages are answered here and never reach MDialog.
    if (msg == kMsgRecord) {
      record.push_back(static_cast<int>(wParam));
      return 0;
    }
    if (msg == kMsgRun) {
      // action runs inside whatever loop dispatches kMsgRun, which lets a test execute code from
      // within a modal loop; an empty action does nothing.
      if (action) action();
      return 0;
    }
    // Non-client presses are logged and still passed on. wParam carries the hit-test code, which
    // is HTCAPTION when the paint manager turns a press into a window drag.
    if (msg == WM_NCLBUTTONDOWN) caption_presses.push_back(static_cast<int>(wParam));
    return MDialog::OnWindowMessage(msg, wParam, lParam);
  }
  void InitUI(CRect client) override {
    init_client = client;
    // Records whether the paint manager was already attached when InitUI ran, which the creation
    // test requires.
    manager_initialised_in_init = manager_.IsInitialised();
  }
  void UISize(CRect client) override { sizes.push_back(client); }
  int OnMessage(unsigned id, unsigned code, unsigned wParam, intptr_t) override {
    notes.push_back({id, code, wParam});
    return 0;
  }
  // The caption and thick frame are requested so the test can see Create strip them; the default
  // rectangle is 300 by 200.
  HWND Make(HWND owner = nullptr, CRect rect = CRect(100, 100, 400, 300)) {
    return Create(owner, u"Test", WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, rect);
  }

  // Notes keep no lParam; the tests compare only id, code and wParam.
  struct Note {
    unsigned id, code, wParam;
  };
  std::function<void()> action;
  std::vector<int> record;
  std::vector<int> caption_presses;
  std::vector<CRect> sizes;
  std::vector<Note> notes;
  CRect init_client;
  bool manager_initialised_in_init = false;
};

// A control that counts presses, releases, wheel steps and timer ticks, and whose answer to a
// press is set by the test.
class Probe : public MControl {
 public:
  Probe(MObject* parent, unsigned id, CRect rect) : MControl(parent, id, rect) {}
  void DrawControl(cairo_t*, const CRect&) override {}
  int OnControlLButtonDown(unsigned, CPoint) override {
    ++downs;
    // take_press is returned as it is; 0 declines the press, and the paint manager then drags the
    // window instead.
    return take_press;
  }
  int OnControlLButtonUp(unsigned, CPoint p) override {
    ++ups;
    // A click is notified only when the release lies inside the control's rectangle; a release
    // elsewhere is still counted in ups.
    if (rect_.PtInRect(p)) SendMessageW(kNotifyClick);
    return 1;
  }
  int OnControlScroll(int, unsigned flags, CPoint) override {
    wheel_flags.push_back(flags);
    return 1;
  }
  int OnControlTimer() override {
    // Ticks are atomic because multimedia timer ticks run on the timer thread while the test reads
    // the count on its own thread.
    ticks.fetch_add(1);
    // This redraw request is made on the timer thread, which lets the multimedia test see the
    // cache dropped on the window thread.
    if (redraw_on_tick) UpdateControl(1, 0);
    return 0;
  }
  int SetControlFocus(int focus) override {
    focused_ = focus;
    return 0;
  }
  int take_press = 1;
  int downs = 0;
  int ups = 0;
  bool redraw_on_tick = false;
  std::vector<unsigned> wheel_flags;
  std::atomic<int> ticks{0};
};

Probe* AddProbe(TestDialog& d, unsigned id, CRect rect) {
  // The paint manager takes ownership and returns the pointer it keeps, which is the Probe made
  // here.
  auto probe = std::make_unique<Probe>(&d, id, rect);
  return static_cast<Probe*>(d.GetPaintManager().AddControl(std::move(probe)));
}

// Dispatches what waits, offering every message to the dialog first as a
// modal loop does.
void Pump(MWindow& window) {
  MSG msg;
  // Drains every waiting message without blocking; the loop ends when the queue is empty.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // A quit is posted again and the pump stops at once, so an enclosing loop still sees it; any
      // messages after it stay queued.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // A true result from PreTranslateMessage means the dialog handled the message, so it is not
    // dispatched.
    if (!window.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

TEST(Dialog, CreationStripsTheFrameAndInitialisesInOrder) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  DWORD style = d.GetStyle();
  // Create removes the caption and thick frame asked for in Make and adds both clip styles.
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0u);
  EXPECT_EQ(style & (WS_CLIPCHILDREN | WS_CLIPSIBLINGS), WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  EXPECT_TRUE(d.manager_initialised_in_init) << "the paint manager attaches before InitUI";
  // With the frame gone, the client area equals the window: 400 - 100 by 300 - 200.
  EXPECT_EQ(d.init_client, CRect(0, 0, 300, 200));
  EXPECT_EQ(d.GetPaintManager().GetVScrollResID(), 102u);
  EXPECT_EQ(d.GetPaintManager().GetHScrollResID(), 101u);
  // Resizing to 320 by 240 reaches UISize with the new client rectangle.
  d.MoveWindow(100, 100, 320, 240);
  ASSERT_FALSE(d.sizes.empty());
  EXPECT_EQ(d.sizes.back(), CRect(0, 0, 320, 240));
  EXPECT_EQ(d.Make(), d.GetSafeHwnd()) << "a second Create keeps the window";
  // At full opacity and with no colour key, the window stays unlayered.
  EXPECT_EQ(d.GetExStyle() & WS_EX_LAYERED, 0u) << "opaque and without a key: not layered";
  // An alpha below 255 makes the window layered with LWA_ALPHA only; the attributes are read after
  // a move.
  d.SetWindowAlpha(200);
  d.MoveWindow(100, 100, 300, 200);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  EXPECT_NE(d.GetExStyle() & WS_EX_LAYERED, 0u);
  ASSERT_TRUE(GetLayeredWindowAttributes(d.GetSafeHwnd(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, LWA_ALPHA);
  // Back at full opacity but with a colour key, the flags hold LWA_COLORKEY alone, and the key
  // reads back as it was set.
  d.SetWindowAlpha(255);
  d.SetTransparentKey(0x00FF00);
  d.MoveWindow(100, 100, 320, 240);
  ASSERT_TRUE(GetLayeredWindowAttributes(d.GetSafeHwnd(), &key, &alpha, &flags));
  EXPECT_EQ(key, 0x00FF00u);
  EXPECT_EQ(flags, LWA_COLORKEY);
  // Destroying the window clears its handle and the paint manager's state.
  d.DestroyWindow();
  EXPECT_EQ(d.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(d.GetPaintManager().IsInitialised()) << "the manager's data went with the window";
}

TEST(Dialog, ShowModalResults) {
  TestDialog none;
  // Without a window, ShowModal returns at once with all bits set.
  EXPECT_EQ(none.ShowModal(), 0xFFFFFFFFu) << "no window";
  // Each row closes the dialog before its modal loop starts, and ShowModal still returns the
  // chosen result; DoCancel and DoClose share 2.
  const struct {
    void (MDialog::*close)();
    UINT result;
  } table[] = {{&MDialog::DoOK, 1}, {&MDialog::DoCancel, 2}, {&MDialog::DoClose, 2}, {&MDialog::DoYes, 6},
               {&MDialog::DoNo, 7}};
  for (const auto& row : table) {
    TestDialog d;
    ASSERT_NE(d.Make(), nullptr);
    (d.*row.close)();
    EXPECT_EQ(d.ShowModal(), row.result);
    EXPECT_EQ(d.GetSafeHwnd(), nullptr) << "the default close destroys the window";
  }
}

TEST(Dialog, NestedModalLoopsDisableAndEnableTheOwner) {
  TestDialog outer;
  ASSERT_NE(outer.Make(), nullptr);
  TestDialog inner;
  UINT inner_result = 0;
  int owner_enabled_inside = -1;
  int owner_enabled_after = -1;
  // The outer action runs inside outer's modal loop and opens inner, owned by outer; inner's
  // action runs inside the nested loop. In order: outer's loop takes kMsgRun, inner's loop takes
  // its own kMsgRun and ends with DoYes (6), and then outer ends with DoNo (7).
  outer.action = [&] {
    ASSERT_NE(inner.Make(outer.GetSafeHwnd()), nullptr);
    inner.action = [&] {
      // Read while inner's loop runs, when the owner is disabled.
      owner_enabled_inside = IsWindowEnabled(outer.GetSafeHwnd());
      inner.DoYes();
    };
    inner.PostMessageW(kMsgRun);
    inner_result = inner.ShowModal();
    // Read after inner's loop has returned, when the owner is enabled again.
    owner_enabled_after = IsWindowEnabled(outer.GetSafeHwnd());
    outer.DoNo();
  };
  outer.PostMessageW(kMsgRun);
  EXPECT_EQ(outer.ShowModal(), 7u);
  EXPECT_EQ(inner_result, 6u);
  EXPECT_EQ(owner_enabled_inside, 0);
  EXPECT_EQ(owner_enabled_after, 1);
}

TEST(Dialog, QuitEndsEveryModalLoopAndSurvives) {
  TestDialog outer;
  ASSERT_NE(outer.Make(), nullptr);
  TestDialog inner;
  outer.action = [&] {
    inner.Make(outer.GetSafeHwnd());
    // The quit is posted from inside the nested loop. It ends the inner loop and is posted again,
    // then ends the outer loop and is posted once more.
    inner.action = [] { PostQuitMessage(5); };
    inner.PostMessageW(kMsgRun);
    inner.ShowModal();
  };
  outer.PostMessageW(kMsgRun);
  outer.ShowModal();
  EXPECT_EQ(IsWindowEnabled(outer.GetSafeHwnd()), 1) << "the owner is enabled again";
  MSG msg;
  // GetMessage returns 0 for WM_QUIT, and the quit code stays in wParam.
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 0) << "the quit is posted again for the loop outside";
  EXPECT_EQ(msg.wParam, 5u);
  // Quitting ends the loops but does not destroy the windows, so the test destroys them.
  inner.DestroyWindow();
  outer.DestroyWindow();
}

TEST(Dialog, MessagesFromAnotherThreadArriveInOrder) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  HWND hwnd = d.GetSafeHwnd();
  // The sender posts 300 numbered messages and then a close with IDOK, while the modal loop runs
  // on this thread.
  std::thread sender([hwnd] {
    for (int i = 0; i < 300; ++i) PostMessage(hwnd, kMsgRecord, static_cast<WPARAM>(i), 0);
    PostMessage(hwnd, kMsgUserClose, IDOK, 0);
  });
  // ShowModal returns 1 once the close arrives after all 300 messages, and the sender is joined
  // before the record is read.
  EXPECT_EQ(d.ShowModal(), 1u);
  sender.join();
  ASSERT_EQ(d.record.size(), 300u);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(d.record[static_cast<size_t>(i)], i);
}

class KeyRecorder : public TestDialog {
 public:
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Key downs, Alt combinations included, are logged before the dialog handles them.
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) keys.push_back(static_cast<UINT>(wParam));
    return TestDialog::OnWindowMessage(msg, wParam, lParam);
  }
  std::vector<UINT> keys;
};

TEST(Dialog, MessageLoopDropsAltF4) {
  KeyRecorder d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  SetFocus(d.GetSafeHwnd());
  Headless::PumpMessages();
  // Alt is held while F4 is pressed, then a plain A follows; only the Alt press and the A should
  // reach the window.
  Headless::KeyDown(VK_MENU);
  Headless::KeyDown(VK_F4);
  Headless::KeyUp(VK_F4);
  Headless::KeyUp(VK_MENU);
  Headless::KeyPress('A');
  // Setting the action after posting is enough, because kMsgRun is dispatched only inside
  // MessageLoop, which then returns the quit code 4.
  d.PostMessageW(kMsgRun);
  d.action = [] { PostQuitMessage(4); };
  EXPECT_EQ(Manager::MessageLoop(), 4);
  EXPECT_EQ(d.keys, (std::vector<UINT>{VK_MENU, 'A'})) << "F4 with Alt held never reached the window";
  d.DestroyWindow();
}

TEST(Dialog, CentringAndBringingToTop) {
  TestDialog owner;
  ASSERT_NE(owner.Make(nullptr, CRect(100, 100, 700, 500)), nullptr);
  TestDialog d;
  ASSERT_NE(d.Make(owner.GetSafeHwnd(), CRect(0, 0, 200, 100)), nullptr);
  d.CenterWindow();
  // With a hidden owner, the 200 by 100 dialog centres on the work area: a top-left of 860, 490
  // puts its centre at 960, 540.
  EXPECT_EQ(d.GetWindowRect(), CRect(860, 490, 1060, 590)) << "a hidden owner: the work area's centre";
  owner.ShowWindow(SW_SHOW);
  d.CenterWindow();
  // Centred on the visible owner, which spans 100..700 by 100..500 with its centre at 400, 300,
  // the dialog spans 300..500 by 250..350.
  EXPECT_EQ(d.GetWindowRect(), CRect(300, 250, 500, 350)) << "over the visible owner";
  // The owner now starts at x 1800, so centring on it would pass the work area's right edge at
  // 1920; the dialog is pushed back to end there.
  owner.MoveWindow(1800, 100, 600, 400);
  d.CenterWindow();
  EXPECT_EQ(d.GetWindowRect().right, 1920) << "kept inside the work area";
  d.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(d.IsIconic());
  // BringToTop restores the minimised dialog and shows it.
  d.BringToTop();
  EXPECT_FALSE(d.IsIconic());
  EXPECT_TRUE(d.IsWindowVisible());
  d.DestroyWindow();
  owner.DestroyWindow();
}

TEST(PaintManagerInput, PressOnOverlappingControlsAndWindowDrag) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  Probe* below = AddProbe(d, 10, CRect(10, 10, 110, 110));
  Probe* above = AddProbe(d, 11, CRect(50, 50, 150, 150));
  HWND hwnd = d.GetSafeHwnd();
  // The point 60, 60 lies inside both probes; the one added later gets the press, the focus and
  // the click note.
  ASSERT_TRUE(Headless::ClickAt(hwnd, 60, 60));
  Pump(d);
  EXPECT_EQ(above->downs, 1);
  EXPECT_EQ(above->ups, 1);
  EXPECT_EQ(below->downs, 0) << "the later control is on top";
  EXPECT_EQ(d.GetPaintManager().GetFocusControl(), above);
  ASSERT_EQ(d.notes.size(), 1u);
  EXPECT_EQ(d.notes[0].id, 11u);
  EXPECT_EQ(d.notes[0].code, kNotifyClick);
  EXPECT_TRUE(d.caption_presses.empty());

  // Empty space, or a control that declines the press, drags the window.
  ASSERT_TRUE(Headless::ClickAt(hwnd, 250, 180));
  Pump(d);
  ASSERT_EQ(d.caption_presses.size(), 1u);
  // A press outside every control becomes a non-client press with HTCAPTION, which is the window
  // drag.
  EXPECT_EQ(d.caption_presses[0], HTCAPTION);
  // With below declining, a press at 20, 20, which is inside below only, becomes a window drag
  // too.
  below->take_press = 0;
  ASSERT_TRUE(Headless::ClickAt(hwnd, 20, 20));
  Pump(d);
  EXPECT_EQ(d.caption_presses.size(), 2u);
  // With dragging disabled, a press on empty space no longer reaches the caption.
  d.GetPaintManager().EnableWndDrag(false);
  ASSERT_TRUE(Headless::ClickAt(hwnd, 250, 180));
  Pump(d);
  EXPECT_EQ(d.caption_presses.size(), 2u);
  d.DestroyWindow();
}

TEST(PaintManagerInput, ReleaseOutsideForgetsTheHoverControl) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  Probe* p = AddProbe(d, 10, CRect(10, 10, 60, 60));
  HWND hwnd = d.GetSafeHwnd();
  // The press starts inside the probe, and then the pointer leaves while the button is held.
  Headless::MouseMoveTo(hwnd, 20, 20);
  Headless::MouseDown(Headless::Button::Left);
  Pump(d);
  EXPECT_EQ(d.GetPaintManager().GetHoverControl(), p);
  Headless::MouseMoveTo(hwnd, 200, 150);
  Pump(d);
  EXPECT_EQ(d.GetPaintManager().GetHoverControl(), p) << "the press keeps the control";
  Headless::MouseUp(Headless::Button::Left);
  Pump(d);
  // The release still goes to the pressed control, but it lies outside the control's rectangle, so
  // no click is notified and the hover is cleared.
  EXPECT_EQ(p->ups, 1);
  EXPECT_TRUE(d.notes.empty()) << "released outside: no click";
  EXPECT_EQ(d.GetPaintManager().GetHoverControl(), nullptr);
  d.DestroyWindow();
}

TEST(PaintManagerInput, WheelWithoutHoverReachesTheControlsWithItsDirection) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  Probe* p = AddProbe(d, 10, CRect(0, 0, 100, 100));
  // WM_MOUSEWHEEL carries screen coordinates, so the client point 50, 50 is converted first; the
  // window is not shown, and nothing hovers.
  POINT screen{50, 50};
  ClientToScreen(d.GetSafeHwnd(), &screen);
  ASSERT_EQ(d.GetPaintManager().GetHoverControl(), nullptr);
  // -120 is one notch towards the user, giving one call with flag 1; the next message, 240, is two
  // notches away, giving two calls with flag 0.
  d.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), PointToLParam(screen.x, screen.y));
  d.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), PointToLParam(screen.x, screen.y));
  EXPECT_EQ(p->wheel_flags, (std::vector<unsigned>{1, 0, 0})) << "towards the user is 1, one call a notch";
  POINT away{250, 150};
  ClientToScreen(d.GetSafeHwnd(), &away);
  // A wheel over 250, 150, outside the probe, is answered with 0 and reaches no control.
  EXPECT_EQ(d.SendMessageW(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), PointToLParam(away.x, away.y)), 0);
  EXPECT_EQ(p->wheel_flags.size(), 3u);
  d.DestroyWindow();
}

TEST(PaintManagerInput, TabMovesTheFocusWithoutCtrlOrAlt) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  std::vector<Probe*> p;
  for (unsigned i = 0; i < 3; ++i) {
    // Three tab-stop probes sit side by side, at 10..40, 50..80 and 90..120 along x.
    p.push_back(AddProbe(d, 20 + i, CRect(10 + 40 * static_cast<int>(i), 10, 40 + 40 * static_cast<int>(i), 40)));
    p.back()->SetTabStop(1);
  }
  PaintManager& m = d.GetPaintManager();
  // Holds the given keys around one Tab press and then pumps, so each call makes one focus step or
  // none.
  auto press = [&](std::initializer_list<UINT> held) {
    for (UINT vk : held) Headless::KeyDown(vk);
    Headless::KeyPress(VK_TAB);
    for (UINT vk : held) Headless::KeyUp(vk);
    Pump(d);
  };
  press({});
  EXPECT_EQ(m.GetFocusControl(), p[0]);
  press({});
  EXPECT_EQ(m.GetFocusControl(), p[1]);
  // Shift+Tab goes back one probe; a second Shift+Tab from the first probe wraps to the last.
  press({VK_SHIFT});
  EXPECT_EQ(m.GetFocusControl(), p[0]);
  press({VK_SHIFT});
  EXPECT_EQ(m.GetFocusControl(), p[2]) << "wraps backwards";
  press({VK_CONTROL});
  EXPECT_EQ(m.GetFocusControl(), p[2]) << "Ctrl+Tab does not move";
  press({VK_MENU});
  EXPECT_EQ(m.GetFocusControl(), p[2]) << "Alt+Tab does not move";
  press({});
  EXPECT_EQ(m.GetFocusControl(), p[0]) << "wraps forwards";
  // Only the newly focused probe reports focus; the probe that lost it no longer does.
  EXPECT_TRUE(p[0]->IsFocused());
  EXPECT_FALSE(p[2]->IsFocused());
  d.DestroyWindow();
}

TEST(PaintManagerInput, TooltipShowsWhenThePointerRests) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  Probe* tipped = AddProbe(d, 30, CRect(10, 10, 60, 60));
  tipped->SetTooltip(u"Reset the key");
  PaintManager& m = d.GetPaintManager();
  HWND hwnd = d.GetSafeHwnd();
  // Two moves over the probe leave the pointer resting there.
  Headless::MouseMoveTo(hwnd, 20, 20);
  Headless::MouseMoveTo(hwnd, 21, 21);
  Pump(d);
  EXPECT_EQ(m.GetTooltipCtrlID(), 30u) << "the control points the window's tooltip at its text";
  HWND tip = m.GetToolTipWnd();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(GetClassName(tip), u"VelumTooltip");
  // The tooltip appears after a delay, so each wait round pumps the dialog until the tooltip
  // window is visible, for at most 3000 ms.
  ASSERT_TRUE(Headless::PumpUntil(
      [&] {
        Pump(d);
        return IsWindowVisible(tip) != 0;
      },
      3000));
  Headless::MouseMoveTo(hwnd, 200, 150);
  Pump(d);
  EXPECT_FALSE(IsWindowVisible(tip)) << "leaving the control hides it";
  EXPECT_EQ(m.GetTooltipCtrlID(), 0u);
  d.DestroyWindow();
  // The tooltip window is destroyed along with its dialog.
  EXPECT_FALSE(IsWindow(tip));
}

TEST(PaintManagerInput, MinimumAndMaximumSizes) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  // The minimum is 300 by 200 and the maximum width is 800; a height of 0 leaves the maximum
  // height as it was.
  d.GetPaintManager().SetWindowMixSize(300, 200);
  d.GetPaintManager().SetWindowMaxSize(800, 0);
  MINMAXINFO info;
  // Preset to 5000, so that the unchanged maximum height can be seen.
  info.ptMaxTrackSize = {5000, 5000};
  d.SendMessageW(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(info.ptMaxTrackSize.x, 800);
  EXPECT_EQ(info.ptMaxSize.x, 800);
  EXPECT_EQ(info.ptMaxTrackSize.y, 5000) << "0 means no limit";
  d.DestroyWindow();
}

TEST(PaintManagerTimers, ControlTimersTakeIdsModulo240) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  PaintManager& m = d.GetPaintManager();
  Probe* p = AddProbe(d, 10, CRect());
  // SetTimer returns 1 when a timer starts and 0 when that key is already running for the control.
  EXPECT_EQ(m.SetTimer(p, 1, 20), 1);
  EXPECT_EQ(m.GetTimerNativeId(p, 1), 17u) << "(4096 + 1) % 240";
  EXPECT_EQ(m.SetTimer(p, 1, 20), 0) << "already running";
  // Ticks reach OnControlTimer through the queue pumped here; two ticks show that the timer runs.
  ASSERT_TRUE(Headless::PumpUntil([&] { return p->ticks >= 2; }, 2000));
  m.KillTimer(p, 1);
  EXPECT_EQ(m.SetTimer(p, 1, 20), 1) << "a killed timer restarts";
  EXPECT_EQ(m.GetTimerNativeId(p, 1), 17u) << "with its id";
  std::vector<UINT> ids;
  // Keys 2 to 231 start 230 more timers. With key 1 still live, each must get a distinct native id
  // below 240, other than 0, 66, 88, 99 and the 17 already in use.
  for (UINT key = 2; key < 232; ++key) {
    ASSERT_EQ(m.SetTimer(p, key, 1000), 1) << key;
    ids.push_back(m.GetTimerNativeId(p, key));
  }
  for (UINT id : ids) {
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, 66u);
    EXPECT_NE(id, 88u);
    EXPECT_NE(id, 99u);
    EXPECT_NE(id, 17u) << "a live record's id is not handed out twice";
    EXPECT_LT(id, 240u);
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  // Without a key, KillTimer stops every timer of the control, after which the native id of a
  // record that is gone reads 0.
  m.KillTimer(p);
  EXPECT_EQ(m.GetTimerNativeId(p, 1), 0u);
  d.DestroyWindow();
}

TEST(PaintManagerTimers, MultimediaTicksReachRunningControls) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  PaintManager& m = d.GetPaintManager();
  Probe* running = AddProbe(d, 10, CRect(0, 0, 10, 10));
  Probe* idle = AddProbe(d, 11, CRect(0, 0, 10, 10));
  Probe* hidden = AddProbe(d, 12, CRect(0, 0, 10, 10));
  // running ticks and redraws, idle has no run timer, and hidden has one but is invisible. All
  // three are registered, and only running should tick.
  running->SetRunTimer(1);
  running->redraw_on_tick = true;
  hidden->SetRunTimer(1);
  hidden->SetVisible(0);
  for (Probe* p : {running, idle, hidden}) m.AddMTimer(p);
  // A 1 by 1 cache marked as current gives GetUpdate 1, which the tick's redraw must reset to 0.
  running->MemBitmap().Resize(1, 1);
  running->UpdateMemDC(1, 1);
  ASSERT_EQ(running->GetUpdate(), 1);
  ASSERT_NE(m.SetMTimer(5), 0u);
  // The tick runs on the timer thread; its redraw request reaches the window
  // thread through the queue and drops the control's cache there.
  ASSERT_TRUE(Headless::PumpUntil([&] { return running->ticks >= 3 && running->GetUpdate() == 0; }, 3000));
  // After KillMTimer no tick arrives, so the count stays the same across DeleteFSTimer.
  m.KillMTimer();
  EXPECT_EQ(idle->ticks, 0);
  EXPECT_EQ(hidden->ticks, 0);
  int after = running->ticks;
  m.DeleteFSTimer(running);
  EXPECT_EQ(running->ticks, after);
  d.DestroyWindow();
}

// A redraw request made on another thread carries only the control: its
// rectangle and visibility are read when the window's thread takes it.
TEST(PaintManagerThreads, RequestsFromOtherThreadsUseTheWindowThreadsState) {
  TestDialog d;
  HWND hwnd = d.Make();
  ASSERT_NE(hwnd, nullptr);
  Probe* moved = AddProbe(d, 10, CRect(10, 10, 30, 30));
  Probe* hidden = AddProbe(d, 11, CRect(100, 100, 120, 120));
  for (Probe* p : {moved, hidden}) {
    p->MemBitmap().Resize(1, 1);
    p->UpdateMemDC(1, 1);
  }
  // Validating the whole window first means any update region found later comes from the requests
  // alone.
  ValidateRect(hwnd, nullptr);
  // Three requests come from another thread, two of them for the same control; none is acted on
  // until the window thread takes the queued message.
  std::thread other([&] {
    moved->UpdateControl(1, 0);
    moved->UpdateControl(1, 0);
    hidden->UpdateControl(1, 0);
  });
  other.join();
  RECT r{};
  EXPECT_FALSE(GetUpdateRect(hwnd, &r, FALSE)) << "nothing happens off the window's thread";
  EXPECT_EQ(moved->GetUpdate(), 1);
  // Changed on the window's thread while the requests wait.
  moved->SetControlRect(CRect(50, 60, 70, 80));
  hidden->SetControlVisible(0);
  MSG msg;
  int taken = 0;
  // Only the control-update messages are taken, dispatched and counted.
  while (PeekMessage(&msg, hwnd, kMsgControlUpdate, kMsgControlUpdate, PM_REMOVE)) {
    DispatchMessage(&msg);
    ++taken;
  }
  EXPECT_EQ(taken, 1) << "one message carries the queue";
  EXPECT_EQ(moved->GetUpdate(), 0);
  ASSERT_TRUE(GetUpdateRect(hwnd, &r, FALSE));
  // The invalidated area is the moved rectangle, not the one at request time, and the repeated
  // request for it adds nothing.
  EXPECT_EQ(CRect(r.left, r.top, r.right, r.bottom), CRect(50, 60, 70, 80)) << "the rectangle it has now";
  EXPECT_EQ(hidden->GetUpdate(), 1) << "hidden by then: no request";
  d.DestroyWindow();
}

TEST(PaintManagerTimers, ProgressOverlayStepsOnItsTimer) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  const MessageOverlay& overlay = d.GetPaintManager().GetOverlay();
  d.SetProgress(10, u"working");
  // The client is 300 by 200, so the progress bar spans the full width from 200 - 60 = 140 to 200
  // - 2 = 198.
  EXPECT_EQ(overlay.GetRect(), CRect(0, 140, 300, 198)) << "full width, 60 to 2 above the bottom";
  EXPECT_EQ(overlay.GetShownProgress(), 0);
  // The shown progress climbs from 0 to the set value of 10 on the overlay's timer, which runs
  // while the queue is pumped.
  ASSERT_TRUE(Headless::PumpUntil([&] { return overlay.GetShownProgress() == 10; }, 2000));
  d.SetMessage(u"hello");
  // A message box is 200 wide and centred: (300 - 200) / 2 = 50.
  EXPECT_EQ(overlay.GetRect(), CRect(50, 140, 250, 198)) << "200 wide, centred";
  d.SetMessageOffset(10);
  d.SetMessage(u"hello");
  // An offset of 10 moves the box down by 10 at the next SetMessage, so 140..198 becomes 150..208.
  EXPECT_EQ(overlay.GetRect(), CRect(50, 150, 250, 208));
  d.DestroyWindow();
}

TEST(Shadow, SettersKeepTheirRanges) {
  MShadow s;
  // Each row calls a setter and states whether the value is accepted. Size and both position
  // coordinates must lie within -35..35, sharpness within 0..35, and darkness must be at most 255.
  const struct {
    std::function<bool()> set;
    bool ok;
  } table[] = {
      {[&] { return s.SetSize(-35); }, true},     {[&] { return s.SetSize(35); }, true},
      {[&] { return s.SetSize(-36); }, false},    {[&] { return s.SetSize(36); }, false},
      {[&] { return s.SetSharpness(0); }, true},  {[&] { return s.SetSharpness(35); }, true},
      {[&] { return s.SetSharpness(36); }, false}, {[&] { return s.SetDarkness(255); }, true},
      {[&] { return s.SetDarkness(256); }, false}, {[&] { return s.SetPosition(-35, 35); }, true},
      {[&] { return s.SetPosition(0, 36); }, false}, {[&] { return s.SetPosition(-36, 0); }, false},
  };
  for (size_t i = 0; i < std::size(table); ++i) EXPECT_EQ(table[i].set(), table[i].ok) << "row " << i;
  // The last accepted value of each setter remains: size 35, sharpness 35, darkness 255 and
  // position -35, 35.
  EXPECT_EQ(s.GetSize(), 35);
  EXPECT_EQ(s.GetSharpness(), 35u);
  EXPECT_EQ(s.GetDarkness(), 255u);
  EXPECT_EQ(s.GetX(), -35);
  EXPECT_EQ(s.GetY(), 35) << "refused values change nothing";

  MShadow defaults;
  EXPECT_EQ(defaults.GetSize(), 0);
  EXPECT_EQ(defaults.GetSharpness(), 5u);
  EXPECT_EQ(defaults.GetDarkness(), 150u);
  EXPECT_EQ(defaults.GetX(), 5);
  EXPECT_EQ(defaults.GetY(), 5);
  Bitmap b;
  // With the defaults, the rendered shadow is 10 larger than the 40 by 30 window in each
  // direction.
  defaults.RenderInto(b, 40, 30);
  EXPECT_EQ(b.Width(), 50);
  EXPECT_EQ(b.Height(), 40);
  EXPECT_EQ(b.Pixel(25, 20) >> 24, 150u) << "the core has the darkness";
  EXPECT_EQ(b.Pixel(0, 0) >> 24, 0u) << "the soft edge fades out";
}

TEST(Shadow, FollowsItsHost) {
  TestDialog d;
  ASSERT_NE(d.Make(), nullptr);
  d.ShowWindow(SW_SHOW);
  // CreateShadow(1) must succeed on the shown dialog. The dialog's SetSize then refuses 50, beyond
  // the shadow's range of -35..35, and accepts 3.
  ASSERT_TRUE(d.CreateShadow(1));
  EXPECT_FALSE(d.SetSize(50));
  EXPECT_TRUE(d.SetSize(3));
  MShadow* shadow = d.GetPaintManager().GetShadow();
  HWND s = shadow->GetHwnd();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetClassName(s), u"ShadowWnd");
  EXPECT_TRUE(IsWindowVisible(s));
  // The host moves to 300, 200 with a size of 200 by 100, and the shadow window must match
  // ShadowRect of that window rectangle, 300..500 by 200..300.
  d.MoveWindow(300, 200, 200, 100);
  RECT r;
  GetWindowRect(s, &r);
  CRect expected = shadow->ShadowRect(CRect(300, 200, 500, 300));
  EXPECT_EQ(CRect(r.left, r.top, r.right, r.bottom), expected);
  // Hiding the host hides its shadow as well.
  d.ShowWindow(SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(s));
  d.DestroyWindow();
  EXPECT_FALSE(IsWindow(s)) << "the shadow goes with its host";
}

}  // namespace
}  // namespace Velum
