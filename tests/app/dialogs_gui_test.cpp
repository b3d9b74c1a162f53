// The message box on the gtk backend under a private Xvfb: it opens on the
// screen, a click from xdotool reaches its button and it answers.
#include <gtest/gtest.h>

#include <string>

#include "app/c_ui_message_box.h"
#include "app/identity.h"
#include "dialogs_support.h"
#include "ui/m_control.h"
#include "ui/host/window_system.h"
#include "ui/host/xvfb_server.h"  // tests/ui/host

namespace DialogsTest {
namespace {

using namespace Velum;

TEST(DialogsGui, MessageBoxOpensAndAnswersAClick) {
  Testing::XvfbServer x;
  ASSERT_TRUE(x.Start()) << x.Error();
  ASSERT_TRUE(InitWindowSystem("gtk"));
  Orvane::SetCurrentLanguage(1033);
  {
    ProgramFolder folder(ORVANE_PROGRAM_DIR "/");
    bool clicked = false;
    ModalScript script(
        [&] {
          HWND hwnd = FindWindow(u"VelumClient", u"MessageBox");
          MDialog* box = DialogOf(hwnd);
          if (box == nullptr || !IsWindowVisible(hwnd)) return false;
          CRect window = box->GetWindowRect();
          CRect button = box->GetControl(33)->GetRect();
          int bx = window.left + button.left + 6;
          int by = window.top + button.top + 6;
          // The box's picture has reached the screen: its button is not black.
          uint32_t pixel = x.RootPixel(bx, by);
          if (pixel == 0 || pixel == 0xFFFFFFFFu) return false;
          CPoint centre = button.CenterPoint();
          clicked = x.Xdotool({"mousemove", std::to_string(window.left + centre.x), std::to_string(window.top + centre.y),
                               "click", "1"});
          return true;
        },
        15000);
    EXPECT_EQ(Orvane::ShowMessageBox(nullptr, u"Notice", u"Saved.", 0), 1u) << "the click confirms";
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(script.TimedOut());
  }
  ShutdownWindowSystem();
  x.Stop();
}

}  // namespace
}  // namespace DialogsTest
