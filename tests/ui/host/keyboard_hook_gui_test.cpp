// The keyboard hook on the gtk backend under a private Xvfb: while a hook is
// installed the keys xdotool types reach the hook, with their scan codes, and
// not the X client that has the focus; once the hook is removed, or its
// window is hidden, unmapped by someone else or destroyed, that client gets
// its keys again: no grab is left behind.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

#include "host_test_util.h"
#include "ui/host/keyboard_input.h"
#include "x_client_window.h"
#include "xvfb_server.h"


namespace Velum::Testing {
namespace {

XvfbServer* g_server = nullptr;

class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_server = new XvfbServer;
    ASSERT_TRUE(g_server->Start()) << g_server->Error();
    ASSERT_TRUE(InitWindowSystem("gtk"));
    LogWindow::Register();
  }
  void TearDown() override {
    ShutdownWindowSystem();
    delete g_server;
    g_server = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

bool Pump(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    WaitMessage(10);
  }
}

// Our side keeps answering while the other client waits.
const std::function<void()> kPumpWhileWaiting = [] { Pump([] { return true; }); };

struct Seen {
  WPARAM message;
  DWORD vk, scan, flags;
};
std::vector<Seen> g_seen;
HHOOK g_hook = nullptr;

LRESULT Swallow(int, WPARAM wParam, LPARAM lParam) {
  const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  g_seen.push_back({wParam, k->vkCode, k->scanCode, k->flags});
  return 1;
}

class GtkKeyboardHook : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    ASSERT_TRUE(client.Ready());
    ASSERT_TRUE(w.Create(u"Holder", WS_POPUP | WS_VISIBLE, 100, 120, 200, 150));
    ASSERT_TRUE(Pump([&] { return IsWindowVisible(w.hwnd); }));
    client.TakeFocus();
    ASSERT_EQ(client.KeyPresses(std::chrono::milliseconds(0)), 0);
  }
  void TearDown() override {
    if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
  // Installs the hook, waiting until the desktop grants the keyboard (the
  // window must be mapped for that).
  void Hook() {
    ASSERT_TRUE(Pump([&] { return (g_hook = SetWindowsHookEx(WH_KEYBOARD_LL, Swallow, w.hwnd)) != nullptr; }));
  }
  // A key typed now reaches the other client.
  void ExpectKeyReachesTheClient() {
    client.TakeFocus();
    ASSERT_TRUE(g_server->Xdotool({"key", "x"}));
    EXPECT_EQ(client.KeyPresses(std::chrono::seconds(5), kPumpWhileWaiting), 1) << "the keyboard was not given back";
  }

  XClientWindow client{g_server->Display(), 700, 500, 200, 100};
  LogWindow w;
};

TEST_F(GtkKeyboardHook, TypedKeysReachTheHookWithTheirScanCodesAndNotTheFocusedProgram) {
  Hook();
  ASSERT_TRUE(g_server->Xdotool({"type", "--delay", "20", "ab"}));
  ASSERT_TRUE(g_server->Xdotool({"key", "--delay", "20", "KP_Home", "Home", "Control_R"}));
  auto seen = [&] {
    std::string text;
    for (const Seen& k : g_seen) {
      text += std::to_string(k.vk) + "/" + std::to_string(k.scan) + "/" + std::to_string(k.flags) + " ";
    }
    return text;
  };
  ASSERT_TRUE(Pump([&] { return g_seen.size() >= 12; })) << seen();
  const Seen expected[] = {
      {WM_KEYDOWN, 'A', 0x1E, 0},
      {WM_KEYUP, 'A', 0x1E, LLKHF_UP},
      {WM_KEYDOWN, 'B', 0x30, 0},
      {WM_KEYUP, 'B', 0x30, LLKHF_UP},
      {WM_KEYDOWN, VK_HOME, 0x47, 0},  // keypad 7 with Num Lock off
      {WM_KEYUP, VK_HOME, 0x47, LLKHF_UP},
      {WM_KEYDOWN, VK_HOME, 0x47, LLKHF_EXTENDED},
      {WM_KEYUP, VK_HOME, 0x47, LLKHF_EXTENDED | LLKHF_UP},
      // xdotool holds the left Ctrl as the modifier of the right one.
      {WM_KEYDOWN, VK_LCONTROL, 0x1D, 0},
      {WM_KEYDOWN, VK_RCONTROL, 0x1D, LLKHF_EXTENDED},
      {WM_KEYUP, VK_LCONTROL, 0x1D, LLKHF_UP},
      {WM_KEYUP, VK_RCONTROL, 0x1D, LLKHF_EXTENDED | LLKHF_UP},
  };
  ASSERT_EQ(g_seen.size(), std::size(expected)) << seen();
  for (size_t i = 0; i < g_seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_seen[i].message, expected[i].message);
    EXPECT_EQ(g_seen[i].vk, expected[i].vk);
    EXPECT_EQ(g_seen[i].scan, expected[i].scan);
    EXPECT_EQ(g_seen[i].flags, expected[i].flags);
  }
  EXPECT_EQ(client.KeyPresses(std::chrono::milliseconds(200), kPumpWhileWaiting), 0) << "the focused program saw keys";
  EXPECT_EQ(w.Count(WM_KEYDOWN), 0) << "swallowed keys reach no window";

  ASSERT_TRUE(UnhookWindowsHookEx(g_hook));
  g_hook = nullptr;
  ExpectKeyReachesTheClient();
}

TEST_F(GtkKeyboardHook, TheGrabEndsWhenTheHoldersWindowIsHiddenUnmappedOrDestroyed) {
  const std::function<void()> ends[] = {
      [&] { ShowWindow(w.hwnd, SW_HIDE); },
      [&] { DestroyWindow(w.hwnd); },
      // Someone else unmaps it (as a desktop may); last, since the window
      // believes it still shows.
      [&] { ASSERT_TRUE(g_server->Xdotool({"search", "--name", "^Holder$", "windowunmap", "--sync"})); },
  };
  int index = 0;
  for (const auto& end : ends) {
    SCOPED_TRACE(index++);
    if (!IsWindow(w.hwnd)) ASSERT_TRUE(w.Create(u"Holder", WS_POPUP | WS_VISIBLE, 100, 120, 200, 150));
    ShowWindow(w.hwnd, SW_SHOW);
    w.log.clear();
    Hook();
    client.TakeFocus();
    ASSERT_TRUE(g_server->Xdotool({"key", "y"}));
    ASSERT_TRUE(Pump([&] { return g_seen.size() >= 2; }));
    g_seen.clear();
    EXPECT_EQ(client.KeyPresses(std::chrono::milliseconds(100), kPumpWhileWaiting), 0);

    end();
    ASSERT_TRUE(Pump([&] { return !IsHookInstalled(g_hook); })) << "the hook outlived its window";
    g_hook = nullptr;
    ExpectKeyReachesTheClient();
    if (IsWindow(w.hwnd)) {
      ASSERT_TRUE(Pump([&] { return w.Count(kKeyboardHookEnded) == 1; })) << "the holder was not told";
    }
  }
}

}  // namespace
}  // namespace Velum::Testing
