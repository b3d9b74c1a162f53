// The paint pass on the headless window system: pictures against golden
// files, the repaint cap, overlap repaint, the overlay and the fonts a window
// loads.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/scratch_folder.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_control_font.h"
#include "ui/m_dialog.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/support/fixture_program.h"
#include "ui/support/golden.h"
#include "ui/text.h"

namespace Velum {
namespace {

// Test data lives under the source tree: the golden pictures in golden/ and the program folder
// (bk.png, frame.png) that the fixture points the manager at.
const std::string kData = ORVANE_SOURCE_DIR "/tests/ui/data/";

// A background area: a COLORREF fill at full alpha, as areas draw.
class Area : public MControl {
 public:
  // The COLORREF goes through ToArgb, which puts its low byte into red: 0x00FF00FF becomes
  // 0xFFFF00FF, the magenta the first test reads back inside the area.
  Area(MObject* parent, unsigned id, CRect rect, COLORREF colour) : MControl(parent, id, rect), colour_(colour) {}
  void DrawControl(cairo_t* dc, const CRect&) override { MRender::DrawColor(dc, rect_, MRender::ToArgb(colour_)); }

 private:
  COLORREF colour_;
};

// A control that paints a nine-part frame of its strip into its own cache
// and copies the cache out.
class Framed : public MControlFont {
 public:
  using MControlFont::MControlFont;
  // Every paint counts a draw, but the cache is rebuilt only while GetUpdate() is zero, so the
  // rebuild count shows whether an invalidation dropped this control's cache.
  void DrawControl(cairo_t* dc, const CRect&) override {
    ++draws;
    if (!GetUpdate()) {
      ++rebuilds;
      cairo_t* cache = UpdateMemDC(rect_.Width(), rect_.Height());
      // The cache is cleared to transparent before the frame is drawn, so pixels from a previous
      // rebuild cannot show through the frame's transparent parts.
      MemBitmap().Clear(0);
      DrawImageFrame(cache, 0, CRect(0, 0, rect_.Width(), rect_.Height()), 4);
    }
    // The cache is blended onto the window at the control's top-left each paint, whether or not it
    // was rebuilt.
    MRender::BitBlt(dc, rect_.left, rect_.top, rect_.Width(), rect_.Height(), MemBitmap().Surface(), 0, 0,
                    RasterOp::kBlend);
  }
  int draws = 0;
  int rebuilds = 0;
};

class PaintDialog : public MDialog {
 public:
  // Each dialog is a borderless pop-up at screen (200, 200) with the requested client size.
  HWND Make(int width = 160, int height = 120) {
    return Create(nullptr, u"Paint", WS_POPUP, 0, CRect(200, 200, 200 + width, 200 + height));
  }
};

// The present count is taken before showing, so only frames presented after ShowWindow count;
// false after 2000 ms without that many new frames.
bool ShowAndWait(PaintDialog& d, int presents = 1) {
  int before = Headless::PresentCount(d.GetSafeHwnd());
  d.ShowWindow(SW_SHOW);
  return Headless::PumpUntil([&] { return Headless::PresentCount(d.GetSafeHwnd()) >= before + presents; }, 2000);
}

// Compares the window's last frame with data/golden/<name>.
void ExpectGolden(HWND hwnd, const std::string& name) { VelumTest::ExpectGolden(kData + "golden", hwnd, name); }

class Paint : public VelumTest::ProgramFolderTest {
 protected:
  // The fixture sets the program folder, so the short image names given to LoadBKImage and
  // SetImage resolve inside the test data.
  Paint() : ProgramFolderTest(kData + "program/") {}
};

TEST_F(Paint, BackgroundAreaAndFrameMatchTheGoldenPicture) {
  PaintDialog d;
  ASSERT_NE(d.Make(), nullptr);
  ASSERT_TRUE(d.LoadBKImage(u"bk.png"));
  PaintManager& m = d.GetPaintManager();
  m.AddControl(std::make_unique<Area>(&d, 1, CRect(10, 70, 70, 110), 0x00FF00FF), 0);
  auto framed = std::make_unique<Framed>(&d, 2, CRect(90, 10, 150, 60), u"");
  Framed* f = framed.get();
  m.AddControl(std::move(framed));
  // frame.png is 12 x 12 and loaded as a single frame, so the reported image size is the whole
  // picture.
  ASSERT_EQ(f->SetImage(u"frame.png", 1), 1);
  EXPECT_EQ(f->GetImageSize(), CSize(12, 12));
  ASSERT_TRUE(ShowAndWait(d));
  ExpectGolden(d.GetSafeHwnd(), "dialog_paint.png");
  HWND hwnd = d.GetSafeHwnd();
  EXPECT_EQ(Headless::FramePixel(hwnd, 5, 5), 0xFFC81E1Eu) << "background image at its natural size";
  EXPECT_EQ(Headless::FramePixel(hwnd, 20, 80), 0xFFFF00FFu) << "the area";
  // The frame covers x 90..149 and y 10..59, so these two pixels fall in the 4-pixel top-left
  // (red) and bottom-right (yellow) corners.
  EXPECT_EQ(Headless::FramePixel(hwnd, 90, 10), 0xFFFF0000u) << "the frame's top-left corner";
  EXPECT_EQ(Headless::FramePixel(hwnd, 149, 59), 0xFFFFFF00u) << "the frame's bottom-right corner";
  d.DestroyWindow();
}

TEST_F(Paint, NinePartBackgroundAndPlainColours) {
  PaintDialog framed;
  ASSERT_NE(framed.Make(100, 80), nullptr);
  ASSERT_TRUE(framed.LoadBKImage(u"frame.png"));
  // The frame mode with 4 keeps 4-pixel corners and stretches the rest of frame.png over the 100 x
  // 80 dialog.
  framed.SetBackMode(kBackModeFrame, 4);
  ASSERT_TRUE(ShowAndWait(framed));
  ExpectGolden(framed.GetSafeHwnd(), "dialog_frame_background.png");
  framed.DestroyWindow();

  PaintDialog plain;
  ASSERT_NE(plain.Make(50, 40), nullptr);
  // Without a background image the dialog paints its own border and back colours, checked by
  // channel rather than against a golden file.
  ASSERT_TRUE(ShowAndWait(plain));
  // Border RGB(40, 80, 85) and back RGB(9, 13, 19), both at alpha 254; the
  // window is not layered, so the premultiplied colour shows as it is.
  uint32_t border = Headless::FramePixel(plain.GetSafeHwnd(), 0, 0);
  uint32_t back = Headless::FramePixel(plain.GetSafeHwnd(), 25, 20);
  // A tolerance of 1 absorbs premultiplying at alpha 254: 40 * 254 / 255 is 39.84, which rounds to
  // 40 but may be truncated to 39.
  EXPECT_NEAR(static_cast<int>((border >> 16) & 0xFF), 40, 1);
  EXPECT_NEAR(static_cast<int>((border >> 8) & 0xFF), 80, 1);
  EXPECT_NEAR(static_cast<int>(border & 0xFF), 85, 1);
  EXPECT_NEAR(static_cast<int>((back >> 16) & 0xFF), 9, 1);
  EXPECT_NEAR(static_cast<int>(back & 0xFF), 19, 1);
  plain.DestroyWindow();
}

TEST_F(Paint, LayeredWindowsKeepTheirTransparency) {
  PaintDialog d;
  ASSERT_NE(d.Make(300, 200), nullptr);
  ASSERT_TRUE(d.LoadBKImage(u"bk.png"));
  // Turning the window layered must set WS_EX_LAYERED on the extended style, which the next check
  // reads straight from the window.
  d.SetLayeredWindow(true);
  EXPECT_NE(GetWindowLongPtr(d.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  ASSERT_TRUE(ShowAndWait(d));
  EXPECT_EQ(Headless::FramePixel(d.GetSafeHwnd(), 5, 5), 0xFFC81E1Eu);
  // Only the alpha byte is checked: a layered window keeps zero alpha where the background picture
  // does not reach.
  EXPECT_EQ(Headless::FramePixel(d.GetSafeHwnd(), 250, 150) >> 24, 0u) << "outside the picture: transparent";
  d.DestroyWindow();
}

TEST_F(Paint, RepaintsAreCappedByCoalescing) {
  PaintDialog d;
  ASSERT_NE(d.Make(), nullptr);
  // The paint manager reads this injected clock instead of real time; the lambda captures the
  // variable by reference, so each later increment moves the manager's time.
  int64_t now = 1000;
  d.GetPaintManager().SetClock([&now] { return now; });
  ASSERT_TRUE(ShowAndWait(d));
  PaintManager& m = d.GetPaintManager();
  int painted = m.GetPaintCount();
  now += 5;
  m.InvalidateRect(CRect(0, 0, 10, 10), 0);
  m.InvalidateRect(CRect(50, 50, 60, 60), 0);
  Headless::PumpMessages();
  // Five milliseconds after the last paint is too soon, so both invalidations are held back rather
  // than painted at once.
  EXPECT_EQ(m.GetPaintCount(), painted) << "5 ms after a paint the area waits";
  now += 20;
  // Twenty-five milliseconds after the paint the held area is painted by a timer the loop
  // delivers; the pump then confirms no second paint follows.
  ASSERT_TRUE(Headless::PumpUntil([&] { return m.GetPaintCount() == painted + 1; }, 2000))
      << "the deferred paint comes from a timer, not a sleep";
  Headless::PumpMessages();
  EXPECT_EQ(m.GetPaintCount(), painted + 1) << "both invalidations in one paint";
  d.DestroyWindow();
}

TEST_F(Paint, OverlapRepaintDropsTheCachesAbove) {
  PaintDialog d;
  ASSERT_NE(d.Make(), nullptr);
  PaintManager& m = d.GetPaintManager();
  // Controls are stacked in the order they are added, so the second one lies above the first and
  // overlaps it in the square 40..60.
  auto* below = static_cast<Framed*>(m.AddControl(std::make_unique<Framed>(&d, 1, CRect(10, 10, 60, 60), u"")));
  auto* above = static_cast<Framed*>(m.AddControl(std::make_unique<Framed>(&d, 2, CRect(40, 40, 90, 90), u"")));
  auto* apart = static_cast<Framed*>(m.AddControl(std::make_unique<Framed>(&d, 3, CRect(100, 10, 150, 50), u"")));
  for (Framed* f : {below, above, apart}) f->SetImage(u"frame.png", 1);
  ASSERT_TRUE(ShowAndWait(d));
  for (Framed* f : {below, above, apart}) EXPECT_EQ(f->GetUpdate(), 1);
  // Updating the lower control drops its cache and the cache of every later control whose
  // rectangle meets it; the window's update area becomes the union, 10..90 on both axes.
  below->UpdateControl(1, 0);
  EXPECT_EQ(below->GetUpdate(), 0);
  EXPECT_EQ(above->GetUpdate(), 0) << "above the updated control and meeting it";
  EXPECT_EQ(apart->GetUpdate(), 1);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(d.GetSafeHwnd(), &update, 0));
  EXPECT_EQ(CRect(update.left, update.top, update.right, update.bottom), CRect(10, 10, 90, 90));
  // The rebuild count of the control outside the update is recorded so the repaint can be shown
  // not to rebuild it.
  int rebuilds = apart->rebuilds;
  ASSERT_TRUE(Headless::PumpUntil([&] { return below->GetUpdate() == 1 && above->GetUpdate() == 1; }, 2000));
  EXPECT_EQ(apart->rebuilds, rebuilds) << "a cached control outside the update keeps its cache";
  d.DestroyWindow();
}

TEST_F(Paint, OverlayIsDrawnLast) {
  PaintDialog d;
  ASSERT_NE(d.Make(300, 200), nullptr);
  ASSERT_TRUE(ShowAndWait(d));
  d.SetMessage(u"Saved");
  // The overlay is drawn after everything else; the pixel turns to the overlay's frame colour once
  // a repaint has happened.
  ASSERT_TRUE(Headless::PumpUntil([&] { return Headless::FramePixel(d.GetSafeHwnd(), 50, 140) == 0xFFE6E6E6u; }, 2000));
  EXPECT_EQ(Headless::FramePixel(d.GetSafeHwnd(), 150, 194), 0xFFFEFEFEu);
  d.DestroyWindow();
}

TEST_F(Paint, FontsWithoutAndWithAFontFolder) {
  PaintDialog without;
  ASSERT_NE(without.Make(), nullptr);
  // The name passed is not used for the lookup: without a font folder the installed face standing
  // in for Arial is returned.
  const FontFamily* installed = without.GetPaintManager().FindTempFont(u"ignored");
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->Name(), "Liberation Sans") << "no font/ folder: the installed Arial";
  without.DestroyWindow();

  OrvaneTest::ScratchFolder scratch;
  std::filesystem::create_directories(scratch.path() / "font");
  // Liberation Serif is copied under the name Arial.ttf, so a serif result proves the file in the
  // font folder was loaded, not an installed face.
  std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                             scratch.path() / "font" / "Arial.ttf");
  // The program folder now points at the scratch folder, so the next dialog looks for font/ there.
  Manager::SetProgramFolder(Utf8ToUtf16(scratch.str()));
  PaintDialog with;
  ASSERT_NE(with.Make(), nullptr);
  const FontFamily* private_face = with.GetPaintManager().FindTempFont(u"ignored");
  ASSERT_NE(private_face, nullptr);
  EXPECT_EQ(private_face->Name(), "Liberation Serif") << "font/Arial.ttf is the private Arial";
  class Labelled : public MControlFont {
   public:
    using MControlFont::MControlFont;
    void DrawControl(cairo_t*, const CRect&) override {}
  };
  auto* label = static_cast<Labelled*>(
      with.GetPaintManager().AddControl(std::make_unique<Labelled>(&with, 1, CRect(), u"x")));
  // A control asking for a different family name still gets the private face the window loaded.
  const FontFamily* family = label->GetFontFamily(u"Something Else");
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(family->Name(), "Liberation Serif") << "the control's own font name does not choose the face";
  with.DestroyWindow();
}

}  // namespace
}  // namespace Velum
