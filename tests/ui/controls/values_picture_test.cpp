// Pictures: the six show modes, the photo frame's button behaviour, the
// sliding reveal and the animated picture.
#include <gtest/gtest.h>

#include <memory>

#include "ui/controls/c_gif_picture.h"
#include "ui/controls/c_photo_frame.h"
#include "ui/controls/c_slider_picture.h"
#include "ui/controls/m_picture.h"
#include "ui/notify_codes.h"
#include "ui/paint_manager.h"
#include "values_support.h"

namespace ValuesTest {
namespace {

using namespace Velum;

// These are opaque 0xAARRGGBB pixel values as read back from the window, unlike the COLORREF
// layout used in the picker tests.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF, kGrey = 0xFF808080;

// Creates a T with id 10 on the dialog and hands it to the paint manager, which keeps ownership;
// the returned pointer only refers to it.
template <class T>
T* Add(ValuesDialog& d, CRect rect) {
  return static_cast<T*>(d.GetPaintManager().AddControl(std::make_unique<T>(&d, 10, rect, 1, 1)));
}

class Pictures : public ValuesTestBase {};

// SetShowMode returns 1 only when the mode changes, or in frame mode when the corner size changes,
// and each change asks the owner for one update.
TEST_F(Pictures, ShowModeAnswersWhetherItChanged) {
  Recorder owner;
  MPicture p(&owner, 1, CRect(0, 0, 40, 40), 1, 1);
  EXPECT_EQ(p.SetShowMode(kShowModeNormal), 0) << "mode 0 is the default";
  EXPECT_EQ(owner.updates, 0);
  EXPECT_EQ(p.SetShowMode(kShowModeFrame, 4), 1);
  EXPECT_EQ(p.SetShowMode(kShowModeFrame, 4), 0);
  EXPECT_EQ(p.SetShowMode(kShowModeFrame, 6), 1) << "another corner size is a change in mode 3";
  EXPECT_EQ(p.SetShowMode(kShowModeStretch, 6), 1);
  EXPECT_EQ(p.SetShowMode(kShowModeStretch, 9), 0) << "the corner only counts in mode 3";
  p.SetShowModeMID(1, 2, 3, 4);
  EXPECT_EQ(p.GetShowMode(), kShowModeFrameMID);
  // The four updates are the three SetShowMode calls that changed something, plus SetShowModeMID.
  EXPECT_EQ(owner.updates, 4);
  EXPECT_EQ(owner.last_refresh, 1);
}

TEST_F(Pictures, LoadingRepaintsEvenWhenItFails) {
  Recorder owner;
  MPicture p(&owner, 1, CRect(0, 0, 40, 40), 1, 1);
  // quad.png is 8 x 8 with four 4 x 4 quadrants: red at top left, green at top right, blue at
  // bottom left and yellow at bottom right.
  EXPECT_EQ(p.SetImage(u"quad.png", 1), 1) << "loaded by the control itself, no window needed";
  EXPECT_TRUE(p.HasPicture());
  EXPECT_EQ(owner.updates, 1);
  // A failed load still repaints, as the second update shows.
  EXPECT_EQ(p.SetImage(u"missing.png", 1), 0);
  EXPECT_FALSE(p.HasPicture()) << "a failed load leaves no picture";
  EXPECT_EQ(owner.updates, 2);
  EXPECT_EQ(owner.last_refresh, 1);
  EXPECT_EQ(p.SetImage(404, u"PNG", 1), 0) << "no such program resource";
  // Loading by number needs the picture registered under 7000 first; 404 was never registered.
  ASSERT_TRUE(RegisterProgramPicture(7000, "quad.png"));
  EXPECT_EQ(p.SetImage(7000, u"PNG", 1), 1) << "a picture among the program's resources";
  EXPECT_EQ(p.GetPicture()->Width(), 8);
}

struct ModeProbe {
  int x, y;  // offset inside the control
  uint32_t colour;
};

TEST_F(Pictures, EachShowModeDrawsAsItSays) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(300, 110));
  // A black background makes every pixel outside a drawn picture read 0xFF000000.
  d.GetPaintManager().SetBackColor(0x000000, 0x000000);
  // 0: natural size, left and centred (the default), then right and bottom.
  MPicture* natural = Add<MPicture>(d, CRect(10, 10, 40, 30));
  // Centred in a 20-pixel height, the picture takes rows 6 to 13 and columns 0 to 7, so (9, 7) and
  // (1, 5) fall just outside it.
  natural->SetImage(u"quad.png", 1);
  MPicture* corner = Add<MPicture>(d, CRect(10, 50, 40, 70));
  corner->SetImage(u"quad.png", 1);
  // Right and bottom alignment on a 30 x 20 control put the picture at x 22 to 29 and y 12 to 19,
  // which (23, 13), (29, 19) and (21, 19) check.
  corner->SetAlignment(2, 8);
  MPicture* tiled = Add<MPicture>(d, CRect(60, 10, 80, 22));
  tiled->SetImage(u"quad.png", 1);
  // Tiles repeat every 8 pixels across the 20 x 12 control: (9, 1) is column 1 of the second tile,
  // (17, 5) is a blue row of the third, and x = 20 is already past the right edge.
  tiled->SetShowMode(kShowModeTile);
  MPicture* stretched = Add<MPicture>(d, CRect(100, 10, 140, 50));
  stretched->SetImage(u"quad.png", 1);
  stretched->SetShowMode(kShowModeStretch);
  MPicture* framed = Add<MPicture>(d, CRect(150, 10, 190, 50));
  framed->SetImage(u"frame.png", 1);
  // With a 4-pixel corner, the probes read red, green and blue corners at 1 and 38, a white edge
  // midway along the top, and a grey centre.
  framed->SetShowMode(kShowModeFrame, 4);
  MPicture* mid = Add<MPicture>(d, CRect(200, 10, 240, 50));
  mid->SetImage(u"mid.png", 1);
  // The probes straddle the corner edges: (1, 2) is inside the top-left corner while (2, 2) and
  // (1, 3) are on white edges, and (37, 36) is inside the bottom-right corner while (35, 36) is
  // not.
  mid->SetShowModeMID(2, 3, 4, 5);
  MPicture* custom = Add<MPicture>(d, CRect(250, 10, 290, 50));
  custom->SetImage(u"quad.png", 1);
  // Only the source rectangle is drawn, stretched over the whole 40 x 40 control, so both far
  // corners read yellow.
  custom->SetShowMode(kShowModeCustom);
  custom->SetCustomRect(CRect(4, 4, 8, 8));  // the yellow quadrant
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  ExpectGolden(hwnd, "picture_modes.png");

  // Probe offsets are measured from each control's top-left corner and are added to its rectangle
  // below to give window coordinates.
  const struct {
    MPicture* picture;
    std::vector<ModeProbe> probes;
    const char* what;
  } cases[] = {
      {natural, {{1, 7, kRed}, {7, 13, kYellow}, {9, 7, 0xFF000000}, {1, 5, 0xFF000000}}, "natural, left, centred"},
      {corner, {{23, 13, kRed}, {29, 19, kYellow}, {21, 19, 0xFF000000}}, "natural, right, bottom"},
      {tiled, {{9, 1, kRed}, {13, 1, kGreen}, {17, 5, kBlue}, {19, 11, kRed}, {20, 1, 0xFF000000}}, "tiled, clipped"},
      {stretched, {{5, 5, kRed}, {35, 5, kGreen}, {5, 35, kBlue}, {35, 35, kYellow}}, "stretched"},
      {framed, {{1, 1, kRed}, {38, 1, kGreen}, {1, 38, kBlue}, {20, 1, kWhite}, {20, 20, kGrey}}, "nine-part"},
      {mid,
       {{1, 2, kRed}, {2, 2, kWhite}, {1, 3, kWhite}, {37, 36, kYellow}, {35, 36, kWhite}, {20, 20, kGrey}},
       "nine-part with margins"},
      {custom, {{1, 1, kYellow}, {38, 38, kYellow}}, "custom source"},
  };
  for (const auto& c : cases) {
    CRect r = c.picture->GetRect();
    for (const ModeProbe& p : c.probes) {
      EXPECT_EQ(Pixel(hwnd, r.left + p.x, r.top + p.y), p.colour) << c.what << " at " << p.x << "," << p.y;
    }
  }
  d.DestroyWindow();
}

// Read at the control's left edge (10, 30), the frame is white at rest, yellow on hover and red
// while pressed; a click needs both the press and the release to land inside.
TEST_F(Pictures, PhotoFrameIsAPushButtonWithItsFrameOnTop) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(100, 60));
  CPhotoFrame* photo = Add<CPhotoFrame>(d, CRect(10, 10, 50, 50));
  photo->SetImage(u"quad.png", 1);
  photo->SetShowMode(kShowModeStretch);
  ASSERT_EQ(photo->SetPhotoFrame(u"photo_frame.png", 3), 1);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  EXPECT_EQ(Pixel(hwnd, 10, 30), kWhite) << "frame 0 over the photo";
  // (20, 20) is 10 pixels in, past the ring of the frame.
  EXPECT_EQ(Pixel(hwnd, 20, 20), kRed) << "the photo inside the ring";

  photo->OnMouseMove(0, CPoint(30, 30));
  EXPECT_EQ(photo->GetState(), 1);
  ASSERT_TRUE(d.WaitForPaint());
  EXPECT_EQ(Pixel(hwnd, 10, 30), kYellow) << "hover frame";
  photo->OnLButtonDown(0, CPoint(30, 30));
  EXPECT_EQ(photo->GetState(), 2);
  ASSERT_TRUE(d.WaitForPaint());
  EXPECT_EQ(Pixel(hwnd, 10, 30), kRed) << "pressed frame";
  // Moving out with the button held keeps the pressed state, so a release back inside still counts
  // as a click.
  photo->OnMouseMove(MK_LBUTTON, CPoint(70, 30));
  EXPECT_EQ(photo->GetState(), 2) << "a press holds its state while the pointer wanders";
  photo->OnLButtonUp(0, CPoint(30, 30));
  EXPECT_EQ(photo->GetState(), 1);
  EXPECT_EQ(d.Codes(), (std::vector<unsigned>{kNotifyPress, kNotifyClick}));

  d.notes.clear();
  photo->OnLButtonDown(0, CPoint(30, 30));
  // Releasing outside drops the state to 0 and sends only the press report.
  photo->OnLButtonUp(0, CPoint(80, 30));
  EXPECT_EQ(photo->GetState(), 0);
  EXPECT_EQ(d.Codes(), std::vector<unsigned>{kNotifyPress}) << "a release outside is no click";
  d.notes.clear();
  photo->OnLButtonUp(0, CPoint(30, 30));
  EXPECT_TRUE(d.notes.empty()) << "a release without a press is no click";
  photo->SetEnabled(0);
  photo->OnLButtonDown(0, CPoint(30, 30));
  EXPECT_TRUE(d.notes.empty());
  d.DestroyWindow();
}

TEST_F(Pictures, SlidingPictureRevealsStepByStep) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(120, 60));
  d.GetPaintManager().SetBackColor(0x000000, 0x000000);
  CSliderPicture* slide = Add<CSliderPicture>(d, CRect(10, 10, 110, 50));
  slide->SetImage(u"quad.png", 1);
  slide->SetShowMode(kShowModeStretch);
  ASSERT_TRUE(d.ShowAndPaint());
  // Before any run the whole stretched picture shows, so the bottom-right point (105, 45) is
  // yellow.
  EXPECT_EQ(Pixel(d.GetSafeHwnd(), 105, 45), kYellow) << "a picture that never ran shows whole";

  slide->SetEnabled(0);
  // While the control is disabled, SetRun returns 0 and starts nothing.
  EXPECT_EQ(slide->SetRun(1, kSliderLeftToRight), 0) << "ignored while disabled";
  slide->SetEnabled(1);
  slide->SetTickDivider(2);
  EXPECT_EQ(slide->SetRun(1, kSliderRightToLeft), 1);
  EXPECT_EQ(slide->GetPosition(), 0);
  // With a divider of 2, 100 ticks advance the position 50 steps.
  for (int i = 0; i < 100; ++i) slide->OnTimer();
  EXPECT_EQ(slide->GetPosition(), 50) << "one step every second tick";
  ASSERT_TRUE(d.WaitForPaint());
  HWND hwnd = d.GetSafeHwnd();
  // Right to left reveals from the right edge: x 105 is in the shown right half, while x 55, 45
  // pixels in, is in the hidden left half.
  EXPECT_EQ(Pixel(hwnd, 105, 45), kYellow) << "right to left: the right half shows";
  EXPECT_EQ(Pixel(hwnd, 55, 45), 0xFF000000u) << "the left half is still hidden";
  for (int i = 0; i < 100; ++i) slide->OnTimer();
  EXPECT_EQ(slide->GetPosition(), CSliderPicture::kEndPosition);
  // At the end position the timer stops, and a further tick leaves the position where it is.
  EXPECT_EQ(slide->IsRunTimer(), 0) << "the reveal stops at the end";
  slide->OnTimer();
  EXPECT_EQ(slide->GetPosition(), CSliderPicture::kEndPosition);

  slide->SetTickDivider(1);
  // The new run starts again from position 0 even though the last one ended at the end; with one
  // tick per step, 25 ticks land on position 25.
  slide->SetRun(1, kSliderTopToBottom);
  for (int i = 0; i < 25; ++i) slide->OnTimer();
  ASSERT_TRUE(d.WaitForPaint());
  EXPECT_EQ(Pixel(hwnd, 15, 15), kRed) << "top to bottom: the top quarter shows";
  EXPECT_EQ(Pixel(hwnd, 15, 30), 0xFF000000u);
  d.DestroyWindow();
}

// Frames advance once every five ticks and wrap after the last; frame 0 is red and frame 2 is
// blue.
TEST_F(Pictures, AnimatedPictureStepsEveryFifthTickAndWraps) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(60, 60));
  CGifPicture* gif = Add<CGifPicture>(d, CRect(10, 10, 50, 50));
  ASSERT_EQ(gif->SetImage(u"anim.gif", 1), 1);
  EXPECT_EQ(gif->GetFrameCount(), 3);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  EXPECT_EQ(Pixel(hwnd, 30, 30), kRed) << "frame 0 stretched over the control";
  EXPECT_EQ(Pixel(hwnd, 49, 49), kRed);

  // SetRunState(1, 1) starts the timer and jumps to frame 1 at once.
  EXPECT_EQ(gif->SetRunState(1, 1), 1);
  EXPECT_EQ(gif->GetCurrentFrame(), 1);
  for (int i = 0; i < 4; ++i) gif->OnTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 1) << "four ticks are not enough";
  gif->OnTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 2);
  ASSERT_TRUE(d.WaitForPaint());
  EXPECT_EQ(Pixel(hwnd, 30, 30), kBlue);
  // From frame 2, the last of three, five more ticks wrap to frame 0.
  for (int i = 0; i < 5; ++i) gif->OnTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 0) << "wraps after the last frame";
  // Stopping at frame 2 shows that frame, and later ticks leave it unchanged.
  EXPECT_EQ(gif->SetRunState(0, 2), 1);
  for (int i = 0; i < 10; ++i) gif->OnTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 2) << "a stopped picture keeps its frame";

  ASSERT_EQ(gif->SetImage(u"still.gif", 1), 1);
  EXPECT_EQ(gif->GetFrameCount(), 1);
  // A one-frame picture, or no picture at all, refuses to run: the call returns 0 and no timer
  // starts.
  EXPECT_EQ(gif->SetRunState(1, 0), 0) << "a still picture does not run";
  EXPECT_EQ(gif->IsRunTimer(), 0);
  EXPECT_EQ(gif->SetImage(u"missing.gif", 1), 0);
  EXPECT_EQ(gif->SetRunState(1, 0), 0) << "nor does no picture at all";
  d.DestroyWindow();
}

// With mouse-move activity on, entering the control starts the animation at frame 0, and leaving
// stops it and rewinds to frame 0; a move that stays inside changes nothing.
TEST_F(Pictures, MouseMoveActiveRunsTheAnimationWhileHovered) {
  ValuesDialog d;
  ASSERT_TRUE(d.Make(60, 60));
  CGifPicture* gif = Add<CGifPicture>(d, CRect(10, 10, 50, 50));
  ASSERT_EQ(gif->SetImage(u"anim.gif", 4), 1);
  gif->OnMouseMove(0, CPoint(20, 20));
  EXPECT_EQ(gif->IsRunTimer(), 0) << "off by default";
  // (55, 55) is outside the control's rectangle from (10, 10) to (50, 50), so the next move to
  // (20, 20) comes from outside.
  gif->OnMouseMove(0, CPoint(55, 55));
  gif->SetMouseMoveActive(true);
  gif->OnMouseMove(0, CPoint(20, 20));
  EXPECT_EQ(gif->IsRunTimer(), 1);
  EXPECT_EQ(gif->GetCurrentFrame(), 0);
  for (int i = 0; i < 5; ++i) gif->OnTimer();
  EXPECT_EQ(gif->GetCurrentFrame(), 1);
  gif->OnMouseMove(0, CPoint(25, 20));
  EXPECT_EQ(gif->GetCurrentFrame(), 1) << "moving inside does not restart it";
  gif->OnMouseMove(0, CPoint(55, 55));
  EXPECT_EQ(gif->IsRunTimer(), 0);
  EXPECT_EQ(gif->GetCurrentFrame(), 0) << "leaving stops at frame 0";
  gif->SetEnabled(0);
  gif->OnMouseMove(0, CPoint(20, 20));
  EXPECT_EQ(gif->IsRunTimer(), 0) << "not while disabled";
  d.DestroyWindow();
}

}  // namespace
}  // namespace ValuesTest
