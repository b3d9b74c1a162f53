// The button family on the headless window system: creation by name, the
// push-button states and codes, check boxes, radio and colour groups, the
// timer button's ten seconds, the switch, icon buttons with their tips, the
// balloons and the menu items.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "buttons_support.h"
#include "ui/control_factory.h"
#include "ui/controls/c_check_button.h"
#include "ui/controls/c_color_button.h"
#include "ui/controls/c_help_button.h"
#include "ui/controls/c_icon_button.h"
#include "ui/controls/c_image_button.h"
#include "ui/controls/c_keyboard_tips.h"
#include "ui/controls/c_radio_button.h"
#include "ui/controls/c_switch_button.h"
#include "ui/controls/c_text_button.h"
#include "ui/controls/c_timer_button.h"
#include "ui/controls/m_air_bladder.h"
#include "ui/controls/m_button.h"
#include "ui/controls/menu_item.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/menu_wnd.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace ButtonsTest {
namespace {

using namespace Velum;
using Codes = std::vector<unsigned>;

// Fixture for the TEST_F cases here; it adds nothing to ButtonsTestBase, so each of them gets that
// base's setup and teardown.
class Buttons : public ButtonsTestBase {};

// A plain container: its children are a group's siblings.
class Box : public MControl {
 public:
  // Passes parent, id and rect straight to MControl; the children added through Put become the
  // siblings that a group reset walks.
  Box(MObject* parent, unsigned id, CRect rect) : MControl(parent, id, rect) {}
  // Draws nothing, so only the children show in the rendered pixels.
  void DrawControl(cairo_t*, const CRect&) override {}
  // A container passes reports and redraw requests on, as panels do.
  int OnBaseMessage(unsigned id, unsigned code, unsigned w, intptr_t l) override {
    // Without this hop, reports from controls inside the box would stop here and the dialog's
    // Codes and Of lists would stay empty. parent_ is used without a check, so a Box needs a
    // parent; each Box here is built on the dialog.
    return parent_->OnBaseMessage(id, code, w, l);
  }
  // Forwards redraw requests upward so that children inside the box are repainted by the dialog's
  // paint manager.
  int OnControlUpdate(CRect rect, int refresh, MControl* control) override {
    return parent_->OnControlUpdate(rect, refresh, control);
  }
  // Builds T with this box as its parent, passes ownership to AddControl and returns the raw
  // pointer. The pointer is not owned, so tests stop using it once the window is destroyed.
  template <class T, class... Args>
  T* Put(Args&&... args) {
    auto control = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = control.get();
    AddControl(std::move(control));
    return raw;
  }
};

// Client-coordinate centre of a control's rectangle; for example, CRect(10, 10, 110, 30) gives
// (60, 20).
CPoint Centre(MControl* c) { return c->GetRect().CenterPoint(); }
// These helpers treat a control's rect as dialog client coordinates. That also holds for children
// of a Box, because every Box here sits at (0, 0).
void ClickOn(ButtonsDialog& d, MControl* c) { ClickAt(d, Centre(c).x, Centre(c).y); }
void MoveOnto(ButtonsDialog& d, MControl* c) { MoveTo(d, Centre(c).x, Centre(c).y); }

// ---------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------

TEST_F(Buttons, EveryClassIsMadeByItsNameAtBothLevelsWithItsGroupClassName) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(200, 100));
  // Each factory name is paired with the class name its instance reports. Most report FSControl,
  // while the radio, colour, icon and menu item classes report their own.
  const struct {
    const char16_t* name;
    const char16_t* class_name;
  } kCases[] = {
      {u"CArea", u"FSControl"},          {u"MText", u"FSControl"},         {u"MButton", u"FSControl"},
      {u"CImageButton", u"FSControl"},   {u"CTextButton", u"FSControl"},   {u"CCheckButton", u"FSControl"},
      {u"CRadioButton", u"RadioButton"}, {u"CColorButton", u"ColorButton"}, {u"CSwitchButton", u"FSControl"},
      {u"CIconButton", u"IconButton"},   {u"CTimerButton", u"FSControl"},  {u"CHelpButton", u"FSControl"},
      {u"MEdit", u"FSControl"},          {u"MenuItem", u"MenuItem"},
  };
  for (const auto& c : kCases) {
    for (ControlLevel level : {ControlLevel::kWindow, ControlLevel::kPanel}) {
      // The id 7 and the rect are the same for every case; each name must build at both the window
      // and the panel level and keep its id.
      std::unique_ptr<MControl> made = ControlFactory::Create(level, &d, c.name, 7, CRect(0, 0, 40, 20), u"t", 1, 1);
      ASSERT_NE(made, nullptr) << "no " << Utf16ToUtf8(c.name);
      EXPECT_EQ(std::u16string(made->GetClassNameW()), c.class_name);
      EXPECT_EQ(made->GetControlID(), 7u);
    }
  }
  // A control added through the dialog is expected to be visible straight after Add.
  auto* hidden = d.Add<MButton>(u"MButton", 3, CRect(0, 0, 10, 10));
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->IsVisible());
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Push buttons
// ---------------------------------------------------------------------------

struct PushCase {
  // The factory class name, used for creation and, through the name generator below, as the
  // test-name suffix.
  const char16_t* name;
  bool hand;  // the hand cursor inside
};

// Parameterised over PushCase, so one state-and-code sequence runs against each push-button class.
class PushButtons : public Buttons, public ::testing::WithParamInterface<PushCase> {};

// The states seen in this test are 0 normal, 1 hover, 2 pressed and 3 disabled.
TEST_P(PushButtons, StatesAndCodesFollowThePointerAndTheButton) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 120));
  auto* b = d.Add<MButton>(GetParam().name, 1, CRect(10, 10, 110, 40), u"Go");
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(d.ShowAndPaint());

  // (200, 80) lies outside the button's rect (10, 10)-(110, 40), so the button starts in state 0.
  MoveTo(d, 200, 80);
  EXPECT_EQ(b->GetState(), 0);
  // (50, 25) lies inside the button, which gives the hover state 1.
  MoveTo(d, 50, 25);
  EXPECT_EQ(b->GetState(), 1);
  if (GetParam().hand) {
    EXPECT_EQ(Headless::CurrentCursor(), IDC_HAND);
  }
  // The press alone reports kNotifyPress before any release happens.
  Press(d, 50, 25);
  EXPECT_EQ(b->GetState(), 2);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyPress}));
  // A release inside, after a press inside, adds kNotifyClick and goes back to hover.
  Release(d, 50, 25);
  EXPECT_EQ(b->GetState(), 1);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyPress, kNotifyClick}));

  // Pressed, dragged out and released outside: no click.
  Press(d, 50, 25);
  MoveTo(d, 200, 80);
  EXPECT_EQ(b->GetState(), 2) << "the pressed state holds while the button is down";
  // Releasing outside drops the button to state 0 and adds no click, so the list only gains the
  // second press.
  Release(d, 200, 80);
  EXPECT_EQ(b->GetState(), 0);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyPress, kNotifyClick, kNotifyPress}));
  // Entering and then leaving again gives the cursor check a fresh exit from the button.
  MoveOnto(d, b);
  MoveTo(d, 201, 81);
  if (GetParam().hand) {
    EXPECT_EQ(Headless::CurrentCursor(), IDC_ARROW);
  }

  // Disabling shows state 3 at once. Later clicks add no codes, so the count stays at the three
  // recorded above.
  b->SetEnabled(0);
  EXPECT_EQ(b->GetState(), 3);
  ClickAt(d, 50, 25);
  EXPECT_EQ(b->GetState(), 3);
  EXPECT_EQ(d.Codes(1).size(), 3u) << "a disabled button reports nothing";
  // Re-enabling gives state 0, even though the last click landed inside the button.
  b->SetEnabled(1);
  EXPECT_EQ(b->GetState(), 0);
  d.DestroyWindow();
}

// CTextButton and CTimerButton are checked without the hand cursor. The lambda turns each UTF-16
// class name into the gtest name suffix.
INSTANTIATE_TEST_SUITE_P(Classes, PushButtons,
                         ::testing::Values(PushCase{u"MButton", true}, PushCase{u"CImageButton", true},
                                           PushCase{u"CTextButton", false}, PushCase{u"CTimerButton", false}),
                         [](const auto& info) { return Utf16ToUtf8(info.param.name); });

// A button that counts the frames it draws into its cache.
class CountingButton : public MButton {
 public:
  using MButton::MButton;
  // Goes up by one for each frame drawn into the cache.
  int drawn = 0;

 protected:
  // Counts first, then lets MButton draw the frame as usual, so the cached strip stays correct.
  void DrawFrame(cairo_t* cr, int frame, const CRect& box) override {
    ++drawn;
    MButton::DrawFrame(cr, frame, box);
  }
};

TEST_F(Buttons, HoverAndPressPickAFrameWhileTitleChangesRebuildTheStrip) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(200, 80));
  // Added through the paint manager so that the CountingButton subclass is the control that gets
  // painted. The static_cast relies on AddControl returning the control just added.
  auto* b = static_cast<CountingButton*>(
      d.GetPaintManager().AddControl(std::make_unique<CountingButton>(&d, 1, CRect(10, 10, 110, 40), u"Go")));
  // SetImage with four frames returns 1 on success; the strip then holds four frames to choose
  // from.
  ASSERT_EQ(b->SetImage(u"btn_apply.png", 4), 1);
  ASSERT_TRUE(d.ShowAndPaint());
  EXPECT_EQ(b->drawn, 4) << "all four frames at once";
  MoveTo(d, 50, 25);
  Press(d, 50, 25);
  Release(d, 50, 25);
  // Waits for the cache to be valid again (update 1) after hover and press, so the count below is
  // read after painting.
  ASSERT_TRUE(Headless::PumpUntil([&] { return b->GetUpdate() == 1; }, 1000));
  EXPECT_EQ(b->drawn, 4) << "hover and press only choose another frame";
  // A new title drops the whole strip, so all four frames are drawn again: 4 + 4 = 8.
  b->SetTitle(u"Stop");
  ASSERT_TRUE(Headless::PumpUntil([&] { return b->drawn == 8; }, 1000)) << "a new title redraws the strip";
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Check boxes
// ---------------------------------------------------------------------------

TEST_F(Buttons, CheckBoxTogglesBeforeItReportsAndKeepsItsCheckWhileDisabled) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 100));
  auto* c = d.Add<CCheckButton>(u"CCheckButton", 4, CRect(10, 10, 150, 30), u"Start with the system");
  ASSERT_NE(c, nullptr);
  // Records the check state at the moment each kNotifyClick arrives, which shows whether the
  // toggle came before the report.
  std::vector<int> checks_at_code;
  d.on_note = [&](const Note& n) {
    if (n.code == kNotifyClick) checks_at_code.push_back(c->GetCheck());
  };
  ASSERT_TRUE(d.ShowAndPaint());
  MoveOnto(d, c);
  EXPECT_EQ(c->GetState(), 1);
  // (20, 20) lies inside the check box at (10, 10)-(150, 30).
  Press(d, 20, 20);
  EXPECT_EQ(c->GetState(), 2);
  Release(d, 20, 20);
  EXPECT_EQ(c->GetCheck(), 1);
  // After the release the box is both checked and hovered, which reads as state 5.
  EXPECT_EQ(c->GetState(), 5);
  // A second click unchecks the box. The recorded checks, 1 then 0, show that each report sees the
  // new value.
  ClickAt(d, 20, 20);
  EXPECT_EQ(c->GetCheck(), 0);
  EXPECT_EQ(checks_at_code, (std::vector<int>{1, 0})) << "code 2 comes after the toggle";

  // Disabled: SetCheck changes nothing and the disabled frame of the check shows.
  const struct {
    int check;
    int frame;
  } kDisabled[] = {{1, 7}, {0, 3}};
  for (const auto& k : kDisabled) {
    // Enables the box first, because SetCheck is ignored while the box is disabled.
    c->SetEnabled(1);
    c->SetCheck(k.check);
    c->SetEnabled(0);
    EXPECT_EQ(c->GetState(), k.frame);
    // SetCheck on a disabled box returns the unchanged check and leaves both the check and the
    // frame alone.
    EXPECT_EQ(c->SetCheck(!k.check), k.check);
    EXPECT_EQ(c->GetCheck(), k.check);
    EXPECT_EQ(c->GetState(), k.frame);
  }
  // Re-enabling shows frame 0, with the check at 0 from the last loop pass.
  c->SetEnabled(1);
  EXPECT_EQ(c->GetState(), 0);
  d.DestroyWindow();
}

TEST_F(Buttons, CheckBoxKeysNeedTheKeyboardFlagOrTheAccelerator) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 100));
  auto* c = d.Add<CCheckButton>(u"CCheckButton", 4, CRect(10, 10, 150, 30), u"Sound");
  ASSERT_TRUE(d.ShowAndPaint());
  // Space without the keyboard flag must produce no notification.
  Headless::KeyPress(VK_SPACE);
  Pump();
  EXPECT_TRUE(d.Codes(4).empty()) << "Space does nothing without the keyboard flag";
  // SetControlFocus(1) raises the flag that IsKeyboardFocus reports, and Space depends on that
  // flag.
  c->SetControlFocus(1);
  EXPECT_EQ(c->IsKeyboardFocus(), 1);
  Headless::KeyPress(VK_SPACE);
  Pump();
  // Space toggles the box and reports kNotifyCheck; the last two Note fields are 0 and the new
  // check, 1.
  EXPECT_EQ(d.Of(4), (std::vector<Note>{{4, kNotifyCheck, 0, 1}}));
  c->SetControlFocus(0);
  // With the keyboard flag dropped, the accelerator still toggles the box, this time back to 0.
  c->SetAccelerator('K', 0);
  Headless::KeyPress('K');
  Pump();
  EXPECT_EQ(d.Of(4).back(), (Note{4, kNotifyCheck, 0, 0}));
  EXPECT_EQ(c->GetCheck(), 0);
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Radio groups
// ---------------------------------------------------------------------------

TEST_F(Buttons, ClickingACheckedRadioKeepsItAndUnchecksOnlyItsClassAndGroup) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(400, 200));
  // The Box covers the whole dialog from (0, 0), so its children's rects are also dialog client
  // coordinates.
  auto* box = static_cast<Box*>(d.GetPaintManager().AddControl(std::make_unique<Box>(&d, 50, CRect(0, 0, 400, 200))));
  auto* a1 = box->Put<CRadioButton>(1, CRect(10, 10, 110, 30), u"A1");
  auto* a2 = box->Put<CRadioButton>(2, CRect(10, 40, 110, 60), u"A2");
  auto* b1 = box->Put<CRadioButton>(3, CRect(10, 70, 110, 90), u"B1");
  auto* colour = box->Put<CColorButton>(4, CRect(200, 10, 230, 40));
  auto* icon = box->Put<CIconButton>(5, CRect(200, 50, 260, 80), u"I");
  // Three radios in groups A and B, plus a colour button and an icon button that reuse the name A.
  // A reset must touch only radios that share both class and group name.
  for (CRadioButton* r : {a1, a2}) r->SetGroupName(u"A");
  b1->SetGroupName(u"B");
  colour->SetGroupName(u"A");
  icon->SetGroupName(u"A");
  // Each control starts checked, so any reset that went too far would show up as a 0.
  a2->SetCheck(1);
  b1->SetCheck(1);
  colour->SetCheck(1);
  icon->SetCheck(1);
  ASSERT_TRUE(d.ShowAndPaint());

  // Clicking a1 checks it and clears a2, which also drops back to state 0.
  ClickOn(d, a1);
  EXPECT_EQ(a1->GetCheck(), 1);
  EXPECT_EQ(a2->GetCheck(), 0);
  EXPECT_EQ(a2->GetState(), 0);
  ClickOn(d, a1);
  EXPECT_EQ(a1->GetCheck(), 1) << "a checked radio stays checked";
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyClick, kNotifyClick}));
  EXPECT_EQ(b1->GetCheck(), 1) << "another group";
  EXPECT_EQ(colour->GetCheck(), 1) << "another class with the same group name";
  EXPECT_EQ(icon->GetCheck(), 1);

  // SetCheck resets the group when the check changes; SetControlCheck never.
  a2->SetCheck(1);
  EXPECT_EQ(a1->GetCheck(), 0);
  // SetControlCheck sets a1 alone and leaves a2 checked too, so two members of a group can end up
  // checked at once.
  a1->SetControlCheck(1);
  EXPECT_EQ(a2->GetCheck(), 1);
  // The disabled a1 still accepts SetControlCheck but shows state 3. SetCheck on it returns its
  // old check, 0, and does nothing.
  a1->SetEnabled(0);
  a1->SetControlCheck(0);
  EXPECT_EQ(a1->GetCheck(), 0) << "SetControlCheck works while disabled";
  EXPECT_EQ(a1->GetState(), 3);
  EXPECT_EQ(a1->SetCheck(1), 0) << "SetCheck does not";
  // a1 is checked while disabled. a2 is then unchecked and checked again, a real change that
  // forces a reset, which a1 must not escape.
  a1->SetControlCheck(1);
  a2->SetCheck(0);
  a2->SetCheck(1);
  EXPECT_EQ(a1->GetCheck(), 0) << "a radio group's reset includes disabled members";
  EXPECT_EQ(a1->GetState(), 3) << "which keep their disabled frame";
  d.DestroyWindow();
}

// No group name is set on these radios, yet they still act as one group among the dialog's
// top-level controls.
TEST_F(Buttons, RadiosDirectlyOnADialogAreAGroupOfItsTopLevelControls) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 150));
  auto* r1 = d.Add<CRadioButton>(u"CRadioButton", 1, CRect(10, 10, 110, 30), u"One");
  auto* r2 = d.Add<CRadioButton>(u"CRadioButton", 2, CRect(10, 40, 110, 60), u"Two");
  auto* r3 = d.Add<CRadioButton>(u"CRadioButton", 3, CRect(10, 70, 110, 90), u"Three");
  ASSERT_TRUE(r1 && r2 && r3);
  r1->SetCheck(1);
  ASSERT_TRUE(d.ShowAndPaint());
  // Clicking r3 at its centre clears r1, which was checked before the window was shown.
  ClickOn(d, r3);
  EXPECT_EQ(r1->GetCheck(), 0);
  EXPECT_EQ(r3->GetCheck(), 1);

  // The keyboard checks an unchecked radio (frame 4) and reports 7 (0, 1).
  d.SetFocusControl(r2);
  Headless::KeyPress(VK_SPACE);
  Pump();
  EXPECT_EQ(d.Of(2), (std::vector<Note>{{2, kNotifyCheck, 0, 1}}));
  EXPECT_EQ(r2->GetState(), 4);
  // r3 was checked by the click above; the keyboard check on r2 resets it just as a mouse click
  // would.
  EXPECT_EQ(r3->GetCheck(), 0);

  // Built with a null parent and never added, so ResetGroupCheck has no siblings to walk and
  // returns 0. The unique_ptr frees the control at the end of the scope.
  auto orphan = std::make_unique<CRadioButton>(nullptr, 9, CRect(0, 0, 10, 10), u"");
  EXPECT_EQ(orphan->ResetGroupCheck(), 0) << "no parent, no group";
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Colour buttons
// ---------------------------------------------------------------------------

TEST_F(Buttons, ColourButtonIsCheckedOnThePressAndItsResetSkipsUnavailableMembers) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 100));
  auto* box = static_cast<Box*>(d.GetPaintManager().AddControl(std::make_unique<Box>(&d, 50, CRect(0, 0, 300, 100))));
  auto* pick = box->Put<CColorButton>(1, CRect(10, 10, 40, 40));
  auto* other = box->Put<CColorButton>(2, CRect(50, 10, 80, 40));
  auto* off = box->Put<CColorButton>(3, CRect(90, 10, 120, 40));
  auto* gone = box->Put<CColorButton>(4, CRect(130, 10, 160, 40));
  // Three other members start checked; one is then disabled and one hidden, which leaves only
  // other as a target for the reset.
  for (CColorButton* c : {other, off, gone}) c->SetControlCheck(1);
  off->SetEnabled(0);
  gone->SetVisible(0);
  // Records pick's check when its press code arrives, to show that the colour button checks itself
  // on the press rather than on the click.
  std::vector<int> check_at_press;
  d.on_note = [&](const Note& n) {
    if (n.id == 1 && n.code == kNotifyPress) check_at_press.push_back(pick->GetCheck());
  };
  ASSERT_TRUE(d.ShowAndPaint());
  // (25, 25) is the centre of pick at (10, 10)-(40, 40).
  Press(d, 25, 25);
  EXPECT_EQ(check_at_press, std::vector<int>{1}) << "checked before code 1";
  // Frame 2 shows while the button is held down.
  EXPECT_EQ(pick->GetShownFrame(), 2);
  Release(d, 25, 25);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyPress, kNotifyClick}));
  EXPECT_EQ(other->GetCheck(), 0);
  EXPECT_EQ(off->GetCheck(), 1) << "disabled members are skipped";
  EXPECT_EQ(gone->GetCheck(), 1) << "hidden members are skipped";
  // SetCheck on the disabled member returns its current check, 1, and changes nothing.
  EXPECT_EQ(off->SetCheck(0), 1) << "ignored while disabled";
  // SetColor and GetColor give back the value unchanged.
  pick->SetColor(0x0000FF);
  EXPECT_EQ(pick->GetColor(), 0x0000FFu);
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Timer button
// ---------------------------------------------------------------------------

TEST_F(Buttons, TimerButtonCountsDownAndSendsOneClickAfterTenSeconds) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(200, 80));
  auto* t = d.Add<CTimerButton>(u"CTimerButton", 6, CRect(10, 10, 150, 40), u"Resend");
  ASSERT_NE(t, nullptr);
  // A fake clock in milliseconds that the test moves by hand, so no real ten seconds pass. The
  // lambda captures now by reference.
  int64_t now = 5000;
  t->SetClock([&] { return now; });
  ASSERT_TRUE(d.ShowAndPaint());
  // SetRun(1) returns 1 when the countdown starts; the shown text then gains the seconds left, in
  // brackets.
  EXPECT_EQ(t->SetRun(1), 1);
  EXPECT_EQ(t->GetShownText(), u"Resend(10s)");
  // 3500 ms in, 6.5 s remain, and the text shows 7s.
  now += 3500;
  EXPECT_EQ(t->GetShownText(), u"Resend(7s)");
  t->OnTimer();
  // Exactly 10000 ms after the start is not yet enough. The click needs more than ten seconds, so
  // one more millisecond fires it.
  now = 5000 + 10000;
  t->OnTimer();
  EXPECT_TRUE(d.Codes(6).empty()) << "not more than ten seconds yet";
  now += 1;
  t->OnTimer();
  EXPECT_EQ(d.Codes(6), Codes{kNotifyClick});
  EXPECT_EQ(t->IsRun(), 0);
  // Stopping brings back the plain title.
  EXPECT_EQ(t->GetShownText(), u"Resend");
  now += 20000;
  t->OnTimer();
  EXPECT_EQ(d.Codes(6), Codes{kNotifyClick}) << "once";

  // SetRun returns 0 while the button is disabled, and the countdown does not start.
  t->SetEnabled(0);
  EXPECT_EQ(t->SetRun(1), 0) << "ignored while disabled";
  t->SetEnabled(1);
  ASSERT_EQ(t->SetRun(1), 1);
  // A click while running stops the countdown and reports the usual press and click codes, after
  // the earlier timed click.
  ClickAt(d, 50, 25);
  EXPECT_EQ(t->IsRun(), 0) << "a click stops it";
  EXPECT_EQ(d.Codes(6), (Codes{kNotifyClick, kNotifyPress, kNotifyClick}));
  d.DestroyWindow();
}

// Counts the multimedia ticks a running timer button gets.
class TickedTimer : public CTimerButton {
 public:
  using CTimerButton::CTimerButton;
  // Counts each tick, then lets CTimerButton do its usual work.
  int OnControlTimer() override {
    ++ticks;
    return CTimerButton::OnControlTimer();
  }
  // Atomic so that the test can read the count while ticks keep arriving.
  std::atomic<int> ticks{0};
};

TEST_F(Buttons, TimerButtonOnTheMultimediaTickReportsOnTheWindowThread) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(300, 80));
  auto* t = d.Add<CTimerButton>(u"CTimerButton", 6, CRect(10, 10, 140, 40), u"Go");
  auto* witness = static_cast<TickedTimer*>(
      d.GetPaintManager().AddControl(std::make_unique<TickedTimer>(&d, 7, CRect(150, 10, 290, 40), u"Wait")));
  // Atomic for the same reason; t reads it inside its own tick.
  std::atomic<int64_t> now{0};
  t->SetClock([&] { return now.load(); });
  // witness's clock never moves, so witness keeps running and keeps ticking after t has fired,
  // which gives the later ticks to count.
  witness->SetClock([] { return int64_t{0}; });
  ASSERT_TRUE(d.ShowAndPaint());
  // SetMTimer returns a nonzero id when the 10 ms multimedia timer starts; KillMTimer stops it
  // again at the end.
  ASSERT_NE(d.SetMTimer(10), 0u);
  t->SetRun(1);
  witness->SetRun(1);
  // Jumps past ten seconds at once, so t's next tick sends its click.
  now = 10001;
  ASSERT_TRUE(Headless::PumpUntil([&] { return !d.Codes(6).empty(); }, 3000));
  // Waits for five more ticks, to show that no second click follows them.
  int seen = witness->ticks;
  ASSERT_TRUE(Headless::PumpUntil([&] { return witness->ticks >= seen + 5; }, 3000));
  EXPECT_EQ(d.Codes(6), Codes{kNotifyClick}) << "one code 2 however many ticks follow";
  // threads records the thread of each notification. The first one must be the test's own thread,
  // which runs the window.
  EXPECT_EQ(d.threads[0], std::this_thread::get_id()) << "the owner hears it on the window's thread";
  d.GetPaintManager().KillMTimer();
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Switch, icon buttons, balloons
// ---------------------------------------------------------------------------

TEST_F(Buttons, SwitchTogglesOnClickShowsTheDisabledFrameAndTakesNoKeys) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(200, 80));
  auto* s = d.Add<CSwitchButton>(u"CSwitchButton", 8, CRect(10, 10, 60, 40));
  ASSERT_NE(s, nullptr);
  // Both images load, so SetImage returns 1; a missing off image makes it return 0.
  ASSERT_EQ(s->SetImage(Fixture("switch_on.png"), Fixture("switch_off.png"), 4), 1);
  EXPECT_EQ(s->SetImage(Fixture("switch_on.png"), Fixture("missing.png"), 4), 0);
  ASSERT_TRUE(d.ShowAndPaint());
  MoveTo(d, 30, 25);
  EXPECT_EQ(s->GetState(), 1);
  Press(d, 30, 25);
  EXPECT_EQ(s->GetState(), 1) << "pressed shows the hover frame";
  // The release and then a full click give two kNotifyClick reports, whose last field is the new
  // check: 1, then 0.
  Release(d, 30, 25);
  ClickAt(d, 30, 25);
  EXPECT_EQ(d.Of(8), (std::vector<Note>{{8, kNotifyClick, 0, 1}, {8, kNotifyClick, 0, 0}}));
  s->SetEnabled(0);
  EXPECT_EQ(s->GetState(), 3);
  s->SetEnabled(1);
  EXPECT_EQ(s->GetState(), 0);
  // Even with an accelerator set, key presses never reach the switch.
  s->SetAccelerator('S', 0);
  Headless::KeyPress('S');
  Pump();
  EXPECT_EQ(d.Of(8).size(), 2u) << "keys are never taken";
  // SetCheck still works on the switch by call and returns the check it now holds.
  EXPECT_EQ(s->SetCheck(1), 1);
  d.DestroyWindow();
}

TEST_F(Buttons, IconButtonBecomesTheSelectedMemberAndShowsItsTips) {
  ButtonsDialog d;
  // The last two values place the dialog on screen at (200, 300); the tip anchor below adds them
  // in.
  ASSERT_TRUE(d.Make(300, 120, 200, 300));
  auto* first = d.Add<CIconButton>(u"CIconButton", 1, CRect(10, 40, 70, 100), u"Wave");
  auto* second = d.Add<CIconButton>(u"CIconButton", 2, CRect(80, 40, 140, 100), u"Ripple");
  ASSERT_TRUE(first && second);
  first->SetGroupName(u"effects");
  second->SetGroupName(u"effects");
  // SetControlCheck on an icon button shows state 2.
  second->SetControlCheck(1);
  EXPECT_EQ(second->GetState(), 2);
  second->SetShowTips(true);
  second->SetTips(u"Ripple", u"Light spreads", u"from the key");
  ASSERT_TRUE(d.ShowAndPaint());

  // (40, 70) lies inside first at (10, 40)-(70, 100), and icon buttons show the hand cursor.
  MoveTo(d, 40, 70);
  EXPECT_EQ(Headless::CurrentCursor(), IDC_HAND);
  Press(d, 40, 70);
  EXPECT_EQ(first->GetState(), 2);
  Release(d, 40, 70);
  EXPECT_EQ(d.Codes(1), (Codes{kNotifyPress, kNotifyClick}));
  EXPECT_EQ(first->GetState(), 2) << "the release leaves state 2";
  EXPECT_EQ(first->IsSelected(), 1);
  EXPECT_EQ(second->IsSelected(), 0) << "the group was reset";
  // After the reset, second's frame drops to 0.
  EXPECT_EQ(second->GetShownFrame(), 0);
  // SetCheck(1) on an icon button shows frame 3, and SetCheck(0) brings back frame 0.
  first->SetCheck(1);
  EXPECT_EQ(first->GetShownFrame(), 3) << "checked";
  first->SetCheck(0);
  EXPECT_EQ(first->GetShownFrame(), 0);

  // Hovers over second at (80, 40)-(140, 100). Its tip anchors at screen (310, 350), the dialog
  // origin plus (110, 50), with 50 being the button's top.
  MoveTo(d, 110, 70);
  ASSERT_NE(second->GetTipWindow(), nullptr);
  EXPECT_TRUE(second->GetTipWindow()->IsTipShown());
  EXPECT_EQ(second->GetTipWindow()->GetHeading(), u"Ripple");
  EXPECT_EQ(second->GetTipWindow()->GetAnchor(), CPoint(200 + 110, 300 + 50));
  // (250, 10) lies outside both buttons, so the tip hides.
  MoveTo(d, 250, 10);
  EXPECT_FALSE(second->GetTipWindow()->IsTipShown());
  d.DestroyWindow();
}

TEST_F(Buttons, ImageAndHelpButtonsShowTheWindowsBalloon) {
  ButtonsDialog d;
  // Places the dialog on screen at (100, 200); both balloon anchors below add this in.
  ASSERT_TRUE(d.Make(300, 120, 100, 200));
  auto* add = d.Add<CImageButton>(u"CImageButton", 1, CRect(10, 10, 50, 40), u"Add a profile");
  auto* help = d.Add<CHelpButton>(u"CHelpButton", 2, CRect(100, 10, 120, 30), u"What this does");
  ASSERT_TRUE(add && help);
  add->SetAlrBladderMode(kAirBladderRight);
  ASSERT_TRUE(d.ShowAndPaint());
  PaintManager& m = d.GetPaintManager();

  MoveTo(d, 30, 25);
  // The paint manager holds one balloon, and both buttons show through this same object.
  auto* balloon = dynamic_cast<MAirBladder*>(m.GetAirBladder());
  ASSERT_NE(balloon, nullptr);
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_EQ(balloon->GetText(), u"Add a profile");
  EXPECT_EQ(balloon->GetAnchor(), CPoint(100 + 50, 200 + 25)) << "the middle of the right edge";
  EXPECT_EQ(balloon->GetType(), 5);
  MoveTo(d, 250, 100);
  EXPECT_FALSE(balloon->IsShown());

  MoveTo(d, 110, 20);
  EXPECT_TRUE(balloon->IsShown());
  EXPECT_EQ(balloon->GetText(), u"What this does");
  // The help button's anchor is the dialog origin (100, 200) plus the button's left edge, 100, and
  // its top, 10, plus 25.
  EXPECT_EQ(balloon->GetAnchor(), CPoint(100 + 100, 200 + 10 + 25));
  // Owner id 2 is the help button that showed the balloon.
  EXPECT_EQ(m.GetAirBladderOwner(), 2);
  m.ShowAirBladder(1, 99);  // someone else's balloon now
  MoveTo(d, 250, 100);
  EXPECT_TRUE(balloon->IsShown()) << "the help button hides only its own balloon";
  d.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Menu items
// ---------------------------------------------------------------------------

// The owner of a menu: the menu posts its reports to the owner's window.
class MenuOwner : public ButtonsDialog {
 public:
  // The message number the menu is created with; OnWindowMessage records each one.
  static constexpr UINT kMenuMessage = 0x0500;
  LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kMenuMessage) posted.push_back({static_cast<unsigned>(lParam), 0, static_cast<unsigned>(wParam), 0});
    // Always falls through to the base, so the dialog still handles the message as well.
    return ButtonsDialog::OnWindowMessage(msg, wParam, lParam);
  }
  std::vector<Note> posted;  // {item id, -, wParam}
};

TEST(MenuTitles, AnAmpersandMarksTheMnemonicAndIsNotShown) {
  // A lone & marks the next character, && shows one &, and a trailing & disappears. The mnemonic
  // is the index in the shown text, or -1 if there is none. For example, A&&B&c shows A&Bc with c
  // at index 3, and &a&b keeps the first mark, at 0.
  const struct {
    const char16_t* title;
    const char16_t* shown;
    int mnemonic;
  } kCases[] = {
      {u"Undo(&U)", u"Undo(U)", 5},      {u"&Open", u"Open", 0},        {u"Save && quit", u"Save & quit", -1},
      {u"A&&B&c", u"A&Bc", 3},           {u"&a&b", u"ab", 0},           {u"Tail&", u"Tail", -1},
      {u"&&&x", u"&x", 1},               {u"", u"", -1},                {u"Plain", u"Plain", -1},
      {u"&\U0001F600!", u"\U0001F600!", 0},
  };
  for (const auto& c : kCases) {
    // Starts at -2, a value no case expects, so a call that never writes the mnemonic fails.
    int mnemonic = -2;
    EXPECT_EQ(ShownMenuTitle(c.title, &mnemonic), c.shown) << Utf16ToUtf8(c.title);
    EXPECT_EQ(mnemonic, c.mnemonic) << Utf16ToUtf8(c.title);
  }
}

TEST_F(Buttons, AMenuItemUnderlinesItsMnemonicInsteadOfShowingTheMark) {
  ButtonsDialog d;
  ASSERT_TRUE(d.Make(240, 110));
  auto* marked = d.Add<MenuItem>(u"MenuItem", 1, CRect(10, 10, 210, 45), u"Undo(&U)");
  auto* plain = d.Add<MenuItem>(u"MenuItem", 2, CRect(10, 60, 210, 95), u"Undo(U)");
  ASSERT_TRUE(marked && plain);
  ASSERT_TRUE(d.ShowAndPaint());
  HWND hwnd = d.GetSafeHwnd();
  // The two items show the same text; only the underline differs.
  int changed = 0, top = 1000, bottom = -1, left = 1000, right = -1;
  // 35 rows and 200 columns cover one item's rect, (10, 10)-(210, 45).
  for (int y = 0; y < 35; ++y) {
    for (int x = 0; x < 200; ++x) {
      if (Pixel(hwnd, 10 + x, 10 + y) == Pixel(hwnd, 10 + x, 60 + y)) continue;
      ++changed;
      top = std::min(top, y), bottom = std::max(bottom, y);
      left = std::min(left, x), right = std::max(right, x);
    }
  }
  ASSERT_GT(changed, 0) << "no underline";
  // Differences at most three rows tall mean that only an underline differs.
  EXPECT_LE(bottom - top, 2) << "more than a line differs: the mark shows";
  // Under the U: after the icon column and "Undo(", about a letter wide.
  const Font& font = *marked->GetGDIFont();
  // Widths are measured with the item's own font. The underline should start after the icon column
  // plus "Undo(" and be one letter wide.
  int before = static_cast<int>(MRender::GetTextBounds(font, StringFormat::SingleLine(), u"Undo(").width);
  int letter = static_cast<int>(MRender::GetTextBounds(font, StringFormat::SingleLine(), u"U").width);
  EXPECT_NEAR(left, MenuItem::kIconColumn + before, 2);
  EXPECT_NEAR(right - left + 1, letter, 3);
  d.DestroyWindow();
}

TEST_F(Buttons, ACheckItemSendsSevenNeverTwoAndKeepsTheMenuOpen) {
  MenuOwner owner;
  ASSERT_TRUE(owner.Make(200, 200));
  ASSERT_TRUE(owner.ShowAndPaint());
  auto* menu = new MenuWnd(&owner);  // the menu deletes itself with its window
  // Creates the menu window with the dialog as owner; reports come back to it as kMenuMessage.
  HWND hwnd = menu->Create(owner.GetSafeHwnd(), POINT{400, 300}, MenuOwner::kMenuMessage, 4, 200, kBackModeNormal);
  ASSERT_NE(hwnd, nullptr);
  auto* plain = dynamic_cast<MenuItem*>(menu->AddMenu(u"Open", 11));
  // The trailing true makes the item checkable, which IsCheckable confirms.
  auto* check = dynamic_cast<MenuItem*>(menu->AddMenu(u"Music lighting", 12, {}, true));
  ASSERT_TRUE(plain && check);
  EXPECT_EQ(check->IsCheckable(), 1);
  ShowWindow(hwnd, SW_SHOW);
  Pump();
  CPoint at = check->GetRect().CenterPoint();

  // Clicking the checkable item posts its id with wParam 0, the check before the press, and leaves
  // the menu window alive.
  Headless::ClickAt(hwnd, at.x, at.y);
  Pump();
  ASSERT_TRUE(IsWindow(hwnd)) << "the menu stays open";
  EXPECT_EQ(owner.posted, (std::vector<Note>{{12, 0, 0, 0}})) << "code 7 with the check before the press";
  EXPECT_EQ(check->GetCheck(), 1);
  // The second click posts a report too, which counts towards the total of four at the end.
  Headless::ClickAt(hwnd, at.x, at.y);
  Pump();
  EXPECT_EQ(check->GetCheck(), 1) << "in a group it stays checked";
  // Clearing the group name lets the next click toggle; the posted wParam 1 is the check before
  // this press.
  check->SetGroupName(u"");
  Headless::ClickAt(hwnd, at.x, at.y);
  Pump();
  EXPECT_EQ(check->GetCheck(), 0) << "without a group it toggles";
  EXPECT_EQ(owner.posted.back(), (Note{12, 0, 1, 0}));
  // After the toggle, the item shows frame 1, hovered and unchecked.
  EXPECT_EQ(check->GetShownFrame(), 1) << "hovered, unchecked";
  // Frames on a check item: 3 when disabled and unchecked, 5 when disabled and checked, 2 when
  // checked and enabled again.
  check->SetEnabled(0);
  EXPECT_EQ(check->GetShownFrame(), 3);
  check->SetCheck(1);
  EXPECT_EQ(check->GetShownFrame(), 5);
  check->SetEnabled(1);
  EXPECT_EQ(check->GetShownFrame(), 2);

  // A plain item shows frame 3 when disabled and frame 0 once enabled again.
  plain->SetEnabled(0);
  EXPECT_EQ(plain->GetShownFrame(), 3);
  plain->SetEnabled(1);
  EXPECT_EQ(plain->GetShownFrame(), 0);
  CPoint p = plain->GetRect().CenterPoint();
  Headless::ClickAt(hwnd, p.x, p.y);
  // After this, menu, plain and check must not be used, since the menu goes away with its window.
  ASSERT_TRUE(Headless::PumpUntil([&] { return !IsWindow(hwnd); }, 2000)) << "a plain item closes the menu";
  EXPECT_EQ(owner.posted.back(), (Note{11, 0, 0, 0}));
  // Four reports in all: three clicks on the check item and one on the plain item.
  EXPECT_EQ(owner.posted.size(), 4u);
  owner.DestroyWindow();
}

}  // namespace
}  // namespace ButtonsTest
