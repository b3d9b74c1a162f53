// The keyboard view on the headless window system: clicks and their
// notifications, paint mode, bands, lighting frames and ticks, colour setters,
// geometry, tips and the repaint each setter asks for.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "keyview_support.h"
#include "ui/control_factory.h"
#include "ui/controls/c_keyboard_tips.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace KeyviewTest {
namespace {

using Velum::Headless::Button;
using Velum::KeyboardCtrl;
namespace Headless = Velum::Headless;

// The control id that each expected Note here carries as its first field.
constexpr unsigned kViewId = 72;
// The view's rect inside the panel; clicks outside it, such as (10, 10), reach nothing.
const CRect kViewRect(20, 20, 380, 120);
// Three keys in picture coordinates; with the default picture offset (6, 6)
// the first lies at client (26, 26)-(60, 60).
const uint32_t kEsc = 0x29, kF1 = 0x3A, kSpace = 0x2C;

class KeyboardView : public KeyviewTestBase {
 protected:
  // Beyond Esc, F1 covers client (66, 26)-(100, 60) and Space covers (106, 26)-(176, 60): their
  // picture rects plus the view's origin (20, 20) and the offset (6, 6).
  void SetUp() override {
    KeyviewTestBase::SetUp();
    ASSERT_TRUE(dialog.Make(400, 200));
    // AddInPanel puts the view in a panel that fills the dialog; the dynamic_cast gives null if
    // another class comes back.
    view = dynamic_cast<KeyboardCtrl*>(dialog.AddInPanel(u"KeyboardCtrl", kViewId, CRect(0, 0, 400, 200), kViewRect));
    ASSERT_NE(view, nullptr);
    view->AddKeyItem(u"Esc", u"Escape", kEsc, CRect(0, 0, 34, 34), u"");
    view->AddKeyItem(u"F1", u"F1 key", kF1, CRect(40, 0, 74, 34), u"");
    view->AddKeyItem(u"Space", u"Space bar", kSpace, CRect(80, 0, 150, 34), u"");
    ASSERT_TRUE(dialog.ShowAndPaint());
    hwnd = dialog.GetSafeHwnd();
  }
  // Each input helper pumps messages afterwards, so the view has handled the event before the test
  // reads any state.
  void Click(int x, int y, Button b = Button::Left) {
    ASSERT_TRUE(Headless::ClickAt(hwnd, x, y, b));
    Headless::PumpMessages();
  }
  void Move(int x, int y) {
    ASSERT_TRUE(Headless::MouseMoveTo(hwnd, x, y));
    Headless::PumpMessages();
  }
  void Down(Button b) {
    ASSERT_TRUE(Headless::MouseDown(b));
    Headless::PumpMessages();
  }
  void Up(Button b) {
    ASSERT_TRUE(Headless::MouseUp(b));
    Headless::PumpMessages();
  }
  Velum::PaintManager& Manager() { return dialog.GetPaintManager(); }
  // Paints now so that the view's cache is valid.
  void Render() { Manager().RenderFrame(Manager().GetClientRect()); }

  ViewDialog dialog;
  KeyboardCtrl* view = nullptr;
  HWND hwnd = nullptr;
};

// KeyFuncControl is made only at panel level; at window level the factory returns null.
TEST(KeyboardViewFactory, CreatedByClassNameAtBothLevelsPickerOnlyInPanels) {
  Velum::MObject owner;
  for (auto level : {Velum::ControlLevel::kWindow, Velum::ControlLevel::kPanel}) {
    auto view = Velum::ControlFactory::Create(level, &owner, u"KeyboardCtrl", 5, CRect(0, 0, 10, 10), u"", 1, 1);
    EXPECT_NE(dynamic_cast<KeyboardCtrl*>(view.get()), nullptr);
  }
  EXPECT_EQ(Velum::ControlFactory::Create(Velum::ControlLevel::kWindow, &owner, u"KeyFuncControl", 5, CRect(), u"",
                                          1, 1),
            nullptr);
  auto picker = Velum::ControlFactory::Create(Velum::ControlLevel::kPanel, &owner, u"KeyFuncControl", 5,
                                              CRect(0, 0, 903, 236), u"", 1, 1);
  EXPECT_NE(dynamic_cast<Velum::KeyFuncControl*>(picker.get()), nullptr);
}

TEST_F(KeyboardView, StartsWithTheDocumentedDefaults) {
  EXPECT_EQ(view->GetKeyboardCtrlMode(), KeyboardCtrl::kModeLabels);
  EXPECT_EQ(view->GetPictureOffset(), CPoint(6, 6));
  EXPECT_EQ(view->GetSelectItem(), -1);
  EXPECT_EQ(view->GetCustomColor(), 0x0000FFu);
  EXPECT_EQ(view->GetMusicBrightness(), 255);
  EXPECT_EQ(view->GetCurrentKeyValue(), 0);
  auto keys = view->GetKeyItems();
  ASSERT_EQ(keys.size(), 3u);
  // Each key keeps its insertion index: Space, added third, has index 2.
  EXPECT_EQ(keys[2]->index, 2);
  EXPECT_EQ(keys[2]->colour, 0x00E1FFu);
  EXPECT_EQ(keys[2]->label, u"Space bar");
  EXPECT_TRUE(keys[2]->tip_title.empty());
  // The view's timer runs from the start.
  EXPECT_TRUE(view->IsRunTimer());
}

TEST_F(KeyboardView, LeftClickReportsTheKeyOrNoneOnEmptySpace) {
  // (30, 30) lies on Esc. The Note carries the key's index in its third field and the key's value
  // in its last.
  Click(30, 30);
  ASSERT_EQ(dialog.notes.size(), 1u);
  EXPECT_EQ(dialog.notes[0], (Note{kViewId, Velum::kNotifyClick, 0, static_cast<intptr_t>(kEsc)}));
  EXPECT_EQ(view->GetCurrentKeyValue(), static_cast<int>(kEsc));
  Click(140, 40);  // Space, moved by the picture offset
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyClick, 2, static_cast<intptr_t>(kSpace)}));

  // (300, 100) lies inside the view but on no key: the index is 0xFFFFFFFF, the value is 0, and
  // the selection and the current key clear.
  Click(300, 100);
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyClick, 0xFFFFFFFFu, 0}));
  EXPECT_EQ(view->GetCurrentKeyValue(), 0);
  EXPECT_EQ(view->GetSelectItem(), -1);

  Click(10, 10);  // outside the view: nothing
  EXPECT_EQ(dialog.notes.size(), 3u);
}

TEST_F(KeyboardView, RightClickReportsTheKeyUnderTheMouseAndOnEmptySpaceClearsTheSelection) {
  // F1 is selected first, so that the right click moving the selection to Esc can be seen.
  Click(70, 30);
  ASSERT_EQ(view->GetSelectItem(), 1);
  Click(30, 30, Button::Right);
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyRightClick, 0, static_cast<intptr_t>(kEsc)}));
  EXPECT_EQ(view->GetSelectItem(), 0);
  Click(300, 100, Button::Right);
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyRightClick, 0xFFFFFFFFu, 0}));
  EXPECT_EQ(view->GetSelectItem(), -1);
  EXPECT_EQ(view->GetCurrentKeyValue(), 0);
}

// In paint mode each click toggles a key between 0 and the custom colour: F1 goes from 0x123456 to
// 0, then to 0x00FF00.
TEST_F(KeyboardView, PaintModeTogglesBetweenZeroAndTheCustomColour) {
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModePaint);
  view->SetKeyColor(kF1, 0x123456);
  view->SetCustomColor(0x00FF00);
  Click(70, 30);
  EXPECT_EQ(view->GetKeyColor(kF1), 0u);
  Click(70, 30);
  EXPECT_EQ(view->GetKeyColor(kF1), 0x00FF00u);
  EXPECT_EQ(view->GetKeyColor(kEsc), KeyboardCtrl::kDefaultKeyColour);  // others untouched
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyClick, 1, static_cast<intptr_t>(kF1)}));

  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeMusic);  // other modes never paint
  Click(70, 30);
  EXPECT_EQ(view->GetKeyColor(kF1), 0x00FF00u);
}

// Assign mode with frame select on; the band starts at (24, 24), outside every key.
TEST_F(KeyboardView, BandSelectionChecksTheKeysItMeetsAfterTwentyPixels) {
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeAssign);
  view->EnableFrameSelect(1);
  Move(24, 24);
  Down(Button::Left);
  Move(40, 40);  // within 20 pixels of the start: ignored
  EXPECT_FALSE(view->IsBandActive());
  EXPECT_EQ(view->GetCheckItemCount(), 0);
  // The band (24, 24)-(75, 50) overlaps Esc (26 to 60) and F1 (66 to 100) but not Space, which
  // starts at 106.
  Move(75, 50);  // meets Esc and F1
  EXPECT_TRUE(view->IsBandActive());
  auto keys = view->GetKeyItems();
  EXPECT_EQ(keys[0]->checked, 1);
  EXPECT_EQ(keys[1]->checked, 1);
  EXPECT_EQ(keys[2]->checked, 0);
  Up(Button::Left);
  EXPECT_FALSE(view->IsBandActive());
  EXPECT_EQ(view->GetCheckItemCount(), 2);  // the band's checks stay
  // Ending the band with the left button reports kNotifyClick.
  EXPECT_EQ(dialog.notes.back().code, Velum::kNotifyClick);
}

// The band from (30, 40) to (160, 44) crosses all three keys, yet because it is only 4 pixels high
// it clears every check, including the two set here.
TEST_F(KeyboardView, ABandUnderSixPixelsUnchecksEveryKey) {
  view->EnableFrameSelect(1);
  view->SetKeyCheck(kEsc, 1);
  view->SetKeyCheck(kSpace, 1);
  ASSERT_EQ(view->GetCheckItemCount(), 2);
  Move(30, 40);
  Down(Button::Left);
  Move(160, 44);  // 130 wide, 4 high
  EXPECT_TRUE(view->IsBandActive());
  EXPECT_EQ(view->GetCheckItemCount(), 0);
  Up(Button::Left);
}

// A right-button band from (24, 24) to (100, 50) checks Esc and F1 and ends with kNotifyBandSelect
// instead of a click.
TEST_F(KeyboardView, RightButtonBandEndsWithCode24AndAJitteredRightClickStaysAClick) {
  view->EnableFrameSelect(1);
  Move(24, 24);
  Down(Button::Right);
  Move(100, 50);
  EXPECT_TRUE(view->IsBandActive());
  Up(Button::Right);
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyBandSelect, 0, 0}));
  EXPECT_EQ(view->GetCheckItemCount(), 2);

  // A left press far away earlier must not make the next right press's first
  // small move look like a band.
  Click(300, 100);
  Move(30, 30);
  Down(Button::Right);
  // A move of (2, 1) from the right press is well under 20 pixels, so no band begins.
  Move(32, 31);
  Up(Button::Right);
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyRightClick, 0, static_cast<intptr_t>(kEsc)}));
  EXPECT_EQ(view->GetCheckItemCount(), 2);
}

// Frame select is off by default, so even a long drag makes no band and checks nothing.
TEST_F(KeyboardView, WithoutFrameSelectADragIsNoBand) {
  Move(24, 24);
  Down(Button::Left);
  Move(140, 50);
  EXPECT_FALSE(view->IsBandActive());
  Up(Button::Left);
  EXPECT_EQ(view->GetCheckItemCount(), 0);
}

// The frame count is bytes divided by keys, with any partial frame dropped: 30 bytes over 15 keys
// give 2, 29 give 1, and 0 or a negative length give none.
TEST_F(KeyboardView, LightingDataGivesFramesOfOneBytePerKey) {
  view->ClearItem();
  for (int i = 0; i < 15; ++i) view->AddKeyItem(u"k", u"k", 100 + i, CRect(i * 20, 0, i * 20 + 18, 18), u"");
  std::vector<uint8_t> data(30, 7);
  view->SetLightModeData(data.data(), 30);
  EXPECT_EQ(view->GetFrameCount(), 2);
  EXPECT_EQ(view->GetCurrentFrame(), 0);
  view->SetLightModeData(data.data(), 29);
  EXPECT_EQ(view->GetFrameCount(), 1);
  view->SetLightModeData(data.data(), 0);
  EXPECT_EQ(view->GetFrameCount(), 0);
  view->SetLightModeData(data.data(), -4);
  EXPECT_EQ(view->GetFrameCount(), 0);
  view->ClearItem();  // no keys: no frame layout, and no division by zero
  view->SetLightModeData(data.data(), 30);
  EXPECT_EQ(view->GetFrameCount(), 0);
}

// Speeds 0 to 4 give 5 down to 1 ticks per frame; other speeds, such as 7 or -1, give 1.
TEST_F(KeyboardView, LightSpeedSetsTicksPerFrameAndTicksAdvanceFramesInModeLighting) {
  const struct {
    int speed;
    int ticks;
  } kCases[] = {{0, 5}, {1, 4}, {2, 3}, {3, 2}, {4, 1}, {7, 1}, {-1, 1}};
  for (const auto& c : kCases) {
    view->SetLightSpeed(c.speed);
    EXPECT_EQ(view->GetTicksPerFrame(), c.ticks) << "speed " << c.speed;
  }
  std::vector<uint8_t> data(3 * 4, 0);  // three keys, four frames
  view->SetLightModeData(data.data(), static_cast<int>(data.size()));
  // At speed 7 each tick moves one frame, so the four frames wrap from 3 back to 0.
  view->SetLightSpeed(7);
  view->OnControlTimer();
  EXPECT_EQ(view->GetCurrentFrame(), 0);  // not in mode 102
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLighting);
  for (int expected : {1, 2, 3, 0, 1}) {
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentFrame(), expected);
  }
  view->SetLightSpeed(2);  // three ticks a frame
  // After the reload, the sequence 0, 0, 1, 1, 1, 2 shows one step for every three ticks.
  view->SetLightModeData(data.data(), static_cast<int>(data.size()));
  for (int expected : {0, 0, 1, 1, 1, 2}) {
    view->OnControlTimer();
    EXPECT_EQ(view->GetCurrentFrame(), expected);
  }
}

// Six bytes over three keys give two frames. At one tick per frame, the 10 ms timer should flip
// the preview to frame 1 and back to 0.
TEST_F(KeyboardView, TheWindowsMultimediaTickAnimatesTheLightingPreview) {
  std::vector<uint8_t> data = {255, 255, 255, 0, 0, 0};
  view->SetLightModeData(data.data(), 6);
  view->SetLightSpeed(7);
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLighting);
  ASSERT_NE(dialog.SetMTimer(10), 0u);
  EXPECT_TRUE(Headless::PumpUntil([&] { return view->GetCurrentFrame() == 1; }, 2000));
  EXPECT_TRUE(Headless::PumpUntil([&] { return view->GetCurrentFrame() == 0; }, 2000));
  // Stops the multimedia timer before the fixture tears the dialog down.
  Manager().KillMTimer();
}

TEST_F(KeyboardView, ColourSettersReachTheRightKeys) {
  // An unknown key value reads as colour 0, and setting it does nothing.
  EXPECT_EQ(view->GetKeyColor(0x99), 0u);  // no such key
  view->SetKeyColor(0x99, 0x112233);       // changes nothing
  view->SetKeyColor(kF1, 0x112233);
  EXPECT_EQ(view->GetKeyColor(kF1), 0x112233u);

  view->ResetAllItemsColor(0x000010);
  for (uint32_t k : {kEsc, kF1, kSpace}) EXPECT_EQ(view->GetKeyColor(k), 0x000010u);

  // SetAllSelectColor colours the selected key and the checked keys alike and leaves Esc alone.
  Click(70, 30);  // F1 selected
  view->SetKeyCheck(kSpace, 1);
  view->SetAllSelectColor(0xABCDEF);
  EXPECT_EQ(view->GetKeyColor(kEsc), 0x000010u);
  EXPECT_EQ(view->GetKeyColor(kF1), 0xABCDEFu);
  EXPECT_EQ(view->GetKeyColor(kSpace), 0xABCDEFu);

  // With 1 as the first argument Esc shows 0xFFFFFF; with 0 it shows the colour passed in.
  view->SetLightModeColor(1, 0x0000FF);
  EXPECT_EQ(view->GetKeyColor(kEsc), 0xFFFFFFu);
  view->SetLightModeColor(0, 0x0000FF);
  EXPECT_EQ(view->GetKeyColor(kEsc), 0x0000FFu);

  view->SetMusicBrightness(255);  // unchanged: keys keep their colours
  EXPECT_EQ(view->GetKeyColor(kEsc), 0x0000FFu);
  view->SetMusicBrightness(128);
  EXPECT_EQ(view->GetMusicBrightness(), 128);
  EXPECT_EQ(view->GetKeyColor(kEsc), 0xFFFF00u);
}

// Esc2 shares Esc's value. Every setter that looks up by value touches only the first such key,
// Esc at index 0, and Esc2 at index 3 keeps its own state.
TEST_F(KeyboardView, ChecksDescriptionsAndTipsFindTheFirstKeyWithTheValue) {
  view->AddKeyItem(u"Esc2", u"Second", kEsc, CRect(0, 40, 34, 74), u"");
  view->SetKeyCheck(kEsc, 1);
  view->SetKeyDesc(kEsc, u"Menu");
  view->SetTipKey(kEsc, u"Macro", u"Copy");
  auto keys = view->GetKeyItems();
  EXPECT_EQ(keys[0]->checked, 1);
  EXPECT_EQ(keys[3]->checked, 0);
  // SetKeyDesc replaces both the name and the label.
  EXPECT_EQ(keys[0]->name, u"Menu");
  EXPECT_EQ(keys[0]->label, u"Menu");
  EXPECT_EQ(keys[3]->name, u"Esc2");
  EXPECT_EQ(keys[0]->tip_title, u"Macro");
  view->ResetTipKey();
  EXPECT_TRUE(keys[0]->tip_title.empty());
  EXPECT_TRUE(keys[0]->tip_text.empty());

  // ResetAllItemCheck(1) checks all four keys; with no argument it clears them.
  view->ResetAllItemCheck(1);
  EXPECT_EQ(view->GetCheckItemCount(), 4);
  view->ResetAllItemCheck();
  EXPECT_EQ(view->GetCheckItemCount(), 0);
}

TEST_F(KeyboardView, WidthAndHeightCentreThePictureOnceTheRectangleIsKnown) {
  view->SetWidthAndHeight(300, 80);  // 360 wide: (360 - 300) / 2
  EXPECT_EQ(view->GetPictureOffset(), CPoint(30, 0));
  // Widening to 501 recentres the picture: (501 - 300) / 2 gives 100 in integer division.
  view->SetRect(CRect(0, 0, 501, 100));
  EXPECT_EQ(view->GetPictureOffset(), CPoint(100, 0));
  // GetRealRect shifts a picture rect by the offset (100, 0).
  EXPECT_EQ(view->GetRealRect(CRect(1, 2, 3, 4)), CRect(101, 2, 103, 4));
  Click(105, 10);  // Esc at the new offset
  EXPECT_EQ(dialog.notes.back(), (Note{kViewId, Velum::kNotifyClick, 0, static_cast<intptr_t>(kEsc)}));

  // An empty rectangle leaves SetWidthAndHeight no width to centre in.
  KeyboardCtrl unplaced(nullptr, 9, CRect(), 1);
  unplaced.SetWidthAndHeight(300, 80);  // empty rectangle: the offset stays
  EXPECT_EQ(unplaced.GetPictureOffset(), CPoint(6, 6));
}

TEST_F(KeyboardView, TipShowsTheLabelAndTheKeysTipOrTheViewsTitle) {
  view->SetTitle(u"Click to assign");
  Move(30, 30);
  Move(31, 31);
  EXPECT_EQ(view->GetTipWindow(), nullptr);  // tips are off by default

  // Tips need EnableKBTips; the first move onto a key only notes it, and the next move shows the
  // tip.
  view->EnableKBTips(true);
  view->SetTipKey(kF1, u"Macro", u"Copy text");
  Move(70, 30);
  Move(71, 31);  // the second move on the key shows its tip
  Velum::CKeyboardTips* tip = view->GetTipWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->IsTipShown());
  EXPECT_EQ(Velum::GetWindowText(tip->GetSafeHwnd()), u"KeyboardTip Window");
  EXPECT_EQ(tip->GetHeading(), u"F1 key");
  EXPECT_EQ(tip->GetLine1(), u"Macro");
  EXPECT_EQ(tip->GetLine2(), u"Copy text");
  // Anchor: the centre of the key's top edge on the screen; the tip sits on it.
  EXPECT_EQ(tip->GetAnchor(), CPoint(ViewDialog::kScreenX + 26 + 40 + 17, ViewDialog::kScreenY + 26));
  // The 190 by 100 window is centred on the anchor's x, 183, and ends at the anchor's y, 126, so
  // it sits above the key.
  EXPECT_EQ(tip->GetWindowRect(), CRect(183 - 95, 126 - 100, 183 + 95, 126));

  Move(30, 30);
  EXPECT_FALSE(tip->IsTipShown());  // a new key: hidden until the next move
  Move(31, 31);
  EXPECT_TRUE(tip->IsTipShown());
  EXPECT_EQ(tip->GetHeading(), u"Escape");
  EXPECT_EQ(tip->GetLine1(), u"Click to assign");
  EXPECT_EQ(tip->GetLine2(), u"Escape");

  Move(390, 190);  // outside the view
  EXPECT_FALSE(tip->IsTipShown());
}

// Which setters drop the view's cached picture (a redraw request with
// refresh 1) and which leave repainting to the caller.
TEST_F(KeyboardView, EachSetterAsksForTheRepaintItsRuleSays) {
  std::vector<uint8_t> data(6, 1);
  const struct {
    const char* name;
    std::function<void()> call;
    bool repaints;
  } kCases[] = {
      {"SetKeyColor", [&] { view->SetKeyColor(kEsc, 1); }, false},
      {"SetKeyCheck", [&] { view->SetKeyCheck(kEsc, 1); }, false},
      {"SetKeyDesc", [&] { view->SetKeyDesc(kEsc, u"X"); }, false},
      {"SetTipKey", [&] { view->SetTipKey(kEsc, u"a", u"b"); }, false},
      {"SetSelectItem", [&] { view->SetSelectItem(1); }, false},
      {"SetCustomColor", [&] { view->SetCustomColor(5); }, false},
      {"SetLightSpeed", [&] { view->SetLightSpeed(2); }, false},
      {"AddKeyItem", [&] { view->AddKeyItem(u"n", u"n", 0x50, CRect(0, 40, 10, 50), u""); }, false},
      {"ResetAllItemsColor", [&] { view->ResetAllItemsColor(3); }, true},
      {"SetAllSelectColor", [&] { view->SetAllSelectColor(3); }, true},
      {"ResetAllItemCheck", [&] { view->ResetAllItemCheck(); }, true},
      {"SetKeyboardCtrlMode", [&] { view->SetKeyboardCtrlMode(104); }, true},
      {"SetLightModeColor", [&] { view->SetLightModeColor(1, 0); }, true},
      {"SetLightModeData", [&] { view->SetLightModeData(data.data(), 6); }, true},
      {"SetMusicBrightness", [&] { view->SetMusicBrightness(9); }, true},
      {"SetWidthAndHeight", [&] { view->SetWidthAndHeight(200, 50); }, true},
      {"ClearItem", [&] { view->ClearItem(); }, false},
  };
  for (const auto& c : kCases) {
    // Renders first, so each case starts from a valid cache (update 1); a setter that drops the
    // cache leaves 0.
    Render();
    ASSERT_EQ(view->GetUpdate(), 1) << c.name;
    c.call();
    EXPECT_EQ(view->GetUpdate() == 0, c.repaints) << c.name;
  }
}

TEST_F(KeyboardView, OnceTickedHoverChangesArePaintedByTheNextTick) {
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeAssign);
  Render();
  Move(30, 30);
  EXPECT_EQ(view->GetHoverItem(), 0);
  EXPECT_EQ(view->GetUpdate(), 0);  // not ticked yet: repainted at once

  // After the first tick, hover changes only mark the view. The next OnControlTimer returns 1 and
  // drops the cache so that the change gets painted.
  view->OnControlTimer();
  Render();
  Move(70, 30);
  EXPECT_EQ(view->GetHoverItem(), 1);
  EXPECT_EQ(view->GetUpdate(), 1);  // waits for the tick
  EXPECT_EQ(view->OnControlTimer(), 1);
  EXPECT_EQ(view->GetUpdate(), 0);
  Render();
  EXPECT_EQ(view->OnControlTimer(), 0);  // nothing more to paint
  EXPECT_EQ(view->GetUpdate(), 1);
}

// A disabled view sends no note for either button and keeps the selection at -1.
TEST_F(KeyboardView, DisabledViewIgnoresTheMouse) {
  view->SetEnabled(0);
  Click(30, 30);
  Click(30, 30, Button::Right);
  EXPECT_TRUE(dialog.notes.empty());
  EXPECT_EQ(view->GetSelectItem(), -1);
}

}  // namespace
}  // namespace KeyviewTest
