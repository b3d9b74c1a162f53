// The message box and the wait dialog on the headless window system, with
// the shipped skin and language files: buttons and results, the message's
// layout, the wait dialog's place, its replacement and how it closes.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/c_ui_message_box.h"
#include "app/identity.h"
#include "app/wait_dlg.h"
#include "dialogs_support.h"
#include "files/language_texts.h"
#include "ui/controls/m_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/image.h"

namespace DialogsTest {
namespace {

using namespace Velum;
using Orvane::CUIMessageBox;

// Starts the headless window system once for all the tests in this binary and shuts it down at the
// end.
class HeadlessEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(InitWindowSystem("headless")); }
  void TearDown() override { ShutdownWindowSystem(); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new HeadlessEnvironment);

const std::string kGolden = ORVANE_SOURCE_DIR "/tests/app/data/dialogs/golden/";

// Brightness of a 0xRRGGBB pixel, weighting red, green and blue 3:6:1 out of 10. For example,
// white 0xFFFFFF gives 255 and pure blue 0x0000FF gives 25.
int Luma(uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; }

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Language 1033 is chosen so the button titles can be compared with that language's texts.
    Orvane::SetCurrentLanguage(1033);
    // The owner covers 200,150 to 800,550, so its centre is (500,350), the point the dialogs below
    // are expected to centre on.
    ASSERT_NE(owner_.Create(nullptr, u"Owner", WS_POPUP | WS_VISIBLE, 0, CRect(200, 150, 800, 550)), nullptr);
    // Pumps messages so the owner exists and is shown before any dialog opens on it.
    Headless::PumpMessages();
  }
  void TearDown() override {
    owner_.DestroyWindow();
    // Sets the wait dialog's self-close time back so a short limit does not carry over into the
    // next test.
    Orvane::SetWaitDialogTimeout(0);
  }

  // The open message box, once it has painted.
  static CUIMessageBox* Box() {
    // A box that has not yet presented a frame counts as absent, so the script reads pixels and
    // controls only after the first paint.
    HWND hwnd = FindWindow(u"VelumClient", u"MessageBox");
    if (hwnd == nullptr || Headless::PresentCount(hwnd) == 0) return nullptr;
    return dynamic_cast<CUIMessageBox*>(DialogOf(hwnd));
  }
  static void ClickControl(CUIMessageBox* box, unsigned id) {
    // Clicks the centre of the control's rectangle, in the box window's own coordinates.
    CRect r = box->GetControl(id)->GetRect();
    Headless::ClickAt(box->GetSafeHwnd(), r.CenterPoint().x, r.CenterPoint().y);
  }

  // Points both program folders at the shipped files so the skin and language texts are found.
  ProgramFolder folder_{ORVANE_PROGRAM_DIR "/"};
  MDialog owner_;
};

// ---------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------

TEST_F(Dialogs, OneButtonBoxConfirms) {
  std::u16string ok;
  CRect window;
  int buttons = -1;
  // The script runs from inside ShowMessageBox's modal loop and returns false until the box has
  // painted.
  ModalScript script([&] {
    CUIMessageBox* box = Box();
    if (box == nullptr) return false;
    window = box->GetWindowRect();
    // Counts which of the controls 33 and 34 exist. Style 0 should have only 33.
    buttons = (box->GetControl(33) != nullptr) + (box->GetControl(34) != nullptr);
    ok = static_cast<MButton*>(box->GetControl(33))->GetTitle();
    EXPECT_NE(GetWindowLongPtr(box->GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
    EXPECT_FALSE(IsWindowEnabled(owner_.GetSafeHwnd())) << "the owner waits";
    ClickControl(box, 33);
    return true;
  });
  // Style 0 answers 1 when its only button is clicked.
  EXPECT_EQ(Orvane::ShowMessageBox(owner_.GetSafeHwnd(), u"Notice", u"Saved.", 0), 1u);
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(ok, Orvane::GetText(Orvane::kDialogSection, 20));
  // The box has a fixed size of 380×200, centred on the owner's centre (500,350).
  EXPECT_EQ(window.Width(), 380);
  EXPECT_EQ(window.Height(), 200);
  EXPECT_EQ(window.CenterPoint(), CPoint(500, 350)) << "centred on its owner";
  EXPECT_TRUE(IsWindowEnabled(owner_.GetSafeHwnd()));
  // By the time ShowMessageBox returns, the box window is gone and the owner is enabled again.
  EXPECT_EQ(CountWindows(u"MessageBox"), 0);
}

TEST_F(Dialogs, TwoButtonBoxAnswersTwoOnCancel) {
  // Tries control 34 first and then 33. Style 4 answers 2 for 34 and 1 for 33.
  for (unsigned button : {34u, 33u}) {
    std::u16string texts;
    ModalScript script([&] {
      CUIMessageBox* box = Box();
      if (box == nullptr) return false;
      texts = static_cast<MButton*>(box->GetControl(33))->GetTitle() + u"|" +
              static_cast<MButton*>(box->GetControl(34))->GetTitle();
      ClickControl(box, button);
      return true;
    });
    unsigned result = Orvane::ShowMessageBox(owner_.GetSafeHwnd(), u"Reset", u"Restore the factory settings?", 4);
    EXPECT_EQ(result, button == 34 ? 2u : 1u) << "button " << button;
    EXPECT_FALSE(script.TimedOut());
    // The two titles come from dialog texts 23 and 25, in that order.
    EXPECT_EQ(texts, Orvane::GetText(Orvane::kDialogSection, 23) + u"|" + Orvane::GetText(Orvane::kDialogSection, 25));
  }
}

TEST_F(Dialogs, OtherStylesHaveNoButtonAndCloseOnlyByTheSystem) {
  int controls = -1;
  ModalScript script([&] {
    CUIMessageBox* box = Box();
    if (box == nullptr) return false;
    controls = static_cast<int>(box->GetControls().size());
    EXPECT_EQ(box->GetControl(33), nullptr);
    // The close is posted with 2 in wParam, the same value ShowMessageBox is expected to return.
    PostMessage(box->GetSafeHwnd(), WM_CLOSE, 2, 0);
    return true;
  });
  EXPECT_EQ(Orvane::ShowMessageBox(owner_.GetSafeHwnd(), u"Busy", u"Please wait.", 1), 2u);
  // Without buttons the box holds just two controls.
  EXPECT_EQ(controls, 2) << "the title and the message only";
}

TEST_F(Dialogs, ABoxThatCannotBeShownAnswersCancel) {
  // Its owner is gone, so no window can be made: the question was not asked.
  Velum::MDialog gone;
  // Creates a window and destroys it at once, which leaves a handle that names no window.
  HWND hwnd = gone.Create(nullptr, u"Gone", WS_POPUP, 0, CRect(0, 0, 10, 10));
  ASSERT_NE(hwnd, nullptr);
  gone.DestroyWindow();
  ASSERT_FALSE(IsWindow(hwnd));
  // With no window to show, the call answers 2 as if cancelled and opens nothing.
  EXPECT_EQ(Orvane::ShowMessageBox(hwnd, u"Reset", u"Restore the factory settings?", 4), 2u);
  EXPECT_EQ(CountWindows(u"MessageBox"), 0);
}

// Bright (text) pixels of the box's last picture inside a band of rows.
struct Ink {
  // The extremes start out of range so the first bright pixel sets all four. With count 0 they
  // stay untouched.
  int count = 0, top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};
// Scans every pixel of the band in the box's last frame and counts those with a Luma of 150 or
// more as text.
Ink InkIn(HWND hwnd, CRect band) {
  Ink ink;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left; x < band.right; ++x) {
      if (Luma(Headless::FramePixel(hwnd, x, y)) < 150) continue;
      ++ink.count;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST_F(Dialogs, ALongMessageWrapsInsideItsAreaAndStaysCentred) {
  Ink message, above, below;
  ModalScript script([&] {
    CUIMessageBox* box = Box();
    if (box == nullptr) return false;
    HWND hwnd = box->GetSafeHwnd();
    // Rows 70 to 130 form the message's band. The 28-row strips just above and below it must stay
    // free of text.
    message = InkIn(hwnd, CRect(0, 70, 380, 130));
    above = InkIn(hwnd, CRect(0, 42, 380, 70));
    below = InkIn(hwnd, CRect(0, 130, 380, 158));
    // DoOK closes the box so ShowMessageBox returns.
    box->DoOK();
    return true;
  });
  Orvane::ShowMessageBox(owner_.GetSafeHwnd(), u"Reset",
                         u"Restoring the factory settings deletes every profile, macro and lighting effect "
                         u"stored for this keyboard.",
                         0);
  ASSERT_FALSE(script.TimedOut());
  ASSERT_GT(message.count, 0);
  EXPECT_GT(message.bottom - message.top, 30) << "more than one line";
  EXPECT_EQ(above.count, 0) << "nothing spills above the 60-pixel band";
  EXPECT_EQ(below.count, 0) << "nothing spills below it";
  EXPECT_GE(message.left, 20);
  EXPECT_LT(message.right, 360);
  // The left margin must match the right one, measured to the last column 379, within 8 pixels.
  // For example, left 30 and right 349 give 30 on both sides.
  EXPECT_NEAR(message.left, 379 - message.right, 8) << "centred";
  // Row 100 is the middle of the band from 70 to 130.
  EXPECT_NEAR((message.top + message.bottom) / 2, 100, 6) << "centred vertically";
}

TEST_F(Dialogs, MessageBoxMatchesTheGoldenPicture) {
  ModalScript script([&] {
    CUIMessageBox* box = Box();
    if (box == nullptr) return false;
    cairo_surface_t* frame = Headless::CopyFrame(box->GetSafeHwnd());
    std::string golden = kGolden + "message_box.png";
    // With VELUM_UPDATE_GOLDEN set, this frame is first written as the golden picture, so the
    // comparison then checks the frame against itself.
    if (std::getenv("VELUM_UPDATE_GOLDEN") != nullptr) {
      std::filesystem::create_directories(kGolden);
      cairo_surface_write_to_png(frame, golden.c_str());
    }
    auto expected = Image::FromFile(golden);
    EXPECT_TRUE(expected) << golden << " is missing (VELUM_UPDATE_GOLDEN=1 writes it)";
    if (expected) {
      cairo_surface_t* want = expected->Surface();
      // Flushes the frame so its raw pixel data can be read directly.
      cairo_surface_flush(frame);
      int worst = 0;
      // The pixel loop below runs only when the golden picture has the box's 380×200 size.
      bool same_size = cairo_image_surface_get_width(want) == 380 && cairo_image_surface_get_height(want) == 200;
      EXPECT_TRUE(same_size);
      for (int y = 0; same_size && y < 200; ++y) {
        // Each row is found through the surface's stride, because rows can be longer than 380
        // pixels.
        auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(frame) + y * cairo_image_surface_get_stride(frame));
        auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(want) + y * cairo_image_surface_get_stride(want));
        for (int x = 0; x < 380; ++x) {
          // Compares each of the four 8-bit channels of the pixel. The largest difference found
          // anywhere may be at most 2.
          for (int s = 0; s < 32; s += 8) {
            worst = std::max(worst, std::abs(static_cast<int>((a[x] >> s) & 0xFF) - static_cast<int>((b[x] >> s) & 0xFF)));
          }
        }
      }
      EXPECT_LE(worst, 2) << "the box differs from " << golden;
    }
    cairo_surface_destroy(frame);
    // Cancelling makes ShowMessageBox answer 2.
    box->DoCancel();
    return true;
  });
  EXPECT_EQ(Orvane::ShowMessageBox(owner_.GetSafeHwnd(), u"Reset", u"Restore the factory settings?", 4), 2u);
  EXPECT_FALSE(script.TimedOut());
}

// ---------------------------------------------------------------------------
// Wait dialog
// ---------------------------------------------------------------------------

TEST_F(Dialogs, WaitDialogSitsOnItsParentAndTheWorkerClosesIt) {
  CRect rect;
  std::thread worker;
  ModalScript script([&] {
    HWND wait = Orvane::GetWaitDialog();
    if (wait == nullptr) return false;
    RECT r;
    GetWindowRect(wait, &r);
    rect = CRect(r.left, r.top, r.right, r.bottom);
    EXPECT_EQ(GetWindowText(wait), u"WaitDlg");
    // The wait dialog must be layered or topmost.
    EXPECT_NE(GetWindowLongPtr(wait, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOPMOST), 0);
    // The worker finishes its command on its own thread.
    worker = std::thread([] { Orvane::CloseWaitDialog(); });
    return true;
  });
  EXPECT_EQ(Orvane::ShowWaitDialog(owner_.GetSafeHwnd()), 1u);
  worker.join();
  EXPECT_FALSE(script.TimedOut());
  // The dialog is a 102×102 square centred on the owner's centre (500,350).
  EXPECT_EQ(rect, CRect(500 - 51, 350 - 51, 500 + 51, 350 + 51));
  EXPECT_EQ(Orvane::GetWaitDialog(), nullptr);
  EXPECT_EQ(CountWindows(u"WaitDlg"), 0);
  // A close with no dialog open has no effect.
  Orvane::CloseWaitDialog();  // none open: nothing happens
}

TEST_F(Dialogs, TwoQuickRequestsLeaveOneWaitDialog) {
  HWND first = nullptr;
  HWND second = nullptr;
  int open_during_second = -1;
  bool open_after_first_ended = false;
  unsigned second_result = 0;
  int step = 0;
  // The script runs in the first dialog's loop, makes the second request,
  // and goes on running in the second dialog's loop.
  ModalScript script([&] {
    // Each step runs inside the modal loop of whichever wait dialog is open at that moment.
    if (step == 0) {
      first = Orvane::GetWaitDialog();
      if (first == nullptr) return false;
      step = 1;
      // The second request opens a nested modal loop and returns only when the second dialog ends.
      // The script keeps ticking inside that loop.
      second_result = Orvane::ShowWaitDialog(owner_.GetSafeHwnd());
      return true;
    }
    if (step == 1) {
      second = Orvane::GetWaitDialog();
      // Keeps waiting until the replacement is a different window from the first.
      if (second == nullptr || second == first) return false;
      open_during_second = CountWindows(u"WaitDlg");
      step = 2;
      Orvane::CloseWaitDialog();  // the first command ends
      // Returns false so the script runs one more pass, which checks the state after this close.
      return false;
    }
    // A pass of the loop later: the end of the first command left it open.
    open_after_first_ended = IsWindow(second) && Orvane::GetWaitDialog() == second;
    Orvane::CloseWaitDialog();  // the second command ends
    return true;
  });
  unsigned first_result = Orvane::ShowWaitDialog(owner_.GetSafeHwnd());
  EXPECT_FALSE(script.TimedOut());
  EXPECT_EQ(open_during_second, 1) << "the first went when the second came";
  EXPECT_TRUE(open_after_first_ended) << "the second waits for its own command";
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(second_result, 1u) << "the second closes when its command ends";
  // A replaced dialog's ShowWaitDialog returns 0.
  EXPECT_EQ(first_result, 0u) << "the first was replaced";
  EXPECT_EQ(CountWindows(u"WaitDlg"), 0);
  EXPECT_TRUE(IsWindowEnabled(owner_.GetSafeHwnd()));
}

TEST_F(Dialogs, ADroppedCommandsWaitDialogCloses) {
  // The worker drops the command before the page has even shown its dialog:
  // the close still reaches the dialog once the window thread runs its loop.
  std::thread worker([] { Orvane::CloseWaitDialog(); });
  worker.join();
  // This step never finishes and only sets the limit: if a dialog hangs, it is closed with 99
  // after 5 s and TimedOut turns true.
  ModalScript watchdog([] { return false; }, 5000);
  EXPECT_EQ(Orvane::ShowWaitDialog(owner_.GetSafeHwnd()), 1u);
  EXPECT_FALSE(watchdog.TimedOut());

  // Nobody closes it at all: it closes itself.
  Orvane::SetWaitDialogTimeout(200);
  EXPECT_EQ(Orvane::ShowWaitDialog(owner_.GetSafeHwnd()), 2u);
  EXPECT_FALSE(watchdog.TimedOut());
  EXPECT_EQ(CountWindows(u"WaitDlg"), 0);
  EXPECT_TRUE(IsWindowEnabled(owner_.GetSafeHwnd()));
}

}  // namespace
}  // namespace DialogsTest
