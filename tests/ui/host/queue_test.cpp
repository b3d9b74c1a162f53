// The message queue: posting and sending across threads, quit and nested
// loops, timers, paint coalescing, destruction inside a procedure.
#include <atomic>
#include <thread>

#include "host_test_util.h"

namespace Velum::Testing {
namespace {

using QueueTest = HeadlessTest;

TEST_F(QueueTest, PostsFromOtherThreadsArriveInOrderPerThread) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"q", WS_POPUP, 0, 0, 50, 50));
  // Three threads each post 500 messages; wParam is the thread's index and lParam its running
  // sequence number.
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) ASSERT_TRUE(PostMessage(w.hwnd, WM_USER + 1, t, i));
    });
  }
  // The pump runs while the threads post, and waits for all 1500 before checking anything.
  ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_USER + 1) == 3 * kPerThread; }));
  for (auto& th : threads) th.join();
  // next[t] is the lParam expected next from thread t; posts from one thread must arrive in the
  // order they were made, though threads may interleave.
  int next[3] = {0, 0, 0};
  for (const Logged& l : w.Of(WM_USER + 1)) {
    EXPECT_EQ(l.lParam, next[l.wParam]) << "thread " << l.wParam;
    next[l.wParam] = static_cast<int>(l.lParam) + 1;
    // Every posted message is dispatched on the test thread, whichever thread posted it.
    EXPECT_EQ(l.thread, std::this_thread::get_id());
  }
}

TEST_F(QueueTest, SendFromAnotherThreadIsAnsweredOnTheUiThread) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"s", WS_POPUP, 0, 0, 50, 50));
  w.handler = [](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // Doubles wParam, so the worker's send of 21 must come back as 42.
    if (msg == WM_USER) return static_cast<LRESULT>(wp * 2);
    return std::nullopt;
  };
  std::atomic<LRESULT> result{-1};
  std::thread worker([&] {
    result = SendMessage(w.hwnd, WM_USER, 21, 0);
    // Operations that touch windows are carried out on the UI thread as well.
    ShowWindow(w.hwnd, SW_SHOWNA);
    PostMessage(w.hwnd, WM_USER + 5, 0, 0);
  });
  // WM_USER+5 is the worker's last action, so by the time it is seen the send and the ShowWindow
  // have both been served.
  ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_USER + 5) == 1; }));
  worker.join();
  EXPECT_EQ(result.load(), 42);
  ASSERT_EQ(w.Count(WM_USER), 1);
  EXPECT_EQ(w.Of(WM_USER)[0].thread, std::this_thread::get_id());
  // The worker's ShowWindow produces exactly one WM_SHOWWINDOW, and it runs on the UI thread.
  ASSERT_EQ(w.Count(WM_SHOWWINDOW), 1);
  EXPECT_EQ(w.Of(WM_SHOWWINDOW)[0].thread, std::this_thread::get_id());
  EXPECT_TRUE(IsWindowVisible(w.hwnd));
}

// Many senders racing the UI thread's waits: a lost wake-up would leave one
// waiting until the pump gives up.
TEST_F(QueueTest, SendsFromManyThreadsAreAllAnswered) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"s", WS_POPUP, 0, 0, 50, 50));
  w.handler = [](HWND, UINT msg, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    // Each answer is the request plus one, so a send counts only when it got its own reply; 4
    // threads times 200 sends gives 800.
    if (msg == WM_USER) return static_cast<LRESULT>(wp + 1);
    return std::nullopt;
  };
  std::atomic<int> answered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        if (SendMessage(w.hwnd, WM_USER, static_cast<WPARAM>(i), 0) == i + 1) ++answered;
      }
      // Each thread posts once when all of its sends have been answered; the pump stops after four
      // such posts.
      PostMessage(w.hwnd, WM_USER + 1, 0, 0);
    });
  }
  EXPECT_TRUE(PumpUntil([&] { return w.Count(WM_USER + 1) == 4; }));
  for (auto& th : threads) th.join();
  EXPECT_EQ(answered.load(), 800);
}

TEST_F(QueueTest, ASenderWaitingWhenTheWindowSystemStopsGetsZero) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"s", WS_POPUP, 0, 0, 50, 50));
  HWND hwnd = w.hwnd;
  // The UI thread never pumps here: the sender stays blocked until the stop.
  std::atomic<LRESULT> result{-1};
  // The sender blocks, because the UI thread is not pumping to answer it.
  std::thread worker([&] { result = SendMessage(hwnd, WM_USER, 0, 0); });
  // Shutting the window system down releases the blocked sender with a result of 0, without the
  // message ever being handled.
  ShutdownWindowSystem();
  worker.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(w.Count(WM_USER), 0);
  // After the stop, sending returns 0 and posting fails.
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
}

TEST_F(QueueTest, NestedLoopsEndOnQuitAndPassItOn) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"n", WS_POPUP, 0, 0, 50, 50));
  std::vector<std::string> trace;
  // Handling WM_USER+1 runs a nested GetMessage loop, which ends when WM_QUIT arrives.
  w.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER + 1) {
      trace.push_back("enter");
      PostMessage(hwnd, WM_USER + 2, 0, 0);
      MSG m;
      int r;
      while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) DispatchMessage(&m);
      trace.push_back("nested quit " + std::to_string(m.wParam));
      // Reposting the quit is what lets the outer loop end as well; without it the outer
      // GetMessage would wait forever.
      PostQuitMessage(static_cast<int>(m.wParam));
      return 0;
    }
    if (msg == WM_USER + 2) {
      trace.push_back("inner");
      PostMessage(hwnd, WM_USER + 3, 0, 0);
      // WM_USER+3 is posted before the quit, and the trace shows it is still dispatched in the
      // nested loop before the loop ends.
      PostQuitMessage(5);
      return 0;
    }
    if (msg == WM_USER + 3) trace.push_back("posted before quit");
    return std::nullopt;
  };
  PostMessage(w.hwnd, WM_USER + 1, 0, 0);
  MSG m;
  int r;
  while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) DispatchMessage(&m);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  // The outer loop ends with the same code 5, and the trace fixes the order of events.
  EXPECT_EQ(trace, (std::vector<std::string>{"enter", "inner", "posted before quit", "nested quit 5"}));
}

TEST_F(QueueTest, WindowTimersFireAfterOtherMessagesAndStopWhenKilled) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"t", WS_POPUP, 0, 0, 50, 50));
  // Timer id 7 fires every 10 ms and reaches the window as WM_TIMER with wParam 7.
  ASSERT_TRUE(SetTimer(w.hwnd, 7, 10, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_TIMER) >= 3; }));
  for (const Logged& l : w.Of(WM_TIMER)) EXPECT_EQ(l.wParam, 7u);

  // Once due, the timer waits behind posted messages.
  MSG m;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // PM_NOREMOVE checks that a WM_TIMER is due without taking it, waiting up to two seconds.
  while (!PeekMessage(&m, w.hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) && std::chrono::steady_clock::now() < until) {
    WaitMessage(10);
  }
  ASSERT_EQ(m.message, WM_TIMER);
  PostMessage(w.hwnd, WM_USER, 1, 0);
  PostMessage(w.hwnd, WM_USER, 2, 0);
  // Both WM_USER messages are posted after the timer is due, yet GetMessage returns them before
  // the WM_TIMER.
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, WM_TIMER);

  // The first kill succeeds; a second kill of the same id fails.
  EXPECT_TRUE(KillTimer(w.hwnd, 7));
  EXPECT_FALSE(KillTimer(w.hwnd, 7));
  int fired = w.Count(WM_TIMER);
  ASSERT_TRUE(SetTimer(w.hwnd, 8, 10, nullptr));
  ASSERT_TRUE(PumpUntil([&] { return w.Count(WM_TIMER) >= fired + 3; }));
  // Only entries logged after the kill are checked, and all of them must come from timer 8.
  for (size_t i = static_cast<size_t>(fired); i < w.Of(WM_TIMER).size(); ++i) EXPECT_EQ(w.Of(WM_TIMER)[i].wParam, 8u);
}

// Atomic, since the counter is written by the timer procedure and read from the pump's condition.
std::atomic<int> g_threadTimerCalls{0};
void CountingTimerProc(HWND hwnd, UINT msg, UINT_PTR, DWORD) {
  EXPECT_EQ(hwnd, nullptr);
  EXPECT_EQ(msg, WM_TIMER);
  ++g_threadTimerCalls;
}

TEST_F(QueueTest, TimerWithoutWindowCallsItsProcedure) {
  g_threadTimerCalls = 0;
  // With no window and id 0, SetTimer returns a new nonzero id; the procedure is called with a
  // null hwnd.
  UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PumpUntil([] { return g_threadTimerCalls >= 2; }));
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(QueueTest, InvalidationsCoalesceIntoOnePaintWithTheirUnion) {
  LogWindow w;
  std::vector<std::vector<RECT>> painted;
  w.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    std::vector<RECT> rects;
    // The region is read before BeginPaint and again while painting; both reads must give the same
    // number of rectangles.
    GetUpdateRegion(hwnd, &rects);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    std::vector<RECT> during;
    GetUpdateRegion(hwnd, &during);
    EXPECT_EQ(during.size(), rects.size()) << "the region being painted stays readable";
    EndPaint(hwnd, &ps);
    painted.push_back(rects);
    return 0;
  };
  ASSERT_TRUE(w.Create(u"p", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100));
  // Creating the window visible paints it once, and a further pump must not add another paint.
  ASSERT_TRUE(PumpUntil([&] { return painted.size() == 1; }));  // shown: all of it
  EXPECT_TRUE(Headless::PumpMessages());
  ASSERT_EQ(painted.size(), 1u);

  // a is 10x10, b is 10x20 and c is 10x10 with a 5x5 overlap with a; c is invalidated from another
  // thread and joins the same region.
  RECT a = Rect(0, 0, 10, 10), b = Rect(50, 50, 60, 70), c = Rect(5, 5, 15, 15);
  InvalidateRect(w.hwnd, &a, 0);
  InvalidateRect(w.hwnd, &b, 0);
  std::thread([&] { InvalidateRect(w.hwnd, &c, 0); }).join();
  // The bounding box of a, b and c is (0,0)-(60,70).
  RECT bounds, expected = Rect(0, 0, 60, 70);
  EXPECT_TRUE(GetUpdateRect(w.hwnd, &bounds, 0));
  EXPECT_TRUE(EqualRect(&bounds, &expected));
  // A message posted after the invalidations is still handled before the single coalesced
  // WM_PAINT.
  PostMessage(w.hwnd, WM_USER, 0, 0);
  EXPECT_TRUE(Headless::PumpMessages());
  ASSERT_EQ(painted.size(), 2u);
  // The paint comes after the posted message.
  auto order = w.Sequence({WM_USER, WM_PAINT});
  EXPECT_EQ(order.back(), WM_PAINT);
  long area = 0;
  // Summing rectangle areas gives the union's area only because the region's rectangles do not
  // overlap one another: 100 + 200 + 100 - 25 = 375.
  for (const RECT& r : painted[1]) area += (r.right - r.left) * (r.bottom - r.top);
  EXPECT_EQ(area, 100 + 200 + 100 - 25);  // a ∪ c overlap by 5 × 5
  // Once painted, no update region is left.
  EXPECT_FALSE(GetUpdateRect(w.hwnd, &bounds, 0));

  // Hidden and minimised windows are not painted; showing them again paints everything.
  ShowWindow(w.hwnd, SW_HIDE);
  // Invalidating a hidden window, and then minimising it, produces no paint; restoring it gives
  // exactly one paint covering the whole 200x100 client area.
  InvalidateRect(w.hwnd, nullptr, 0);
  EXPECT_TRUE(Headless::PumpMessages());
  EXPECT_EQ(painted.size(), 2u);
  ShowWindow(w.hwnd, SW_SHOWMINIMIZED);
  EXPECT_TRUE(Headless::PumpMessages());
  EXPECT_EQ(painted.size(), 2u);
  ShowWindow(w.hwnd, SW_RESTORE);
  EXPECT_TRUE(Headless::PumpMessages());
  ASSERT_EQ(painted.size(), 3u);
  ASSERT_EQ(painted[2].size(), 1u);
  RECT all = Rect(0, 0, 200, 100);
  EXPECT_TRUE(EqualRect(&painted[2][0], &all));
}

TEST_F(QueueTest, AWindowMayDestroyItselfInsideItsProcedure) {
  LogWindow owner, owned;
  ASSERT_TRUE(owner.Create(u"owner", WS_POPUP, 0, 0, 50, 50));
  ASSERT_TRUE(owned.Create(u"owned", WS_POPUP, 0, 0, 50, 50, owner.hwnd));
  std::vector<std::string> order;
  // Starts at 1 so that the check below proves the nested DestroyWindow actually returned FALSE.
  BOOL secondDestroy = 1;
  owner.handler = [&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_USER) {
      EXPECT_TRUE(DestroyWindow(hwnd));
      EXPECT_FALSE(IsWindow(hwnd));
      order.push_back("after destroy");
      return 0;
    }
    if (msg == WM_DESTROY) {
      // A second DestroyWindow on a window already being destroyed fails instead of starting over.
      secondDestroy = DestroyWindow(hwnd);
      order.push_back("owner destroy");
    }
    if (msg == WM_NCDESTROY) {
      EXPECT_TRUE(IsWindow(hwnd)) << "the handle is valid until WM_NCDESTROY returns";
      order.push_back("owner ncdestroy");
    }
    return std::nullopt;
  };
  owned.handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_NCDESTROY) order.push_back("owned ncdestroy");
    return std::nullopt;
  };
  // A timer, a property and a posted message are all set up so the test can show destruction
  // removes each of them.
  ASSERT_TRUE(SetTimer(owner.hwnd, 1, 10, nullptr));
  SetProp(owner.hwnd, u"Tag", reinterpret_cast<HANDLE>(1));
  PostMessage(owner.hwnd, WM_USER, 0, 0);
  PostMessage(owner.hwnd, WM_USER + 9, 0, 0);  // queued for a window that will be gone
  EXPECT_TRUE(Headless::PumpMessages());
  // The owned window is destroyed first, then the owner gets WM_DESTROY and WM_NCDESTROY, and only
  // then does the handler that called DestroyWindow continue.
  EXPECT_EQ(order, (std::vector<std::string>{"owned ncdestroy", "owner destroy", "owner ncdestroy", "after destroy"}));
  EXPECT_FALSE(secondDestroy);
  EXPECT_FALSE(IsWindow(owned.hwnd));
  // The WM_USER+9 queued for the destroyed window is never dispatched.
  EXPECT_EQ(owner.Count(WM_USER + 9), 0);
  EXPECT_EQ(GetProp(owner.hwnd, u"Tag"), nullptr);
  EXPECT_FALSE(KillTimer(owner.hwnd, 1));
}

TEST_F(QueueTest, CreationFailsWhenTheProcedureRefuses) {
  LogWindow w;
  w.handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Returning -1 from WM_CREATE makes creation fail.
    if (msg == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(w.Create(u"no", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10), nullptr);
  // A refused window still gets one WM_DESTROY and one WM_NCDESTROY, and cannot afterwards be
  // found by its title.
  EXPECT_EQ(w.Count(WM_DESTROY), 1);
  EXPECT_EQ(w.Count(WM_NCDESTROY), 1);
  EXPECT_EQ(FindWindow(nullptr, u"no"), nullptr);
  // An unregistered class also makes creation fail.
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
}

TEST_F(QueueTest, CreationSendsTheWindowsSequence) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"seq", WS_POPUP | WS_VISIBLE, 30, 40, 100, 80));
  // WM_GETMINMAXINFO comes first, before the window's object is attached at WM_NCCREATE.
  auto seq = w.Sequence({WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                         WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_SETFOCUS});
  std::vector<UINT> expect{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                           WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(seq, expect);
  // WM_SIZE packs the client width into the low word and the height into the high word: 100 and 80
  // here, with SIZE_RESTORED.
  Logged size = w.Of(WM_SIZE)[0];
  EXPECT_EQ(size.wParam, SIZE_RESTORED);
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(size.lParam)), 100);
  EXPECT_EQ(HIWORD(static_cast<uintptr_t>(size.lParam)), 80);
  EXPECT_EQ(GET_X_LPARAM(w.Of(WM_MOVE)[0].lParam), 30);
  EXPECT_EQ(GetActiveWindow(), w.hwnd);
  EXPECT_EQ(GetFocus(), w.hwnd);
  // IsShownNatively checks that the backend itself shows the window, apart from the window's own
  // visible flag.
  EXPECT_TRUE(Headless::IsShownNatively(w.hwnd));
}

}  // namespace
}  // namespace Velum::Testing
