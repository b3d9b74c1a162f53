// The low-level keyboard hook and raw keyboard input on the headless backend:
// what a hook sees, what it swallows, how hooks chain, when the keyboard grab
// behind them ends, and the WM_INPUT records of registered windows.
#include <iterator>
#include <vector>

#include "host_test_util.h"
#include "ui/host/keyboard_input.h"

namespace Velum::Testing {
namespace {

struct Seen {
  WPARAM message;
  KBDLLHOOKSTRUCT record;
};

// What the hooks of a test saw, and what the first one answers.
std::vector<Seen> g_first, g_second;
LRESULT g_first_answer = 0;
HHOOK g_first_hook = nullptr, g_second_hook = nullptr;

LRESULT FirstProc(int code, WPARAM wParam, LPARAM lParam) {
  g_first.push_back({wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)});
  if (g_first_answer != 0) return g_first_answer;
  return CallNextHookEx(g_first_hook, code, wParam, lParam);
}

LRESULT SecondProc(int code, WPARAM wParam, LPARAM lParam) {
  g_second.push_back({wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)});
  return CallNextHookEx(g_second_hook, code, wParam, lParam);
}

class KeyboardHookTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_first.clear();
    g_second.clear();
    g_first_answer = 0;
    g_first_hook = g_second_hook = nullptr;
    ASSERT_TRUE(a.Create(u"A", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100));
    ASSERT_TRUE(b.Create(u"B", WS_POPUP | WS_VISIBLE, 400, 50, 200, 100));
    SetFocus(b.hwnd);
    Headless::PumpMessages();
    a.log.clear();
    b.log.clear();
  }
  LogWindow a, b;
};

// A single hook with g_first_answer set to 1 swallows every key; the records it gets are checked
// field by field against what each Headless call was told to produce.
TEST_F(KeyboardHookTest, AHookSeesEveryKeyWithItsScanCodeFlagsAndTimeAndCanSwallowIt) {
  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  ASSERT_NE(g_first_hook, nullptr);
  // Nonzero from here on, so each key in the first part stops at FirstProc and never reaches a
  // window.
  g_first_answer = 1;
  // The numbers passed as the last argument become the record's time field, which is checked below
  // (1000, 1010, ...).
  Headless::KeyDown('A', 1000);
  Headless::KeyUp('A', 1010);
  // A plain KeyDown of VK_HOME is reported as the navigation-block key, with LLKHF_EXTENDED set;
  // InjectKey below passes its scan code and flags explicitly instead.
  Headless::KeyDown(VK_HOME, 1020);                      // the navigation block: extended
  Headless::InjectKey(VK_HOME, 0x47, 0, 1030);           // keypad 7 without Num Lock, as the desktop reports it
  Headless::InjectKey(VK_RETURN, 0x1C, LLKHF_EXTENDED | LLKHF_UP, 1040);  // keypad Enter released
  // With left Alt held, both Alt itself and the following X arrive as WM_SYSKEYDOWN with
  // LLKHF_ALTDOWN set.
  Headless::KeyDown(VK_LMENU, 1050);
  Headless::KeyDown('X', 1060);
  Headless::PumpMessages();
  const struct {
    WPARAM message;
    DWORD vk, scan, flags, time;
  } expected[] = {
      {WM_KEYDOWN, 'A', 0x1E, 0, 1000},
      {WM_KEYUP, 'A', 0x1E, LLKHF_UP, 1010},
      {WM_KEYDOWN, VK_HOME, 0x47, LLKHF_EXTENDED, 1020},
      {WM_KEYDOWN, VK_HOME, 0x47, 0, 1030},
      {WM_KEYUP, VK_RETURN, 0x1C, LLKHF_EXTENDED | LLKHF_UP, 1040},
      {WM_SYSKEYDOWN, VK_LMENU, 0x38, LLKHF_ALTDOWN, 1050},
      {WM_SYSKEYDOWN, 'X', 0x2D, LLKHF_ALTDOWN, 1060},
  };
  // One record per injected event, seven in all; a count mismatch stops the test before the
  // indexed loop reads past either array.
  ASSERT_EQ(g_first.size(), std::size(expected));
  for (size_t i = 0; i < g_first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_first[i].message, expected[i].message);
    EXPECT_EQ(g_first[i].record.vkCode, expected[i].vk);
    EXPECT_EQ(g_first[i].record.scanCode, expected[i].scan);
    EXPECT_EQ(g_first[i].record.flags, expected[i].flags);
    EXPECT_EQ(g_first[i].record.time, expected[i].time);
  }
  // Swallowed: no window saw a key and the key state did not change.
  for (LogWindow* w : {&a, &b}) {
    // Every message kind a key could produce is summed, so the check fails if any of them reached
    // either window.
    EXPECT_EQ(w->Count(WM_KEYDOWN) + w->Count(WM_SYSKEYDOWN) + w->Count(WM_KEYUP) + w->Count(WM_CHAR), 0);
  }
  // The 0x8000 bit of GetKeyState is the down bit; a swallowed Alt press must not leave VK_MENU
  // marked as down.
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);

  // Let through, the key reaches the focus window as usual.
  g_first_answer = 0;
  // Alt is released first so that B arrives as a plain WM_KEYDOWN and not as WM_SYSKEYDOWN.
  Headless::KeyUp(VK_LMENU);
  Headless::KeyPress('B');
  Headless::PumpMessages();
  // b holds the focus from SetUp, so it is b, and not the hook's window a, that gets the key and
  // the WM_CHAR made from it.
  EXPECT_EQ(b.Count(WM_KEYDOWN), 1);
  EXPECT_EQ(b.Count(WM_CHAR), 1);
  EXPECT_EQ(b.Of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('B'));

  ASSERT_TRUE(UnhookWindowsHookEx(g_first_hook));
  // A second unhook of the same handle fails, and the handle is no longer reported as installed.
  EXPECT_FALSE(UnhookWindowsHookEx(g_first_hook));
  EXPECT_FALSE(IsHookInstalled(g_first_hook));
  g_first.clear();
  Headless::KeyPress('C');
  Headless::PumpMessages();
  EXPECT_TRUE(g_first.empty());
  // The count is two because the earlier B press stays in the log; C is the second.
  EXPECT_EQ(b.Count(WM_KEYDOWN), 2);
}

TEST_F(KeyboardHookTest, HooksChainNewestFirst) {
  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  // The second hook is installed last, so it is called first and then passes each record on to
  // FirstProc through CallNextHookEx.
  g_second_hook = SetWindowsHookEx(WH_KEYBOARD_LL, SecondProc, a.hwnd);
  ASSERT_TRUE(g_first_hook && g_second_hook);
  Headless::KeyPress('Q');
  Headless::PumpMessages();
  // KeyPress produces a down and an up event, hence two records per hook.
  EXPECT_EQ(g_second.size(), 2u);
  EXPECT_EQ(g_first.size(), 2u) << "the second passed them on";
  // Now the first hook, the older one and last in the chain, swallows: the second still sees both
  // events and passes them on, but the window gets nothing.
  g_first_answer = 1;
  g_first.clear();
  g_second.clear();
  Headless::KeyPress('Q');
  Headless::PumpMessages();
  EXPECT_EQ(g_first.size(), 2u);
  EXPECT_EQ(b.Count(WM_KEYDOWN), 1) << "only the first press reached the window";
  // Called from the last hook in the chain, with an lParam of 0, CallNextHookEx has no one to pass
  // to and returns 0.
  EXPECT_EQ(CallNextHookEx(g_first_hook, HC_ACTION, WM_KEYDOWN, 0), 0) << "nothing after the last";
}

TEST_F(KeyboardHookTest, TheKeyboardIsGrabbedForTheNewestHolderAndGivenBackWhenItsWindowGoes) {
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);
  // Refused: another kind, no procedure, a hidden or child holder, a desktop saying no.
  LogWindow hidden, child;
  ASSERT_TRUE(hidden.Create(u"H", WS_POPUP, 0, 0, 10, 10));
  ASSERT_TRUE(child.Create(u"C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a.hwnd));
  // Hook kind 2 is not WH_KEYBOARD_LL and is refused, just like a null procedure, the hidden popup
  // and the child window.
  EXPECT_EQ(SetWindowsHookEx(2, FirstProc, a.hwnd), nullptr);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD_LL, nullptr, a.hwnd), nullptr);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, hidden.hwnd), nullptr);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, child.hwnd), nullptr);
  // Simulates the desktop denying the keyboard grab; the hook must then fail even on a visible
  // top-level window.
  Headless::SetKeyboardGrabRefused(true);
  EXPECT_EQ(SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd), nullptr);
  Headless::SetKeyboardGrabRefused(false);
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);

  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  g_second_hook = SetWindowsHookEx(WH_KEYBOARD_LL, SecondProc, b.hwnd);
  // With two hooks installed, the grab belongs to the window of the newest one, b.
  EXPECT_EQ(Headless::KeyboardGrabHolder(), b.hwnd);

  // Minimised, the newest holder loses its hook (and hears of it); the grab goes back to a.
  ShowWindow(b.hwnd, SW_MINIMIZE);
  Headless::PumpMessages();
  EXPECT_FALSE(IsHookInstalled(g_second_hook));
  EXPECT_TRUE(IsHookInstalled(g_first_hook));
  EXPECT_EQ(Headless::KeyboardGrabHolder(), a.hwnd);
  ASSERT_EQ(b.Count(kKeyboardHookEnded), 1);
  // The notice's wParam carries the handle of the hook that ended.
  EXPECT_EQ(b.Of(kKeyboardHookEnded)[0].wParam, reinterpret_cast<WPARAM>(g_second_hook));

  // The desktop takes the keyboard away: the hook ends and its holder hears of it.
  ASSERT_TRUE(Headless::BreakKeyboardGrab());
  Headless::PumpMessages();
  EXPECT_FALSE(IsHookInstalled(g_first_hook));
  EXPECT_EQ(a.Count(kKeyboardHookEnded), 1);
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);

  // Hidden, and destroyed (which tells nobody).
  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  ShowWindow(a.hwnd, SW_HIDE);
  Headless::PumpMessages();
  EXPECT_FALSE(IsHookInstalled(g_first_hook));
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);
  // A hidden window cannot take a hook, so a is shown again before it hooks once more.
  ShowWindow(a.hwnd, SW_SHOW);
  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  ASSERT_EQ(Headless::KeyboardGrabHolder(), a.hwnd);
  // The checks follow with no pump, so destruction removes the hook and releases the grab at once.
  DestroyWindow(a.hwnd);
  EXPECT_FALSE(IsHookInstalled(g_first_hook));
  EXPECT_EQ(Headless::KeyboardGrabHolder(), nullptr);
  g_first.clear();
  // With every hook gone, a key reaches no hook procedure.
  Headless::KeyPress('Z');
  Headless::PumpMessages();
  EXPECT_TRUE(g_first.empty());
}

TEST_F(KeyboardHookTest, ARegisteredWindowGetsARawRecordBeforeEachKeyThatIsNotSwallowed) {
  // RIDEV_INPUTSINK delivers records to a even though b has the focus.
  RAWINPUTDEVICE keyboard{HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_INPUTSINK, a.hwnd};
  // The size argument must match the structure exactly; one byte short is refused.
  EXPECT_FALSE(RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard) - 1));
  ASSERT_TRUE(RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)));
  std::vector<RAWINPUT> records;
  // The first GetRawInputData call, with a null buffer, only reports the needed size and returns
  // 0; the second copies the record and returns its size.
  a.handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg != WM_INPUT) return std::nullopt;
    UINT size = 0;
    EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, nullptr, &size,
                              sizeof(RAWINPUTHEADER)),
              0u);
    EXPECT_EQ(size, sizeof(RAWINPUT));
    RAWINPUT input;
    EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size,
                              sizeof(RAWINPUTHEADER)),
              sizeof(RAWINPUT));
    records.push_back(input);
    return 0;
  };
  // Three key events give three raw records. Right Shift is reported as VK_SHIFT with make code
  // 0x36, and Delete with the RI_KEY_E0 flag.
  Headless::KeyDown(VK_RSHIFT);
  Headless::KeyUp(VK_RSHIFT);
  Headless::KeyDown(VK_DELETE);
  Headless::PumpMessages();
  ASSERT_EQ(records.size(), 3u);
  const struct {
    USHORT make, flags, vkey;
    UINT message;
  } expected[] = {{0x36, 0, VK_SHIFT, WM_KEYDOWN},
                  {0x36, RI_KEY_BREAK, VK_SHIFT, WM_KEYUP},
                  {0x53, RI_KEY_E0, VK_DELETE, WM_KEYDOWN}};
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].header.dwType, RIM_TYPEKEYBOARD);
    EXPECT_EQ(records[i].data.keyboard.MakeCode, expected[i].make);
    EXPECT_EQ(records[i].data.keyboard.Flags, expected[i].flags);
    EXPECT_EQ(records[i].data.keyboard.VKey, expected[i].vkey);
    EXPECT_EQ(records[i].data.keyboard.Message, expected[i].message);
  }
  // The raw record comes in front of the key message, which still goes to the focus window.
  EXPECT_EQ(b.Count(WM_KEYDOWN), 2);
  EXPECT_EQ(a.Count(WM_KEYDOWN), 0);

  // A swallowed key gives no record; a stale or unknown handle reads nothing.
  g_first_answer = 1;
  // g_first_answer is set before the hook is installed, so the very first call already swallows.
  g_first_hook = SetWindowsHookEx(WH_KEYBOARD_LL, FirstProc, a.hwnd);
  Headless::KeyPress('K');
  Headless::PumpMessages();
  EXPECT_EQ(records.size(), 3u);
  UnhookWindowsHookEx(g_first_hook);
  UINT size = sizeof(RAWINPUT);
  RAWINPUT input;
  // 123456 is not a handle that was handed out, so the read fails with (UINT)-1.
  EXPECT_EQ(GetRawInputData(reinterpret_cast<HRAWINPUT>(123456), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)),
            static_cast<UINT>(-1));

  // RIDEV_REMOVE with a null target unregisters the keyboard, after which L produces no record.
  keyboard.dwFlags = RIDEV_REMOVE;
  keyboard.hwndTarget = nullptr;
  ASSERT_TRUE(RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)));
  Headless::KeyPress('L');
  Headless::PumpMessages();
  EXPECT_EQ(records.size(), 3u);
}

}  // namespace
}  // namespace Velum::Testing
