// Presenting pixels under the layered rules, read back and saved; icons, the
// tray, the clipboard, file dialogs, message boxes; the backend choice.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>

#include "host_test_util.h"
#include "ui/host/shell_services.h"

namespace Velum::Testing {
namespace {


// A 4 × 2 picture: opaque red, half-transparent green (premultiplied), the
// colour key 0x00FF00FF (magenta) and fully transparent, then a row of blue.
cairo_surface_t* TestPicture() {
  // A 4 × 2 ARGB32 surface holds native-endian 32-bit pixels with alpha in the top byte, so each
  // constant below reads as 0xAARRGGBB.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // The stride is in bytes and may include padding, so it is divided by 4 to step in pixels; the
  // second row starts at px[stride], not necessarily px[4].
  int stride = cairo_image_surface_get_stride(s) / 4;
  px[0] = 0xFFFF0000;
  // Alpha 0x80 with green 0x80 is premultiplied full green at half coverage.
  px[1] = 0x80008000;
  px[2] = 0xFFFF00FF;
  px[3] = 0x00000000;
  for (int x = 0; x < 4; ++x) px[stride + x] = 0xFF0000FF;
  // Cairo must be told about writes made through the data pointer; without this call it may keep
  // using stale cached contents.
  cairo_surface_mark_dirty(s);
  return s;
}

// Adds a per-process scratch folder to the headless fixture; it is made on first use and removed
// after each test.
class ServicesTest : public HeadlessTest {
 protected:
  // The base teardown runs first; the error_code overload keeps remove_all from throwing when
  // Scratch was never called or removal fails.
  void TearDown() override {
    HeadlessTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }
  // Returns a path inside the folder without creating the file; the folder name carries the
  // process id so parallel test processes do not share it.
  std::filesystem::path Scratch(const char* name) {
    if (m_dir.empty()) {
      m_dir = std::filesystem::temp_directory_path() / ("velum_host_" + std::to_string(::getpid()));
      std::filesystem::create_directories(m_dir);
    }
    return m_dir / name;
  }

 private:
  std::filesystem::path m_dir;
};

// Three windows of the same size get the same picture: one not layered, one layered with per-pixel
// alpha, and one layered with a colour key plus a constant alpha.
TEST_F(ServicesTest, PresentedPixelsFollowTheLayeredRules) {
  cairo_surface_t* picture = TestPicture();
  LogWindow plain, perPixel, keyed;
  ASSERT_TRUE(plain.Create(u"plain", WS_POPUP | WS_VISIBLE, 0, 0, 4, 2));
  ASSERT_TRUE(perPixel.Create(u"alpha", WS_POPUP | WS_VISIBLE, 0, 0, 4, 2, nullptr, WS_EX_LAYERED));
  ASSERT_TRUE(keyed.Create(u"key", WS_POPUP | WS_VISIBLE, 0, 0, 4, 2, nullptr, WS_EX_LAYERED));
  // Layered attributes are refused on a window created without WS_EX_LAYERED.
  EXPECT_FALSE(SetLayeredWindowAttributes(plain.hwnd, 0, 128, LWA_ALPHA)) << "needs WS_EX_LAYERED";
  // The constant alpha of 200 is stored and read back, yet the frame checks below still expect
  // non-key pixels of this window fully opaque.
  ASSERT_TRUE(SetLayeredWindowAttributes(keyed.hwnd, RGB(255, 0, 255), 200, LWA_COLORKEY | LWA_ALPHA));
  COLORREF key;
  BYTE alpha;
  DWORD flags;
  ASSERT_TRUE(GetLayeredWindowAttributes(keyed.hwnd, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(255, 0, 255));
  EXPECT_EQ(alpha, 200);

  // A window has no frame to copy until its first Present.
  EXPECT_EQ(Headless::CopyFrame(plain.hwnd), nullptr) << "nothing presented yet";
  // A null dirty rectangle presents the whole surface.
  for (HWND h : {plain.hwnd, perPixel.hwnd, keyed.hwnd}) ASSERT_TRUE(Present(h, picture, nullptr));
  // Not layered: alpha ignored, the stored colour values kept.
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 0, 0), 0xFFFF0000u);
  // For a window that is not layered the alpha byte is forced to FF and the colour bytes stay as
  // stored: 0x80008000 reads back as 0xFF008000, without being unpremultiplied.
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 1, 0), 0xFF008000u);
  // The fully transparent pixel 0x00000000 therefore shows as opaque black.
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 3, 0), 0xFF000000u);
  // Per-pixel alpha as given.
  EXPECT_EQ(Headless::FramePixel(perPixel.hwnd, 1, 0), 0x80008000u);
  // The layered window keeps transparent pixels at zero.
  EXPECT_EQ(Headless::FramePixel(perPixel.hwnd, 3, 0), 0u);
  // Colour key: the key colour turns transparent, the rest opaque.
  EXPECT_EQ(Headless::FramePixel(keyed.hwnd, 2, 0), 0u);
  EXPECT_EQ(Headless::FramePixel(keyed.hwnd, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Headless::FramePixel(keyed.hwnd, 1, 1), 0xFF0000FFu);
  // One Present so far, so the count is 1.
  EXPECT_EQ(Headless::PresentCount(plain.hwnd), 1);

  // Only the dirty part changes.
  cairo_surface_t* white = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
  cairo_t* cr = cairo_create(white);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Rect takes left, top, right, bottom with right and bottom exclusive, so this covers only
  // pixels (1,1) and (2,1); the blue at (0,1) and the red at (0,0) must survive.
  RECT dirty = Rect(1, 1, 3, 2);
  ASSERT_TRUE(Present(plain.hwnd, white, &dirty));
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 0, 1), 0xFF0000FFu);
  EXPECT_EQ(Headless::FramePixel(plain.hwnd, 0, 0), 0xFFFF0000u);

  // Saved as PNG and read back.
  std::string png = Scratch("frame.png").string();
  // The saved file is the presented frame, so pixel (0,0) is the red from the first Present.
  ASSERT_TRUE(Headless::SaveFramePng(plain.hwnd, png));
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(loaded), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(loaded), 4);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(loaded));
  // Only the colour bytes are compared; OR-ing in FF keeps the check independent of the alpha
  // stored in the file.
  EXPECT_EQ(px[0] | 0xFF000000u, 0xFFFF0000u);
  cairo_surface_destroy(loaded);

  // Present refuses a null surface and an A8 surface, which has no colour channels.
  EXPECT_FALSE(Present(plain.hwnd, nullptr, nullptr));
  cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 4, 2);
  EXPECT_FALSE(Present(plain.hwnd, a8, nullptr));
  cairo_surface_destroy(a8);
  cairo_surface_destroy(white);
  cairo_surface_destroy(picture);
}

TEST_F(ServicesTest, TheTrayIconReportsClicksAsWindowsSendsThem) {
  LogWindow w;
  ASSERT_TRUE(w.Create(u"tray", WS_POPUP, 0, 0, 10, 10));
  cairo_surface_t* picture = TestPicture();
  // The picture is destroyed right after this call, and iconWidth is still 4 below, so the icon
  // keeps its own pixels.
  HICON icon = CreateIconFromSurface(picture);
  cairo_surface_destroy(picture);
  ASSERT_TRUE(icon);
  NOTIFYICONDATA nid;
  nid.hWnd = w.hwnd;
  nid.uID = 109;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = 0x69A;
  nid.hIcon = icon;
  std::u16string tip = u"Orvane";
  std::copy(tip.begin(), tip.end(), nid.szTip);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
  // A second add with the same window and id fails.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid)) << "already there";
  // Destroying our handle succeeds while the tray entry stays intact.
  ASSERT_TRUE(DestroyIcon(icon)) << "the tray keeps its own copy";
  Headless::TrayIcon state = Headless::GetTrayIcon(w.hwnd, 109);
  EXPECT_TRUE(state.exists);
  EXPECT_EQ(state.tip, u"Orvane");
  EXPECT_EQ(state.callbackMessage, 0x69Au);
  EXPECT_EQ(state.iconWidth, 4);

  // Second left press at 1200 is 200 ms after the first at 1000, so it is reported as
  // WM_LBUTTONDBLCLK instead of a second down; the right press at 5000 is far apart and stays a
  // plain down.
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Left, true, 1000);
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Left, false, 1050);
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Left, true, 1200);
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Left, false, 1250);
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Right, true, 5000);
  Headless::TrayButton(w.hwnd, 109, Headless::Button::Right, false, 5050);
  // The callbacks arrive as posted messages, so they are logged only after pumping.
  Headless::PumpMessages();
  std::vector<LPARAM> events;
  for (const Logged& l : w.Of(0x69A)) {
    // wParam carries the icon id and lParam the mouse message.
    EXPECT_EQ(l.wParam, 109u);
    events.push_back(l.lParam);
  }
  EXPECT_EQ(events, (std::vector<LPARAM>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                         WM_RBUTTONDOWN, WM_RBUTTONUP}));

  std::u16string next = u"Orvane - 2";
  // The whole buffer is cleared so no characters of the old tip remain after the new text.
  std::fill(std::begin(nid.szTip), std::end(nid.szTip), u'\0');
  std::copy(next.begin(), next.end(), nid.szTip);
  // With only NIF_TIP set, the modify changes the tip and leaves the icon in place.
  nid.uFlags = NIF_TIP;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &nid));
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).tip, next);
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).iconWidth, 4) << "the icon stays";
  ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &nid));
  EXPECT_FALSE(Headless::GetTrayIcon(w.hwnd, 109).exists);
  // Deleting an icon that is already gone fails.
  EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &nid));

  // An icon goes with its window.
  nid.uFlags = NIF_MESSAGE;
  // The icon is re-added only so the next lines can show that destroying its window removes it.
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
  DestroyWindow(w.hwnd);
  EXPECT_FALSE(Headless::GetTrayIcon(w.hwnd, 109).exists);
}

TEST_F(ServicesTest, ATrayThatShowsTheMenuItselfReportsTheChosenItem) {
  // A message of our own choice, different from the click callback 0x69A, so the two can be told
  // apart in the log.
  constexpr UINT kMenuMessage = WM_APP + 0x114;
  LogWindow w;
  ASSERT_TRUE(w.Create(u"tray", WS_POPUP, 0, 0, 10, 10));
  const std::vector<TrayMenuItem> items{{200, u"&Close options"}, {100, u"Exit"}};
  // A menu needs an existing icon with the same window and id.
  EXPECT_FALSE(SetTrayIconMenu(w.hwnd, 109, kMenuMessage, items)) << "no icon yet";
  NOTIFYICONDATA nid;
  nid.hWnd = w.hwnd;
  nid.uID = 109;
  nid.uFlags = NIF_MESSAGE;
  nid.uCallbackMessage = 0x69A;
  ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
  ASSERT_TRUE(SetTrayIconMenu(w.hwnd, 109, kMenuMessage, items));
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).menu, items);
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).menuMessage, kMenuMessage);

  ASSERT_TRUE(Headless::ChooseTrayMenuItem(w.hwnd, 109, 100));
  // Both calls succeed, but only an id in the current menu reaches the window: 300 is dropped, so
  // exactly one choice is logged.
  ASSERT_TRUE(Headless::ChooseTrayMenuItem(w.hwnd, 109, 300));  // not offered: an older menu's
  Headless::PumpMessages();
  std::vector<Logged> chosen = w.Of(kMenuMessage);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].wParam, 109u);
  EXPECT_EQ(chosen[0].lParam, 100);
  EXPECT_EQ(w.Count(0x69A), 0) << "a choice is no click";

  // Other changes keep the menu; new items replace it.
  nid.uFlags = NIF_TIP;
  std::u16string tip = u"Orvane";
  std::copy(tip.begin(), tip.end(), nid.szTip);
  ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &nid));
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).menu, items);
  ASSERT_TRUE(SetTrayIconMenu(w.hwnd, 109, kMenuMessage, {{100, u"Exit"}}));
  EXPECT_EQ(Headless::GetTrayIcon(w.hwnd, 109).menu.size(), 1u);
}

TEST_F(ServicesTest, IconsLoadFromPngAndRefuseBrokenFiles) {
  cairo_surface_t* picture = TestPicture();
  std::string png = Scratch("icon.png").string();
  // The test picture is written as a real PNG for LoadIconFromFile to read.
  ASSERT_EQ(cairo_surface_write_to_png(picture, png.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(picture);
  // Each byte becomes one UTF-16 unit, which keeps the ASCII scratch path unchanged.
  HICON icon = LoadIconFromFile(std::u16string(png.begin(), png.end()));
  ASSERT_TRUE(icon);
  cairo_surface_t* s = GetIconSurface(icon);
  ASSERT_TRUE(s);
  EXPECT_EQ(cairo_image_surface_get_width(s), 4);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  // The opaque red pixel (0,0) survives the PNG round trip exactly.
  EXPECT_EQ(px[0], 0xFFFF0000u);
  EXPECT_TRUE(DestroyIcon(icon));
  // Once destroyed, the handle is no longer accepted.
  EXPECT_FALSE(DestroyIcon(icon));

  std::string broken = Scratch("broken.png").string();
  FILE* f = std::fopen(broken.c_str(), "wb");
  std::fputs("not a picture", f);
  std::fclose(f);
  // Bytes that are not an image and a missing file both give nullptr.
  EXPECT_EQ(LoadIconFromFile(std::u16string(broken.begin(), broken.end())), nullptr);
  EXPECT_EQ(LoadIconFromFile(u"/no/such/file.ico"), nullptr);
}

TEST_F(ServicesTest, ClipboardFileDialogsAndMessageBox) {
  // A non-ASCII character checks that the text makes the round trip intact.
  EXPECT_TRUE(SetClipboardText(u"macro text ✓"));
  EXPECT_EQ(GetClipboardText(), u"macro text ✓");

  LogWindow owner;
  ASSERT_TRUE(owner.Create(u"owner", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10));
  FileDialogOptions options;
  options.owner = owner.hwnd;
  options.filters = {{u"Profile (*.xml)", u"*.xml"}};
  options.defaultExtension = u"xml";
  options.initialFolder = u"/tmp";
  // The answer is preset because the headless dialog cannot be answered interactively.
  ASSERT_TRUE(Headless::SetFileDialogAnswer(u"/tmp/profile"));
  // The answer has no extension, so defaultExtension is appended with a dot.
  EXPECT_EQ(GetSaveFileName(options), u"/tmp/profile.xml") << "the default extension is added";
  bool save = false;
  // Reports the options the last dialog was given and, through the pointer, whether it was a save
  // dialog.
  FileDialogOptions seen = Headless::LastFileDialog(&save);
  EXPECT_TRUE(save);
  ASSERT_EQ(seen.filters.size(), 1u);
  EXPECT_EQ(seen.filters[0].second, u"*.xml");
  // Two WM_ENABLE messages: one disables the owner when the dialog opens, one enables it again
  // when it closes.
  EXPECT_EQ(owner.Count(WM_ENABLE), 2) << "the owner is disabled while the dialog is open";
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd));
  ASSERT_TRUE(Headless::SetFileDialogAnswer(u"/tmp/a.b/name.xml"));
  // An answer that already ends in .xml comes back unchanged.
  EXPECT_EQ(GetOpenFileName(options), u"/tmp/a.b/name.xml");
  ASSERT_TRUE(Headless::SetFileDialogAnswer(u""));
  // An empty answer stands for a cancelled dialog and yields an empty string.
  EXPECT_EQ(GetOpenFileName(options), u"") << "cancelled";

  ASSERT_TRUE(Headless::SetMessageBoxAnswer(IDNO));
  // The preset answer is what MessageBox returns; the text it showed is recorded for the check
  // below.
  EXPECT_EQ(MessageBox(owner.hwnd, u"Nothing selected", u"Export", MB_YESNO), IDNO);
  EXPECT_EQ(Headless::LastMessageBoxText(), u"Nothing selected");
}

// Without a display the default backend says so and everything fails cleanly.
TEST(BackendChoice, GtkWithoutADisplayFailsWithAMessage) {
  // This test uses no fixture, so it first shuts down any running backend to start from none.
  ShutdownWindowSystem();
  // The values are saved so they can be restored at the end; an unset variable is kept as an empty
  // string.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Selects the GTK backend through the environment, with no display variable left to reach.
  setenv("VELUM_HOST", "gtk", 1);

  // Stderr is captured so the backend's failure message can be checked.
  testing::internal::CaptureStderr();
  // With no backend running, both calls must fail: no window, GetMessage returning 0, and a
  // message naming DISPLAY.
  HWND h = CreateWindowEx(0, u"Any", u"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  MSG msg;
  int got = GetMessage(&msg, nullptr, 0, 0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(got, 0) << "a loop ends instead of spinning";
  EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
  EXPECT_STREQ(GetWindowSystemName(), "");

  testing::internal::CaptureStderr();
  // An explicit GTK start fails the same way; an unknown backend name fails and is named in the
  // message.
  EXPECT_FALSE(InitWindowSystem("gtk"));
  EXPECT_FALSE(InitWindowSystem("wayland-please"));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("wayland-please"), std::string::npos) << err;

  unsetenv("VELUM_HOST");
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  // After restoring the environment, a fresh start of the headless backend must succeed, and a
  // final shutdown leaves no backend running.
  ShutdownWindowSystem();
  EXPECT_TRUE(InitWindowSystem("headless"));
  EXPECT_STREQ(GetWindowSystemName(), "headless");
  ShutdownWindowSystem();
}

}  // namespace
}  // namespace Velum::Testing
