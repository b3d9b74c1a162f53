// Drawing helpers, images, the image cache, resources and fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "ui/bitmap.h"
#include "ui/font_registry.h"
#include "ui/image_cache.h"
#include "ui/m_render.h"
#include "ui/manager.h"
#include "ui/message_overlay.h"
#include "ui/resources.h"
#include "ui/text.h"

namespace Velum {
namespace {

// The program folder holding the skin pictures and test images used below.
const std::u16string kProgram = Utf8ToUtf16(ORVANE_SOURCE_DIR "/tests/ui/data/program/");

// Unpremultiplied channels of a pixel, as 0xAARRGGBB.
uint32_t Argb(const Bitmap& b, int x, int y) {
  // Bitmap pixels are premultiplied; each colour channel is divided back by alpha with rounding,
  // for example alpha 128 and stored 64 gives (64 * 255 + 64) / 128 = 128.
  uint32_t p = b.Pixel(x, y);
  uint32_t a = p >> 24;
  // A fully transparent pixel returns 0, which also avoids dividing by zero.
  if (a == 0) return 0;
  auto un = [a](uint32_t c) { return (c * 255 + a / 2) / a; };
  return (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
}

class Render : public ::testing::Test {
 protected:
  // Each test runs with the program folder set, so ImageCache::SkinPath and short image names find
  // the test pictures.
  void SetUp() override { Manager::SetProgramFolder(kProgram); }
  void TearDown() override { Manager::SetProgramFolder(u""); }
};

TEST_F(Render, DrawColorWithZeroAlphaDrawsNothing) {
  Bitmap b(10, 10);
  b.Clear(0xFF102030);
  MRender::DrawColor(b.Context(), CRect(0, 0, 10, 10), 0x00FF0000);
  EXPECT_EQ(b.Pixel(5, 5), 0xFF102030u);
  MRender::DrawColor(b.Context(), CRect(2, 2, 4, 4), 0xFFFF0000);
  EXPECT_EQ(b.Pixel(2, 2), 0xFFFF0000u);
  // The rectangle 2..4 covers pixels 2 and 3 only; pixel 4 keeps the cleared colour.
  EXPECT_EQ(b.Pixel(4, 4), 0xFF102030u) << "right and bottom are exclusive";
}

TEST_F(Render, ColourConventions) {
  EXPECT_EQ(MRender::ToArgb(0x0000FF), 0xFFFF0000u) << "COLORREF red is the low byte";
  // The COLORREF's bytes are reversed into ARGB: 0x123456 with alpha 254 gives red 0x56, green
  // 0x34, blue 0x12.
  EXPECT_EQ(MRender::ToArgb(0x123456, 254), 0xFE563412u);
  Bitmap b(4, 4);
  MRender::FillSolidRect(b.Context(), CRect(0, 0, 4, 4), 0x00FF00);
  EXPECT_EQ(b.Pixel(1, 1), 0xFF00FF00u);
  const struct {
    uint32_t in, out;
  } table[] = {{0xFF000000, 0xFF000001}, {0xFF000100, 0xFF000100}, {0x00000000, 0x00000001},
               {0x80FFFFFF, 0x80FFFFFF}};
  for (const auto& row : table) {
    uint32_t c = row.in;
    MRender::CheckAlphaColor(c);
    EXPECT_EQ(c, row.out) << std::hex << row.in;
  }
}

TEST_F(Render, OriginPoints) {
  const struct {
    unsigned h, v;
    CPoint expected;
  } table[] = {{0, 0, {0, 0}}, {1, 4, {40, 20}}, {2, 8, {80, 40}}, {3, 3, {0, 0}}};
  for (const auto& row : table) {
    EXPECT_EQ(MRender::GetOriginPoint(100, 50, 20, 10, row.h, row.v), row.expected) << row.h << "," << row.v;
  }
  EXPECT_EQ(MRender::GetOriginPoint(CRect(10, 10, 110, 60), 20, 10, 1, 4), CPoint(50, 32));
}

TEST_F(Render, NinePartFrameKeepsCornersAndStretchesTheRest) {
  auto image = MRender::LoadImageFromFile(Utf8ToUtf16(ImageCache::SkinPath(u"frame.png")));
  ASSERT_TRUE(image);
  Bitmap b(40, 30);
  // frame.png is 12 x 12 with red, green, blue and yellow 4-pixel corners, white edges and a grey
  // centre; drawn over 40 x 30, the corners keep 4 pixels and the rest stretches.
  MRender::DrawImageFrame(b.Context(), image.get(), CRect(0, 0, 40, 30), 0, 0, 12, 12, 4);
  // Flush finishes the cairo drawing before pixels are read back from the bitmap.
  b.Flush();
  EXPECT_EQ(Argb(b, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(Argb(b, 3, 3), 0xFFFF0000u) << "corners are drawn at their size";
  EXPECT_EQ(Argb(b, 39, 0), 0xFF00FF00u);
  // The top-right corner spans columns 36..39 and rows 0..3, so (36, 3) is still inside it.
  EXPECT_EQ(Argb(b, 36, 3), 0xFF00FF00u);
  EXPECT_EQ(Argb(b, 0, 29), 0xFF0000FFu);
  EXPECT_EQ(Argb(b, 39, 29), 0xFFFFFF00u);
  EXPECT_EQ(Argb(b, 20, 1), 0xFFFFFFFFu) << "top edge stretched";
  EXPECT_EQ(Argb(b, 1, 15), 0xFFFFFFFFu) << "left edge stretched";
  EXPECT_EQ(Argb(b, 20, 15), 0xFF808080u) << "centre stretched";
  EXPECT_EQ(Argb(b, 4, 4), 0xFF808080u);

  Bitmap mid(40, 30);
  // With all four margins set to 4, the variant with separate margins must draw the same picture,
  // compared on a grid of every fifth column and seventh row.
  MRender::DrawImageFrameMID(mid.Context(), image.get(), CRect(0, 0, 40, 30), 0, 0, 12, 12, 4, 4, 4, 4);
  mid.Flush();
  for (int y = 0; y < 30; y += 7) {
    for (int x = 0; x < 40; x += 5) EXPECT_EQ(mid.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
  }
}

TEST_F(Render, StripFramesDoNotBleedWhenScaled) {
  ImageCache cache;
  ImgResInfo* strip = cache.AddImgResInfo(u"strip.png", 4);
  ASSERT_NE(strip, nullptr);
  Bitmap b(40, 40);
  // The second frame (green) stretched five times.
  MRender::DrawImage(b.Context(), strip->image.get(), CRect(0, 0, 40, 40), 8, 0, 8, 8);
  b.Flush();
  // Both outer columns stay pure green, so scaling does not sample the neighbouring frames.
  EXPECT_EQ(Argb(b, 0, 20), 0xFF00FF00u);
  EXPECT_EQ(Argb(b, 39, 20), 0xFF00FF00u);
}

TEST_F(Render, TransitionsFadeFromTopToBottom) {
  Bitmap src(4, 11);
  src.Clear(0xFFFFFFFF);
  Bitmap dst(4, 11);
  dst.Clear(0xFF000000);
  // White is faded over black from full at the top to nothing at the bottom; over 11 rows the
  // middle row 5 gets about half, 128.
  int last = MRender::DrawVerticalTransition(dst.Context(), src.Surface(), CRect(0, 0, 4, 11), CRect(0, 0, 4, 11),
                                             0, 100);
  dst.Flush();
  EXPECT_EQ(last, 0);
  EXPECT_EQ(dst.Pixel(1, 0) & 0xFF, 0xFFu) << "the top row is copied fully";
  EXPECT_EQ(dst.Pixel(1, 10) & 0xFF, 0u) << "the bottom row not at all";
  EXPECT_NEAR(static_cast<int>(dst.Pixel(1, 5) & 0xFF), 128, 2);

  Bitmap copy(4, 11);
  EXPECT_EQ(MRender::DrawVerticalTransition(copy.Context(), src.Surface(), CRect(0, 0, 4, 11), CRect(0, 0, 4, 11),
                                            0, 0),
            255);
  // With both ends at 0 the source is copied unchanged, and the call returns 255.
  EXPECT_EQ(copy.Pixel(2, 7), 0xFFFFFFFFu) << "0, 0 is a plain copy";

  Bitmap across(11, 2);
  across.Clear(0xFF000000);
  // Across an 11-pixel-wide strip the fade starts at half in the left column and reaches full in
  // the right one.
  EXPECT_EQ(MRender::DrawHorizontalTransition(across.Context(), src.Surface(), CRect(0, 0, 11, 2),
                                              CRect(0, 0, 4, 2), 50, 0),
            255);
  across.Flush();
  EXPECT_NEAR(static_cast<int>(across.Pixel(0, 0) & 0xFF), 128, 2) << "the left column at half";
  EXPECT_EQ(across.Pixel(10, 0) & 0xFF, 0xFFu);
}

TEST_F(Render, CornerFadeFallsWithTheDistance) {
  Bitmap src(20, 20);
  src.Clear(0xFFFFFFFF);
  Bitmap dst(20, 20);
  // A fade length of 10 on a 20 x 20 area touches only the bottom-right 10 x 10 square, strongest
  // at (19, 19) and gone by (10, 10).
  MRender::DrawRightBottomTransition(dst.Context(), src.Surface(), CRect(0, 0, 20, 20), 10);
  dst.Flush();
  EXPECT_GT(dst.Pixel(19, 19) >> 24, 200u) << "strongest at the corner";
  EXPECT_EQ(dst.Pixel(10, 10) >> 24, 0u) << "gone at the fade's length";
  EXPECT_GT(dst.Pixel(17, 17) >> 24, dst.Pixel(14, 14) >> 24);
  EXPECT_EQ(dst.Pixel(5, 5), 0u) << "only the corner square is touched";
}

TEST_F(Render, RoundRectangleCornerRule) {
  Bitmap b(100, 20);
  // Corner ellipse 100/4 wide but 20/4 high: the halves differ by more than
  // 10, so both take the smaller size and the corner stays small.
  MRender::DrawRoundRectange(b.Context(), 0, 0, 100, 20, 4, 0xFFFFFFFF);
  b.Flush();
  EXPECT_EQ(b.Pixel(0, 0) >> 24, 0u) << "the very corner is cut";
  // The corners are 5 pixels because the halves of 25 and 5 differ by 20: (5, 1) is already inside
  // the shape while (0, 0) is cut away.
  EXPECT_EQ(b.Pixel(5, 1) >> 24, 255u) << "a 5-pixel corner, not a 25-pixel one";
  EXPECT_EQ(b.Pixel(50, 10), 0xFFFFFFFFu);
}

TEST_F(Render, SavedPicturesReadBack) {
  OrvaneTest::ScratchFolder scratch;
  Bitmap b(6, 3);
  b.Clear(0xFF336699);
  std::u16string file = Utf8ToUtf16(scratch.str() + "/shot.png");
  // A save into an existing folder succeeds and reloads at 6 x 3; a missing folder makes the save
  // return false, and a missing file makes the load return nothing.
  ASSERT_TRUE(MRender::SaveBitmapToFile(b, file));
  auto image = MRender::LoadImageFromFile(file);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 6);
  EXPECT_EQ(image->Height(), 3);
  EXPECT_FALSE(MRender::SaveBitmapToFile(b, Utf8ToUtf16(scratch.str() + "/no/such/folder/x.png")));
  EXPECT_FALSE(MRender::LoadImageFromFile(Utf8ToUtf16(scratch.str() + "/missing.png")));
}

TEST_F(Render, ImageCacheKeepsTheFirstFrameCount) {
  ImageCache cache;
  ImgResInfo* first = cache.AddImgResInfo(u"strip.png", 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->frame_width, 8);
  EXPECT_EQ(first->height, 8);
  EXPECT_EQ(first->frame_count, 4);
  EXPECT_EQ(first->name, u"strip.png");
  // The cache is keyed by name: the second request returns the same entry, and the frame count
  // given first stays, so the frame width remains 8.
  ImgResInfo* again = cache.AddImgResInfo(u"strip.png", 2);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->frame_width, 8) << "a later count does not change the entry";
  EXPECT_EQ(cache.AddImgResInfo(u"missing.png", 4), nullptr);
  EXPECT_EQ(cache.Size(), 1u) << "nothing cached for a missing file";

  // Embedded program resources are looked up by id; the type name matches regardless of case, and
  // the vertical strip's 28-pixel width over 4 frames gives the frame width of 7.
  ImgResInfo* h = cache.AddImgResInfo(kResScrollHorizontal, u"PNG", 4, 0);
  ImgResInfo* v = cache.AddImgResInfo(kResScrollVertical, u"png", 4, 0);
  ASSERT_NE(h, nullptr);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(h->image->Width(), 22);
  EXPECT_EQ(h->height, 20);
  EXPECT_EQ(v->image->Width(), 28);
  EXPECT_EQ(v->height, 239);
  EXPECT_EQ(v->frame_width, 7);
  EXPECT_EQ(v->resource_id, kResScrollVertical);
  // Asking the other module for this id finds nothing, so no entry is returned.
  EXPECT_EQ(cache.AddImgResInfo(kResScrollVertical, u"PNG", 4, 1), nullptr) << "not a program resource";
  static const unsigned char kNotAPicture[] = {1, 2, 3};
  // A registered resource whose bytes are not a picture is found but fails to load, so nothing is
  // added.
  RegisterProgramResource(900, u"PNG", kNotAPicture, sizeof kNotAPicture);
  EXPECT_EQ(cache.AddImgResInfo(900, u"PNG", 1, 1), nullptr);
  cache.ClearImgResInfo();
  EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(Render, AnimatedPicturesKeepTheirFrames) {
  auto gif = Image::FromFile(ImageCache::SkinPath(u"anim.gif"));
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->GetFrameCount(), 3);
  // Frame 1 of the GIF reports a delay of 100; the last argument of DrawImage picks the frame, and
  // each frame's centre shows its own colour.
  EXPECT_EQ(gif->GetFrameDelay(1), 100);
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
  for (int f = 0; f < 3; ++f) {
    Bitmap b(8, 8);
    MRender::DrawImage(b.Context(), gif.get(), CRect(0, 0, 8, 8), 0, 0, 8, 8, f);
    EXPECT_EQ(b.Pixel(4, 4), colours[f]) << "frame " << f;
  }
  auto still = Image::FromFile(ImageCache::SkinPath(u"bk.png"));
  ASSERT_TRUE(still);
  EXPECT_EQ(still->GetFrameCount(), 1);
}

TEST_F(Render, EmbeddedFontAndTextBounds) {
  Resource font = FindResource(ResourceModule::kLibrary, kResFontSemibold, u"ttf");
  ASSERT_TRUE(font) << "resource 106 is compiled in";
  // The embedded font is registered from memory under the key given, and its family name comes
  // from the font data.
  FontFamily family = FontRegistry::AddMemory(font.data, font.size, "test-106");
  ASSERT_TRUE(family.IsValid());
  EXPECT_EQ(family.Name(), "Open Sans");

  Font open_sans(family, 14);
  SizeF empty = MRender::GetTextBounds(open_sans, StringFormat::SingleLine(), u"");
  SizeF text = MRender::GetTextBounds(open_sans, StringFormat::SingleLine(), u"Velum");
  EXPECT_GT(text.width, 20);
  EXPECT_EQ(text.width, static_cast<int>(text.width)) << "the width is rounded up";
  double h = open_sans.GetHeight();
  // Text height is the font height plus 1 when that height is whole, plus 4 otherwise: a height of
  // 19 gives 20, a height of 19.1 gives 23.1.
  EXPECT_DOUBLE_EQ(text.height, h == static_cast<int>(h) ? h + 1 : h + 4);
  EXPECT_EQ(empty.width, 0);
  // With a maximum width of 40 the text wraps, so its height exceeds two single lines and its
  // width stays within 40.
  SizeF wrapped = MRender::GetTextBounds(open_sans, StringFormat::Centered(), u"one two three four five", 40);
  EXPECT_GT(wrapped.height, text.height * 2) << "wrapped onto several lines";
  EXPECT_LE(wrapped.width, 40);
}

TEST_F(Render, InstalledFaceServesAsArialWithoutPrivateFonts) {
  // Arial is not installed under that name; the installed face that replaces it is Liberation
  // Sans.
  FontFamily arial = FontRegistry::FindInstalled(u"Arial");
  ASSERT_TRUE(arial.IsValid());
  EXPECT_EQ(arial.Name(), "Liberation Sans");
  EXPECT_FALSE(FontRegistry::FindInstalled(u"No Such Face 42").IsValid());
  EXPECT_FALSE(FontRegistry::AddFile("/no/such/font.ttf").IsValid());
}

TEST_F(Render, TextIsDrawnInItsColour) {
  Bitmap b(80, 30);
  b.Clear(0xFF000000);
  Font font(u"Liberation Sans", 16);
  // COLORREF 0x0000FF is red; the second call passes no text, so the green it names must not
  // appear anywhere.
  MRender::DrawTextW(b.Context(), CRect(0, 0, 80, 30), u"HHHH", 0x0000FF, font, kDtCenter | kDtVCenter | kDtSingleLine);
  MRender::DrawTextW(b.Context(), CRect(0, 0, 80, 30), nullptr, 0x00FF00, font, 0);
  b.Flush();
  int red = 0, other = 0;
  int left = 80, right = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      uint32_t p = b.Pixel(x, y);
      // Black pixels are skipped; a pixel with zero green and blue counts as red and widens the
      // red columns, anything else counts as foreign colour.
      if ((p & 0xFFFFFF) == 0) continue;
      if (((p >> 8) & 0xFF) == 0 && (p & 0xFF) == 0) {
        ++red;
        left = std::min(left, x);
        right = std::max(right, x);
      } else {
        ++other;
      }
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_EQ(other, 0) << "only the COLORREF's red";
  // The middle of the leftmost and rightmost red columns lies within 3 pixels of the box's centre
  // column, 40.
  EXPECT_NEAR((left + right) / 2.0, 40, 3) << "centred";
}

// The overlay's state machine, driven without a window.
class OverlayHost : public MessageOverlay::Host {
 public:
  // The host records running timers by id with their interval, removes them on stop, and counts
  // repaints of the overlay box apart from repaints of the whole window.
  void StartOverlayTimer(UINT id, UINT elapse) override { running[id] = elapse; }
  void StopOverlayTimer(UINT id) override { running.erase(id); }
  void InvalidateOverlay(const CRect* rect) override { rect ? ++box_repaints : ++window_repaints; }
  std::map<UINT, UINT> running;
  int box_repaints = 0;
  int window_repaints = 0;
};

TEST(Overlay, ProgressStepsAndFades) {
  OverlayHost host;
  MessageOverlay overlay(&host);
  CRect box(0, 100, 300, 158);
  overlay.SetProgress(3, u"loading", box);
  // From 0 a step of 3 is below 6, so the shown value jumps there with no timer.
  EXPECT_EQ(overlay.GetShownProgress(), 3) << "a step below 6 jumps";
  EXPECT_FALSE(host.running.count(99));
  // From 3 to 20 the step is large, so timer 99 runs every 10 ms and each tick adds 2 until it
  // stops at 20: 5, 7, … 19, then 20.
  overlay.SetProgress(20, u"loading", box);
  ASSERT_EQ(host.running.count(99), 1u);
  EXPECT_EQ(host.running[99], 10u) << "2 percent every 10 ms";
  std::vector<int> steps;
  while (host.running.count(99)) {
    overlay.OnTimer(99);
    steps.push_back(overlay.GetShownProgress());
  }
  EXPECT_EQ(steps, (std::vector<int>{5, 7, 9, 11, 13, 15, 17, 19, 20}));
  int repaints = host.box_repaints;
  // Repeating the current percent neither repaints the box nor starts the timer.
  overlay.SetProgress(20, u"loading", box);
  EXPECT_EQ(host.box_repaints, repaints) << "the same percent twice changes nothing";
  EXPECT_FALSE(host.running.count(99));

  overlay.SetProgress(100, u"done", box);
  while (host.running.count(99)) overlay.OnTimer(99);
  EXPECT_EQ(overlay.GetShownProgress(), 100);
  ASSERT_EQ(host.running.count(88), 1u) << "reaching 100 starts the fade";
  int ticks = 0;
  while (host.running.count(88)) {
    overlay.OnTimer(88);
    ++ticks;
  }
  // The fade lowers alpha from 255 by 10 per tick: after 23 ticks it is 25, the 24th takes it to
  // 15, below 20, where the fade stops, alpha and progress reset, and the whole window repaints
  // once.
  EXPECT_EQ(ticks, 24) << "255 down by 10 until below 20";
  EXPECT_EQ(overlay.GetAlpha(), 0);
  EXPECT_EQ(overlay.GetShownProgress(), 0);
  EXPECT_EQ(host.window_repaints, 1);
  EXPECT_FALSE(overlay.IsVisible());
}

TEST(Overlay, MessageShowsThenFades) {
  OverlayHost host;
  MessageOverlay overlay(&host);
  // A message shows at full alpha and starts timer 66 for 3000 ms; when that fires, the fade timer
  // 88 takes over at 50 ms a tick, 10 alpha per tick.
  overlay.SetMessage(u"saved", CRect(50, 40, 250, 98), kMsgWarning);
  EXPECT_EQ(overlay.GetAlpha(), 255);
  EXPECT_EQ(overlay.GetLevel(), kMsgWarning);
  ASSERT_EQ(host.running.count(66), 1u);
  EXPECT_EQ(host.running[66], 3000u);
  EXPECT_TRUE(overlay.IsVisible());
  overlay.OnTimer(66);
  EXPECT_FALSE(host.running.count(66));
  ASSERT_EQ(host.running.count(88), 1u);
  EXPECT_EQ(host.running[88], 50u);
  overlay.OnTimer(88);
  EXPECT_EQ(overlay.GetAlpha(), 245);
  // A new progress below 5 stops the running fade; a timer id the overlay does not own returns
  // false.
  overlay.SetProgress(1, u"x", CRect(0, 0, 10, 10));
  EXPECT_FALSE(host.running.count(88)) << "a percent below 5 stops the fade";
  EXPECT_FALSE(overlay.OnTimer(42));

  Bitmap b(300, 120);
  overlay.SetMessage(u"saved", CRect(50, 40, 250, 98), kMsgInfo);
  // Drawn with full alpha, the box's top-left pixel takes the frame colour and an inner pixel the
  // fill.
  overlay.Draw(b.Context(), u"Liberation Sans");
  b.Flush();
  EXPECT_EQ(b.Pixel(50, 40), 0xFFE6E6E6u) << "the frame colour";
  EXPECT_EQ(b.Pixel(200, 90), 0xFFFEFEFEu) << "the inner fill";
}

}  // namespace
}  // namespace Velum
