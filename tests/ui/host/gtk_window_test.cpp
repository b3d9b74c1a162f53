// The gtk backend under a private Xvfb: presented pixels reach the screen,
// clicks and keys injected with xdotool arrive as messages, and the input
// method composes only for windows that did not turn it off.
#include <cairo.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "host_test_util.h"
#include "ui/host/edit_window.h"
#include "ui/host/gtk/gtk_backend.h"
#include "ui/host/host_state.h"
#include "xvfb_server.h"

namespace Velum::Testing {
namespace {

XvfbServer* g_server = nullptr;

class GtkEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_server = new XvfbServer;
    ASSERT_TRUE(g_server->Start()) << g_server->Error();
    // GTK's own input method, whatever the machine has installed.
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);
    ASSERT_TRUE(InitWindowSystem("gtk"));
    ASSERT_STREQ(GetWindowSystemName(), "gtk");
    LogWindow::Register();
  }
  void TearDown() override {
    ShutdownWindowSystem();
    delete g_server;
    g_server = nullptr;
  }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GtkEnvironment);

// Pumps the real loop until done() or five seconds pass.
bool Pump(const std::function<bool()>& done) { return Testing::PumpUntil(done, std::chrono::seconds(5)); }

// Left half red, right half blue.
cairo_surface_t* HalvesPicture(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, w / 2, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_rectangle(cr, w / 2, 0, w - w / 2, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  return s;
}

class GtkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Create(u"GtkTest", WS_POPUP | WS_VISIBLE, 100, 120, 200, 150));
    cairo_surface_t* picture = HalvesPicture(200, 150);
    w.handler = [picture](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      Present(hwnd, picture, &ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    };
    picture_ = picture;
    ASSERT_TRUE(Pump([&] {
      return g_server->RootPixel(150, 195) == 0xFF0000 && g_server->RootPixel(250, 195) == 0x0000FF;
    })) << "the window's picture never reached the screen";
  }
  void TearDown() override {
    DestroyWindow(w.hwnd);
    cairo_surface_destroy(picture_);
  }

  LogWindow w;
  cairo_surface_t* picture_ = nullptr;
};

TEST_F(GtkWindowTest, APresentedPictureIsOnTheScreenWhereTheWindowIs) {
  EXPECT_EQ(g_server->RootPixel(99, 195), 0x000000u) << "nothing outside the window";
  EXPECT_EQ(g_server->RootPixel(101, 121), 0xFF0000u);
  EXPECT_EQ(g_server->RootPixel(298, 268), 0x0000FFu);

  MoveWindow(w.hwnd, 400, 300, 200, 150, 1);
  ASSERT_TRUE(Pump([&] { return g_server->RootPixel(450, 375) == 0xFF0000 && g_server->RootPixel(150, 195) == 0; }));
  ShowWindow(w.hwnd, SW_HIDE);
  ASSERT_TRUE(Pump([&] { return g_server->RootPixel(450, 375) == 0; }));
  ShowWindow(w.hwnd, SW_SHOW);
  ASSERT_TRUE(Pump([&] { return g_server->RootPixel(550, 375) == 0x0000FF; }));
  RECT r;
  GetWindowRect(w.hwnd, &r);
  EXPECT_EQ(r.left, 400);
  EXPECT_EQ(r.top, 300);
}

TEST_F(GtkWindowTest, AClickFromXdotoolArrivesWithClientCoordinates) {
  ASSERT_TRUE(g_server->Xdotool({"mousemove", "130", "160", "click", "1"}));
  ASSERT_TRUE(Pump([&] { return w.Count(WM_LBUTTONUP) == 1; }));
  ASSERT_EQ(w.Count(WM_LBUTTONDOWN), 1);
  Logged down = w.Of(WM_LBUTTONDOWN)[0];
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 30);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 40);
  EXPECT_EQ(down.wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(w.Of(WM_LBUTTONUP)[0].wParam & MK_LBUTTON, 0u);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 130);
  EXPECT_EQ(p.y, 160);
}

TEST_F(GtkWindowTest, KeysFromXdotoolArriveAsKeyAndCharacterMessages) {
  SetForegroundWindow(w.hwnd);
  ASSERT_TRUE(Pump([&] { return GetFocus() == w.hwnd; }));
  ASSERT_TRUE(g_server->Xdotool({"key", "--delay", "20", "a", "shift+b"}));
  ASSERT_TRUE(Pump([&] { return w.Count(WM_CHAR) == 2; })) << "no characters arrived";
  EXPECT_EQ(w.Of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(w.Of(WM_CHAR)[0].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(w.Of(WM_CHAR)[1].wParam, static_cast<WPARAM>('B'));
}

bool HasKeyDown(const LogWindow& window, WPARAM vk) {
  for (const Logged& l : window.Of(WM_KEYDOWN)) {
    if (l.wParam == vk) return true;
  }
  return false;
}

// After Ctrl+Shift+U GTK's input method composes a character from its code:
// the letters that follow go into its pre-edit, not to the window, until
// Escape ends it.
TEST_F(GtkWindowTest, AWindowThatTurnedTheInputMethodOffGetsItsLettersAsKeys) {
  LogWindow child;
  ASSERT_TRUE(child.Create(u"child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, w.hwnd));
  SetForegroundWindow(w.hwnd);
  ASSERT_TRUE(Pump([&] { return GetFocus() == w.hwnd; }));
  auto letter_is_a_key = [&](LogWindow& target) {
    target.log.clear();
    EXPECT_TRUE(g_server->Xdotool({"key", "--delay", "20", "ctrl+shift+u", "a", "Escape", "z"}));
    EXPECT_TRUE(Pump([&] { return HasKeyDown(target, 'Z'); })) << "the keys never arrived";
    return HasKeyDown(target, 'A');
  };
  EXPECT_FALSE(letter_is_a_key(w)) << "the input method composes";
  ASSERT_TRUE(DisableInputMethod(w.hwnd));
  EXPECT_TRUE(letter_is_a_key(w)) << "the keys pass the input method by";
  SetFocus(child.hwnd);
  EXPECT_FALSE(letter_is_a_key(child)) << "a child that keeps its input method composes";
  SetFocus(w.hwnd);
  EXPECT_TRUE(letter_is_a_key(w));
}

// Keys reach edit windows through their top-level window's input method, so
// that method is told where the field's caret is (for its candidate window).
TEST_F(GtkWindowTest, TheInputMethodIsToldWhereTheFieldsCaretIs) {
  ASSERT_TRUE(RegisterEditClass());
  HWND edit = CreateWindowEx(0, kEditClassName, u"abcdef", WS_CHILD | WS_VISIBLE, 20, 30, 150, 24, w.hwnd, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(DisableInputMethod(w.hwnd)) << "the field keeps its input method all the same";
  SetForegroundWindow(w.hwnd);
  SetFocus(edit);
  ASSERT_TRUE(Pump([&] { return GetFocus() == edit; }));
  auto* backend = dynamic_cast<Host::GtkBackend*>(Host::State().backend.get());
  ASSERT_NE(backend, nullptr);
  Host::NativeWindow native = nullptr;
  {
    std::lock_guard<std::mutex> lk(Host::State().lock);
    native = Host::Find(w.hwnd)->native;
  }
  EXPECT_TRUE(backend->IsInputMethodEnabled(native));
  // Shift types nothing, so the caret stays where EM_SETSEL put it; it is
  // pressed again while the field does not show that caret yet (until it is
  // laid out, a field has no place on the window).
  auto caret_at = [&](int chars, const std::function<bool(const GdkRectangle&)>& shown) {
    SendMessage(edit, EM_SETSEL, chars, chars);
    GdkRectangle caret{-1, -1, 0, 0};
    EXPECT_TRUE(Pump([&] {
      if (!g_server->Xdotool({"key", "shift"})) return false;
      Pump([] { return true; });
      return backend->GetInputMethodCursor(native, &caret) && shown(caret);
    }));
    return caret;
  };
  GdkRectangle start = caret_at(0, [](const GdkRectangle& c) { return c.x >= 20 && c.y >= 28; });
  GdkRectangle end = caret_at(6, [&](const GdkRectangle& c) { return c.x > start.x + 20; });
  EXPECT_GE(start.x, 20);
  EXPECT_LT(start.x, 26) << "the start of the field";
  EXPECT_GT(end.x, start.x + 20) << "six letters on";
  EXPECT_LT(end.x, 170);
  EXPECT_GE(start.y, 28);
  EXPECT_LE(start.y + start.height, 56) << "within the field's height";
  EXPECT_EQ(end.y, start.y);
  SetFocus(w.hwnd);
  Pump([] { return true; });
  EXPECT_FALSE(backend->IsInputMethodEnabled(native)) << "back on the window that turned it off";
}

// Without a compositor the X server shows an RGBA window's premultiplied
// colours over black: a half-transparent pixel shows at half strength.
TEST(GtkLayered, PerPixelAlphaAndColourKeyReachTheScreen) {
  LogWindow perPixel, keyed;
  ASSERT_TRUE(perPixel.Create(u"alpha", WS_POPUP, 700, 100, 40, 40, nullptr, WS_EX_LAYERED));
  ASSERT_TRUE(keyed.Create(u"key", WS_POPUP, 800, 100, 40, 40, nullptr, WS_EX_LAYERED));
  ASSERT_TRUE(SetLayeredWindowAttributes(keyed.hwnd, RGB(0, 255, 0), 255, LWA_COLORKEY));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0, 1, 0, 0.5);  // half-transparent green
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_t* k = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
  cr = cairo_create(k);
  cairo_set_source_rgb(cr, 0, 1, 0);  // the key colour
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, 20, 40);
  cairo_fill(cr);
  cairo_destroy(cr);
  ShowWindow(perPixel.hwnd, SW_SHOWNA);
  ShowWindow(keyed.hwnd, SW_SHOWNA);
  ASSERT_TRUE(Present(perPixel.hwnd, s, nullptr));
  ASSERT_TRUE(Present(keyed.hwnd, k, nullptr));
  EXPECT_TRUE(Pump([&] {
    uint32_t half = g_server->RootPixel(720, 120);
    return half >= 0x007E00 && half <= 0x008100 && g_server->RootPixel(805, 120) == 0xFFFFFF &&
           g_server->RootPixel(830, 120) == 0x000000;
  })) << std::hex << g_server->RootPixel(720, 120) << " " << g_server->RootPixel(805, 120) << " "
      << g_server->RootPixel(830, 120);
  cairo_surface_destroy(s);
  cairo_surface_destroy(k);
}

TEST(GtkServices, ClipboardTextRoundTrips) {
  EXPECT_TRUE(SetClipboardText(u"Brindle ✓"));
  EXPECT_EQ(GetClipboardText(), u"Brindle ✓");
}

}  // namespace
}  // namespace Velum::Testing
