// A dialog on the gtk backend under a private Xvfb: it paints, the root window
// shows its picture, an injected click reaches its button and the dialog
// closes with the button's result.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/xvfb_server.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace Velum {
namespace {

using Testing::XvfbServer;

// A plain coloured rectangle that claims every press and sends kNotifyClick to its parent only
// when the release lands inside its own rect.
class Swatch : public MControl {
 public:
  Swatch(MObject* parent, unsigned id, CRect rect, COLORREF colour) : MControl(parent, id, rect), colour_(colour) {}
  void DrawControl(cairo_t* dc, const CRect&) override { MRender::FillSolidRect(dc, rect_, colour_); }
  int OnControlLButtonDown(unsigned, CPoint) override { return 1; }
  int OnControlLButtonUp(unsigned, CPoint p) override {
    if (rect_.PtInRect(p)) SendMessageW(kNotifyClick);
    return 1;
  }

 private:
  COLORREF colour_;
};

// Drives the test from its 100 ms timer: step 0 waits for a paint and for both screen probes to
// match, step 1 injects the click once, and the click's notification closes the dialog with OK.
class SmokeDialog : public MDialog {
 public:
  explicit SmokeDialog(const XvfbServer& x) : x_(x) {}

  void InitUI(CRect) override {
    LoadBKImage(u"bk.png");
    manager_.AddControl(std::make_unique<Swatch>(this, 1, CRect(180, 20, 300, 100), 0x00FF00FF));
    SetTimer(1, 100);
  }
  int OnMessage(unsigned id, unsigned code, unsigned, intptr_t) override {
    if (id == 1 && code == kNotifyClick) DoOK();
    return 0;
  }
  LRESULT OnTimer(UINT id) override {
    if (id != 1) return 0;
    if (++ticks_ > 150) {
      DoCancel();  // 15 s without the expected events
      return 0;
    }
    CRect window = GetWindowRect();
    // Probes at 5,5 (background) and 200,50 (inside the swatch at 180..300 by 20..100) read the
    // root window, so they match only once the picture is on screen.
    if (step_ == 0 && manager_.GetPaintCount() > 0) {
      if (x_.RootPixel(window.left + 5, window.top + 5) == 0xC81E1E &&
          x_.RootPixel(window.left + 200, window.top + 50) == 0xFF00FF) {
        saw_picture = true;
        step_ = 1;
      }
    } else if (step_ == 1) {
      // 240,60 is the swatch's centre; the step advances whatever xdotool returns, so the click is
      // sent only once.
      clicked = x_.Xdotool({"mousemove", std::to_string(window.left + 240), std::to_string(window.top + 60),
                            "click", "1"});
      step_ = 2;
    }
    return 0;
  }

  bool saw_picture = false;
  bool clicked = false;

 private:
  const XvfbServer& x_;
  int step_ = 0;
  int ticks_ = 0;
};

TEST(GuiSmoke, DialogPaintsTakesAClickAndCloses) {
  XvfbServer x;
  ASSERT_TRUE(x.Start()) << "Xvfb did not start: " << x.Error();
  ASSERT_TRUE(InitWindowSystem("gtk"));
  Manager::SetProgramFolder(Utf8ToUtf16(ORVANE_SOURCE_DIR "/tests/ui/data/program/"));
  {
    SmokeDialog dialog(x);
    ASSERT_NE(dialog.Create(nullptr, u"Velum smoke", WS_POPUP, 0, CRect(100, 100, 420, 300)), nullptr);
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 1u) << "the click on the button closes with OK";
    EXPECT_TRUE(dialog.saw_picture) << "the screenshot shows the dialog's background and swatch";
    EXPECT_TRUE(dialog.clicked);
  }
  // Clears the program folder so later tests in the process do not load from this test's data.
  Manager::SetProgramFolder(u"");
  ShutdownWindowSystem();
  x.Stop();
}

}  // namespace
}  // namespace Velum
