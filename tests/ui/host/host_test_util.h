// Test helpers for the window system: a window that logs every message it
// gets, and a fixture that runs each test on a fresh headless window system.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"

namespace Velum::Testing {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
};

// A window whose procedure records each message and then lets `handler`
// answer it (DefWindowProc when the handler gives nothing).
class LogWindow {
 public:
  using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

  LogWindow() = default;
  ~LogWindow() {
    // The window must not outlive the object its procedure logs into.
    if (hwnd && IsWindow(hwnd)) {
      SetWindowLongPtr(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
  }
  LogWindow(const LogWindow&) = delete;
  LogWindow& operator=(const LogWindow&) = delete;

  static constexpr const char16_t* kClass = u"LogWindow";
  static constexpr const char16_t* kDblClass = u"LogWindowDbl";

  static void Register() {
    WNDCLASSEX wc;
    wc.lpfnWndProc = &LogWindow::Proc;
    wc.lpszClassName = kClass;
    RegisterClassEx(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    RegisterClassEx(&wc);
  }

  HWND Create(const char16_t* title, DWORD style, int x, int y, int w, int h, HWND owner = nullptr,
              DWORD exStyle = 0, const char16_t* cls = kClass) {
    hwnd = CreateWindowEx(exStyle, cls, title, style, x, y, w, h, owner, nullptr, nullptr, this);
    return hwnd;
  }

  std::vector<Logged> Of(UINT msg) const {
    std::vector<Logged> out;
    for (const Logged& l : log) {
      if (l.msg == msg) out.push_back(l);
    }
    return out;
  }
  int Count(UINT msg) const { return static_cast<int>(Of(msg).size()); }
  // Message numbers in order, leaving out the chatter of hit testing.
  std::vector<UINT> Sequence(std::initializer_list<UINT> only) const {
    std::vector<UINT> out;
    for (const Logged& l : log) {
      for (UINT m : only) {
        if (l.msg == m) out.push_back(l.msg);
      }
    }
    return out;
  }

  HWND hwnd = nullptr;
  std::vector<Logged> log;
  Handler handler;

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<LogWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
    self->log.push_back(Logged{hwnd, msg, wParam, lParam, std::this_thread::get_id()});
    if (self->handler) {
      if (auto r = self->handler(hwnd, msg, wParam, lParam)) return *r;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitWindowSystem("headless"));
    LogWindow::Register();
  }
  void TearDown() override { ShutdownWindowSystem(); }

  // Pumps until done() or two seconds pass.
  static bool PumpUntil(const std::function<bool()>& done) { return Headless::PumpUntil(done, 2000); }
};

inline RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

}  // namespace Velum::Testing
