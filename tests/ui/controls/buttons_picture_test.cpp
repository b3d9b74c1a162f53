// Pictures of the button family, the areas, static text and edit fields,
// compared with golden PNGs: every state frame of each button-like control
// (the strips its cache holds) and a dialog as it is presented.
// VELUM_UPDATE_GOLDEN=1 rewrites the golden files.
#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "buttons_support.h"
#include "ui/controls/c_area.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_help_button.h"
#include "ui/controls/c_icon_button.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_switch_button.h"
#include "ui/controls/c_text_area.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/c_timer_button.h"
#include "ui/controls/m_button.h"
#include "ui/controls/m_edit.h"
#include "ui/controls/m_text.h"
#include "ui/controls/menu_item.h"
#include "ui/host/headless/headless_input.h"
#include "ui/m_render.h"

namespace ButtonsTest {
namespace {

using namespace Velum;

// Fixture on the shipped skin with a helper that stacks the cached strips of several controls into
// one picture for golden comparison.
class ButtonPictures : public ButtonsTestBase {
 protected:
  // Lays every cached strip out below the one before, on the window's back
  // colour, 6 pixels apart.
  static cairo_surface_t* ContactSheet(const std::vector<MControl*>& controls) {
    // Width is the widest strip plus a 6-pixel margin each side; height starts with the top margin
    // and adds each strip plus a 6-pixel gap, so strips 100x30 and 80x60 give a 112x108 sheet.
    int width = 0, height = 6;
    for (MControl* c : controls) {
      width = std::max(width, c->MemBitmap().Width() + 12);
      height += c->MemBitmap().Height() + 6;
    }
    // The caller owns the returned surface and must destroy it, as both tests do after the
    // comparison.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    // The sheet is first filled opaque with the window's back colour so transparent parts of a
    // strip show that colour.
    MRender::SetSourceArgb(cr, MRender::ToArgb(RGB(9, 13, 19), 255));
    cairo_paint(cr);
    int y = 6;
    for (MControl* c : controls) {
      const Bitmap& strip = c->MemBitmap();
      c->MemBitmap().Flush();
      // Blending at x 6 keeps the left margin; y moves down by the strip height plus the gap so
      // strips never overlap.
      MRender::BitBlt(cr, 6, y, strip.Width(), strip.Height(), strip.Surface(), 0, 0, RasterOp::kBlend);
      y += strip.Height() + 6;
    }
    cairo_destroy(cr);
    // The sheet is flushed so its pixels can be read for the comparison.
    cairo_surface_flush(sheet);
    return sheet;
  }
};

// Builds one control of each button-like kind, paints the dialog and compares all their cached
// strips, top to bottom in creation order, with one golden picture.
TEST_F(ButtonPictures, EveryStateFrameOfEachKind) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(520, 420));
  std::vector<MControl*> strips;
  // Collects controls in the order they should appear on the sheet and hands each one back for
  // further setup.
  auto add = [&](MControl* c) {
    EXPECT_NE(c, nullptr);
    strips.push_back(c);
    return c;
  };

  auto* apply = d.Add<MButton>(u"MButton", 1, CRect(10, 10, 110, 40), u"Apply");
  ASSERT_EQ(apply->SetImage(u"btn_apply.png", 4), 1);
  add(apply);

  auto* image = d.Add<CImageButton>(u"CImageButton", 2, CRect(120, 10, 150, 40), u"Add");
  ASSERT_EQ(image->SetImage(u"imgbtn_add.png", 4), 1);
  add(image);

  auto* text = d.Add<CTextButton>(u"CTextButton", 3, CRect(160, 10, 250, 34), u"Details");
  text->SetAlignment(1);
  add(text);

  auto* timer = d.Add<CTimerButton>(u"CTimerButton", 4, CRect(260, 10, 380, 40), u"Resend");
  ASSERT_EQ(timer->SetImage(u"btn_apply.png", 4), 1);
  // A clock fixed at 3000 keeps the timer's picture the same on every run.
  timer->SetClock([] { return int64_t{3000}; });
  add(timer);

  auto* icon = d.Add<CIconButton>(u"CIconButton", 5, CRect(10, 50, 90, 110), u"Wave");
  // Fixture names are absolute paths into data/buttons, while bare names come from the shipped
  // skin.
  ASSERT_EQ(icon->SetImage(Fixture("icon_button.png"), 4), 1);
  ASSERT_EQ(icon->SetIconImage(Fixture("icon.png"), 4), 1);
  icon->SetTextRect(CRect(0, 40, 80, 60));
  add(icon);

  auto* check = d.Add<CCheckButton>(u"CCheckButton", 6, CRect(100, 50, 220, 72), u"Sound");
  ASSERT_EQ(check->SetImage(u"btn_checkbox.png", 8), 1);
  add(check);

  auto* radio = d.Add<CRadioButton>(u"CRadioButton", 7, CRect(230, 50, 350, 72), u"Wired");
  ASSERT_EQ(radio->SetImage(u"btn_radiobox.png", 8), 1);
  add(radio);

  auto* red = d.Add<CColorButton>(u"CColorButton", 8, CRect(10, 120, 40, 150));
  red->SetColor(0x0000FF);
  add(red);
  auto* blue = d.Add<CColorButton>(u"CColorButton", 9, CRect(50, 120, 80, 150));
  blue->SetColor(0xFF0000);
  blue->SetVisibleBorder(true);
  add(blue);

  auto* toggle = d.Add<CSwitchButton>(u"CSwitchButton", 10, CRect(90, 120, 140, 144));
  ASSERT_EQ(toggle->SetImage(Fixture("switch_on.png"), Fixture("switch_off.png"), 4), 1);
  add(toggle);
  auto* toggled = d.Add<CSwitchButton>(u"CSwitchButton", 11, CRect(150, 120, 200, 144));
  ASSERT_EQ(toggled->SetImage(Fixture("switch_on.png"), Fixture("switch_off.png"), 4), 1);
  // Checked, so the two switches show both states.
  toggled->SetCheck(1);
  add(toggled);

  auto* named = d.Add<MEdit>(u"MEdit", 12, CRect(10, 160, 170, 192), u"Profile 1");
  ASSERT_EQ(named->SetImage(u"img_edit.png", 4), 1);
  add(named);
  // Empty text with a tip, to picture the tip in place of text.
  auto* tip = d.Add<MEdit>(u"MEdit", 13, CRect(180, 160, 340, 192), u"");
  ASSERT_EQ(tip->SetImage(u"img_edit.png", 4), 1);
  tip->SetTipInfo(u"Macro name");
  add(tip);
  auto* secret = d.Add<MEdit>(u"MEdit", 14, CRect(350, 160, 510, 192), u"secret");
  ASSERT_EQ(secret->SetImage(u"img_edit.png", 4), 1);
  // Password mode with centred text, to picture the masked form.
  secret->EnablePassWord(1);
  secret->SetAlignment(1);
  add(secret);

  auto* open = d.Add<MenuItem>(u"MenuItem", 15, CRect(10, 200, 210, 235), u"Open");
  ASSERT_EQ(open->SetImage(Fixture("icon.png"), 4), 1);
  open->SetFrameWidth(4);
  add(open);
  auto* music = d.Add<MenuItem>(u"MenuItem", 16, CRect(10, 240, 210, 275), u"Music lighting");
  music->SetCheckable(1);
  music->SetCheck(1);
  add(music);
  auto* line = d.Add<MenuItem>(u"MenuItem", 17, CRect(10, 280, 210, 284), u"");
  line->SetSeparator(1);
  ASSERT_EQ(line->SetImage(Fixture("separator.png"), 1), 1);
  add(line);
  auto* help = d.Add<CHelpButton>(u"CHelpButton", 18, CRect(220, 200, 240, 220), u"?");
  ASSERT_EQ(help->SetImage(u"img_tip_bk.png", 1), 1);
  add(help);

  ASSERT_TRUE(d.ShowAndPaint());
  // The timer is started and focused only after the first paint, and the pump waits until it
  // reports an update so its strip shows the running state.
  timer->SetRun(1);
  timer->SetControlFocus(1);
  ASSERT_TRUE(Headless::PumpUntil([&] { return timer->GetUpdate() == 1; }, 1000));
  // ContactSheet reads each strip's size and surface, so every strip must be valid first.
  for (MControl* c : strips) ASSERT_TRUE(c->MemBitmap().IsValid());
  cairo_surface_t* sheet = ContactSheet(strips);
  ExpectGolden(sheet, "buttons_strips.png");
  cairo_surface_destroy(sheet);
  d.DestroyWindow();
}

// Checks areas, static text and an edit field in a painted dialog by sampled pixels and by one
// golden frame.
TEST_F(ButtonPictures, AreasTextAndFieldsInADialog) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(420, 260));
  // CreateArea returns a base pointer; the casts below rely on the class name given here.
  auto* fade = d.CreateArea(u"CArea", 1, CRect(10, 10, 210, 90), u"", 1, 1);
  auto* framed = d.CreateArea(u"CArea", 2, CRect(220, 10, 410, 90), u"", 1, 1);
  ASSERT_TRUE(fade && framed);
  static_cast<CArea*>(fade)->SetTransparent(0, 100, RGB(200, 40, 40));
  static_cast<CArea*>(framed)->SetTransparent(0, 0, RGB(40, 60, 90));
  static_cast<CArea*>(framed)->SetFrame(1, 0xFFE0E0E0);
  // The text area is made directly and its ownership moves into the paint manager.
  auto area = std::make_unique<CTextArea>(&d, 3, CRect(220, 100, 410, 130), u"Text area");
  area->SetTransparent(50, 50, RGB(60, 90, 60));
  area->SetTextColor(0xFFFFFFFF);
  d.GetPaintManager().AddControl(std::move(area), 0);

  auto* mark = d.Add<MText>(u"MText", 4, CRect(10, 100, 210, 124), u"Press Fn + F1 to record");
  static_cast<MText*>(mark)->SetMarkText(u"Fn", 0xFFED801B, 0);
  auto* shadow = d.Add<MText>(u"MText", 5, CRect(10, 130, 210, 154), u"Shadowed, centred");
  shadow->SetAlignment(1);
  shadow->EnableShadow(1);
  auto* back = d.Add<MText>(u"MText", 6, CRect(10, 160, 210, 184), u"On its own back colour");
  back->EnableTextBack(1, 0xFF008000);
  auto* wrapped = d.Add<MText>(u"MText", 7, CRect(220, 140, 410, 200),
                               u"A longer text wraps over several lines when multi-line is on.");
  wrapped->EnableMultiLine(1);
  wrapped->EnableVCenter(1);
  auto* pictured = d.Add<MText>(u"MText", 8, CRect(10, 190, 210, 214), u"With a picture");
  ASSERT_EQ(pictured->SetImage(u"icon/mode_usb.png", 1), 1);
  auto* field = d.Add<MEdit>(u"MEdit", 9, CRect(220, 210, 410, 242), u"Editing frame");
  ASSERT_EQ(field->SetImage(u"img_edit.png", 4), 1);
  ASSERT_EQ(field->SetIconImage(Fixture("icon.png"), 4), 1);

  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  // The fade runs from the colour at the top to the background at the bottom.
  uint32_t top = Pixel(hwnd, 100, 10), bottom = Pixel(hwnd, 100, 89);
  // Bits 16 to 23 of a pixel hold red, so the top row carries the 200 of RGB(200, 40, 40) and the
  // bottom row has faded close to the dark back colour.
  EXPECT_EQ((top >> 16) & 0xFF, 200u);
  EXPECT_LT((bottom >> 16) & 0xFF, 20u);
  // Point 220,10 is the framed area's top-left corner, where the frame colour 0xFFE0E0E0 lies; the
  // alpha byte is masked off.
  EXPECT_EQ(Pixel(hwnd, 220, 10) & 0xFFFFFF, 0xE0E0E0u) << "the frame";
  // RGB(40, 60, 90) in hex is 0x28, 0x3C, 0x5A, the fill colour inside the frame.
  EXPECT_EQ(Pixel(hwnd, 300, 50) & 0xFFFFFF, 0x283C5Au) << "the fill inside it";
  // Point 12,162 lies just inside the text at 10,160, so it shows the green back colour rather
  // than the dialog.
  EXPECT_EQ(Pixel(hwnd, 12, 162) & 0xFFFFFF, 0x008000u) << "the text back colour";
  // The copied frame is destroyed after the comparison.
  cairo_surface_t* frame = Headless::CopyFrame(hwnd);
  ExpectGolden(frame, "buttons_dialog.png");
  cairo_surface_destroy(frame);
  d.DestroyWindow();
}

}  // namespace
}  // namespace ButtonsTest
