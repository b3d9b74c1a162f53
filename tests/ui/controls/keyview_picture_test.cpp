// Pictures of the keyboard view in each mode, filled with the shipped T880
// layout, and of the key function picker, against golden PNGs
// (VELUM_UPDATE_GOLDEN=1 rewrites them; look at each before committing).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "keyview_support.h"
#include "ui/host/headless/headless_input.h"

namespace KeyviewTest {
namespace {

using Velum::KeyboardCtrl;
namespace Headless = Velum::Headless;

// A COLORREF of a hue (0..360) at full saturation and value.
uint32_t Hue(double h) {
  // Hue to RGB at full saturation and value: x is the component that ramps within each 60-degree
  // sector; for h = 90, fmod(1.5, 2) = 1.5 gives x = 0.5, so red 128, green 255, blue 0.
  double x = 1 - std::fabs(std::fmod(h / 60.0, 2) - 1);
  double r = 0, g = 0, b = 0;
  if (h < 60) r = 1, g = x;
  else if (h < 120) r = x, g = 1;
  else if (h < 180) g = 1, b = x;
  else if (h < 240) g = x, b = 1;
  else if (h < 300) r = x, b = 1;
  else r = 1, b = x;
  auto byte = [](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
  // COLORREF order puts red in the low byte and blue in bits 16 to 23, so h = 90 gives 0x00FF80.
  return byte(r) | byte(g) << 8 | byte(b) << 16;
}

class ViewPicture : public KeyviewTestBase {
 protected:
  void SetUp() override {
    KeyviewTestBase::SetUp();
    layout = ReadLayout("T880");
    // Asserting 104 keys makes a changed layout file fail here rather than in a golden comparison.
    ASSERT_EQ(layout.keys.size(), 104u);
    ASSERT_TRUE(dialog.Make(1020, 420));
    // An empty control rectangle is passed because FillView sets the view's rectangle from the
    // layout, which the next test expects at (60, 60, 960, 360).
    view = dynamic_cast<KeyboardCtrl*>(dialog.AddInPanel(u"KeyboardCtrl", 72, CRect(0, 0, 1020, 420), CRect()));
    ASSERT_NE(view, nullptr);
    FillView(*view, layout);
    ASSERT_TRUE(dialog.ShowAndPaint());
    hwnd = dialog.GetSafeHwnd();
  }
  void Show(int mode) {
    view->SetKeyboardCtrlMode(mode);
    // Waits for the repaint after the mode change so the golden sees the new mode.
    ASSERT_TRUE(dialog.WaitForPaint());
  }

  Layout layout;
  ViewDialog dialog;
  KeyboardCtrl* view = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(ViewPicture, LayoutPlacesThePictureAtTheTopCentre) {
  EXPECT_EQ(view->GetRect(), CRect(60, 60, 960, 360));
  EXPECT_EQ(view->GetPictureOffset(), CPoint(0, 0));
  EXPECT_EQ(view->GetPictureSize(), Velum::CSize(900, 300));
}

TEST_F(ViewPicture, Mode100LabelledKeys) {
  Show(KeyboardCtrl::kModeLabels);
  ExpectGolden(hwnd, "view_100_labels.png");
}

TEST_F(ViewPicture, Mode101MarksAndTheBand) {
  view->SetKeyCheck(0x29, 1);  // Esc
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    // SetSelectItem takes an index, which matches the layout's file order because FillView adds
    // keys in that order.
    if (layout.keys[i].code == 0x28) view->SetSelectItem(static_cast<int>(i));  // Enter
  }
  view->EnableFrameSelect(1);
  ASSERT_TRUE(Headless::MouseMoveTo(hwnd, 75, 140));
  ASSERT_TRUE(Headless::MouseDown(Headless::Button::Left));
  ASSERT_TRUE(Headless::MouseMoveTo(hwnd, 300, 230));
  // The drag stops without a release, so the band is still drawn when the golden is taken; the
  // button is released afterwards so it is not left down.
  Headless::PumpMessages();
  ASSERT_TRUE(view->IsBandActive());
  Show(KeyboardCtrl::kModeAssign);
  ExpectGolden(hwnd, "view_101_marks.png");
  ASSERT_TRUE(Headless::MouseUp(Headless::Button::Left));
  Headless::PumpMessages();
}

TEST_F(ViewPicture, Mode102LightingFrameBrightness) {
  std::vector<uint8_t> frames(layout.keys.size() * 2);
  for (size_t i = 0; i < layout.keys.size(); ++i) {
    // The first block ramps across keys: key 0 gets 0, key 51 gets 51*255/103 = 126, key 103 gets
    // 255; the second block is 255 for every key.
    frames[i] = static_cast<uint8_t>(i * 255 / (layout.keys.size() - 1));
    frames[layout.keys.size() + i] = 255;
  }
  view->SetLightModeData(frames.data(), static_cast<int>(frames.size()));
  Show(KeyboardCtrl::kModeLighting);
  ExpectGolden(hwnd, "view_102_lighting.png");
}

TEST_F(ViewPicture, Mode103PaintedKeys) {
  // Hue follows the key centre across the 900-pixel picture, so a centre at 450 gives 179.5
  // degrees; Space is set afterwards, so black wins.
  for (const LayoutKey& key : layout.keys) view->SetKeyColor(key.code, Hue(key.rect.CenterPoint().x * 359.0 / 900));
  view->SetKeyColor(0x2C, 0);  // Space painted black
  Show(KeyboardCtrl::kModePaint);
  ExpectGolden(hwnd, "view_103_paint.png");
}

TEST_F(ViewPicture, Mode104MusicColours) {
  view->SetMusicBrightness(100);
  Show(KeyboardCtrl::kModeMusic);
  ExpectGolden(hwnd, "view_104_music.png");
}

// Small views of three keys: icons and names in mode 100, and in mode 101 the
// marks of a checked, a selected and a hovered key.
class SmallView : public KeyviewTestBase {
 protected:
  void SetUp() override {
    KeyviewTestBase::SetUp();
    ASSERT_TRUE(dialog.Make(240, 90));
    view = dynamic_cast<KeyboardCtrl*>(
        dialog.AddInPanel(u"KeyboardCtrl", 72, CRect(0, 0, 240, 90), CRect(10, 10, 230, 80)));
    ASSERT_NE(view, nullptr);
    // Keys are 64 by 58 with 8-pixel gaps; Home has no name and Caps no icon.
    view->AddKeyItem(u"Mail", u"Mail", 1, CRect(0, 0, 64, 58), u"icon//icon_email.png");
    view->AddKeyItem(u"", u"Home", 2, CRect(72, 0, 136, 58), u"icon//icon_home.png");
    view->AddKeyItem(u"Caps", u"Caps Lock", 3, CRect(144, 0, 208, 58), u"");
    ASSERT_TRUE(dialog.ShowAndPaint());
    hwnd = dialog.GetSafeHwnd();
  }
  ViewDialog dialog;
  KeyboardCtrl* view = nullptr;
  HWND hwnd = nullptr;
};

TEST_F(SmallView, Mode100NamesAndIcons) {
  auto keys = view->GetKeyItems();
  // The email icon loads at 20 by 20, while Caps's empty icon path leaves its icon null.
  EXPECT_EQ(keys[0]->icon_width, 20);
  EXPECT_EQ(keys[0]->icon_height, 20);
  EXPECT_EQ(keys[2]->icon, nullptr);
  view->UpdateControl(1, 0);
  ASSERT_TRUE(dialog.WaitForPaint());
  ExpectGolden(hwnd, "view_100_icons.png");
}

TEST_F(SmallView, Mode101CheckedSelectedAndHoveredKeys) {
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeAssign);
  view->SetKeyCheck(1, 1);
  // The view starts at client 10, so x 100 is 90 inside it, within Home's 72 to 136, and x 180 is
  // 170, within Caps's 144 to 208.
  ASSERT_TRUE(Headless::ClickAt(hwnd, 100, 40));  // selects Home
  ASSERT_TRUE(Headless::MouseMoveTo(hwnd, 180, 40));  // hovers Caps
  Headless::PumpMessages();
  ASSERT_EQ(view->GetSelectItem(), 1);
  ASSERT_EQ(view->GetHoverItem(), 2);
  ASSERT_TRUE(dialog.WaitForPaint());
  ExpectGolden(hwnd, "view_101_marks_small.png");
}

TEST_F(KeyviewTestBase, PickerWithCheckedAndHoveredCells) {
  ViewDialog dialog;
  ASSERT_TRUE(dialog.Make(930, 260));
  auto* picker = dynamic_cast<Velum::KeyFuncControl*>(
      dialog.AddInPanel(u"KeyFuncControl", 40, CRect(0, 0, 930, 260), CRect(10, 10, 913, 246)));
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->SetImage(u"img_keyfunc.png", 4), 1);
  // Checked before the first paint; client (275, 55) is picker-relative (265, 45), in the F5 row
  // whose top is 38.
  picker->SetItemCheckByItemData(44, 0, 0);  // Space
  ASSERT_TRUE(dialog.ShowAndPaint());
  ASSERT_TRUE(Headless::MouseMoveTo(dialog.GetSafeHwnd(), 10 + 265, 10 + 45));  // F5
  ASSERT_TRUE(dialog.WaitForPaint());
  ExpectGolden(dialog.GetSafeHwnd(), "picker.png");
}

}  // namespace
}  // namespace KeyviewTest
