// The device list, the battery gauge and the upgrade and download buttons on
// the headless window system, drawn from solid-colour fixture pictures so
// that every pixel checked has one right answer.
#include <gtest/gtest.h>

#include <memory>

#include "status_support.h"
#include "ui/controls/battery_ctrl.h"
#include "ui/controls/c_device_ctrl.h"
#include "ui/controls/download_button.h"
#include "ui/controls/upgrade_button.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/notify_codes.h"

namespace StatusTest {
namespace {

using namespace Velum;

// Opaque ARGB colours. Each fixture picture frame is filled with one of them, so a sampled pixel
// shows which frame was drawn.
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kCyan = 0xFF00FFFF;
constexpr uint32_t kGrey = 0xFF808080;

// The dialog's own background where nothing is drawn: RGB(9, 13, 19).
constexpr uint32_t kDialogBack = 0xFF090D13;

// Builds the fixture pictures before the dialog and, in TearDown, destroys the window before the
// pictures are released.
class StatusControls : public ::testing::Test {
 protected:
  void SetUp() override {
    skin_ = std::make_unique<FixtureProgram>();
    // Two 60 by 38 frames: blue for a listed device and green for the connected one.
    skin_->Strip("device.png", 60, 38, {kBlue, kGreen});
    skin_->Strip("shell.png", 40, 20, {kBlue});
    skin_->Strip("level.png", 40, 20, {kGreen});
    skin_->Strip("bolt.png", 10, 16, {kRed});
    // One frame per button state, 0 to 3: normal, hover, pressed and disabled, in that order, as
    // the upgrade test reads them.
    skin_->Strip("state.png", 100, 30, {kBlue, kGreen, kMagenta, kGrey});
    // Two frames for the download fill: grey for the part not yet done and green for the part
    // done.
    skin_->Strip("progress.png", 20, 30, {kGrey, kGreen});
    ASSERT_TRUE(d_.Make(400, 300));
  }
  void TearDown() override {
    d_.DestroyWindow();
    skin_.reset();
  }

  std::unique_ptr<FixtureProgram> skin_;
  StatusDialog d_;
};

// ---------------------------------------------------------------------------
// Device list
// ---------------------------------------------------------------------------

TEST_F(StatusControls, DeviceListDrawsNothingAndIgnoresPressesWithoutAConnectedDevice) {
  auto* list = d_.Add(std::make_unique<CDeviceCtrl>(&d_, 56, CRect(20, 20, 220, 220)));
  ASSERT_EQ(list->SetImage(u"device.png", 2), 1);
  // The last argument is whether the device gets a row; "Hidden" is kept in the list but never
  // drawn.
  list->AddDevice(u"T880", 1, 2, 201, true);
  list->AddDevice(u"T990", 1, 2, 202, true);
  list->AddDevice(u"Hidden", 1, 2, 203, false);
  ASSERT_TRUE(d_.ShowAndPaint());
  HWND hwnd = d_.GetSafeHwnd();
  EXPECT_TRUE(Near(Pixel(hwnd, 22, 22), kDialogBack)) << "two listed devices but none connected";
  d_.ClickAt(22, 22);
  EXPECT_TRUE(d_.notes.empty());
  EXPECT_EQ(list->GetCurDeviceType(), 0);

  // Connecting T990 makes it current and draws it in the top row.
  list->SetDeviceState(202, 1);
  ASSERT_TRUE(d_.WaitForPaint());
  EXPECT_EQ(list->GetConnectCount(), 1);
  // Connected first on the second frame, then the listed one on the first;
  // the hidden one takes no row.
  EXPECT_TRUE(Near(Pixel(hwnd, 22, 22), kGreen));
  EXPECT_TRUE(Near(Pixel(hwnd, 22, 20 + 50 + 2), kBlue));
  EXPECT_TRUE(Near(Pixel(hwnd, 22, 20 + 100 + 2), kDialogBack));
  EXPECT_TRUE(Near(Pixel(hwnd, 22, 20 + 38 + 2), kDialogBack)) << "rows are 38 pixels high, 50 apart";
  EXPECT_EQ(list->GetDevice(1).rect, CRect(20, 20, 220, 58));
  EXPECT_EQ(list->GetDevice(0).rect, CRect(20, 70, 220, 108));
  // The unlisted device keeps an empty rect, so hit tests never find it.
  EXPECT_TRUE(list->GetDevice(2).rect.IsRectEmpty());

  // y 80 lies in the second row (70 to 108), which holds device 0. Over a row the cursor is a
  // hand; between or below rows it is the arrow.
  d_.MoveTo(30, 80);
  EXPECT_EQ(list->GetHoverDevice(), 0);
  EXPECT_EQ(Headless::CurrentCursor(), IDC_HAND);
  d_.MoveTo(30, 150);
  EXPECT_EQ(list->GetHoverDevice(), -1);
  EXPECT_EQ(Headless::CurrentCursor(), IDC_ARROW);

  // A click on a row sends kNotifyPress and makes that row's device current.
  d_.ClickAt(30, 80);
  ASSERT_EQ(d_.notes.size(), 1u);
  EXPECT_EQ(d_.notes[0], (Note{56, kNotifyPress, 0, 0}));
  EXPECT_EQ(list->GetCurDevice(), 0);
  EXPECT_EQ(list->GetCurDeviceType(), 201);
}

TEST_F(StatusControls, CurrentDeviceRules) {
  CDeviceCtrl list(nullptr, 56, CRect(0, 0, 200, 200));
  list.AddDevice(u"A", 0, 0, 201, true);
  list.AddDevice(u"B", 0, 0, 202, true);
  EXPECT_EQ(list.GetCurDeviceType(), 0) << "no current device yet";

  list.SetDeviceState(202, 1);
  EXPECT_EQ(list.GetCurDeviceType(), 202);
  // Both devices now have a non-zero state, but the count is 1: only B's state 1 is counted here,
  // not A's state 2.
  list.SetDeviceState(201, 2);
  EXPECT_EQ(list.GetCurDeviceType(), 201) << "a non-zero state makes the device current";
  EXPECT_EQ(list.GetConnectCount(), 1);

  // State 0 on the current device leaves it current; it answers 0 only once
  // nothing is connected.
  list.SetDeviceState(202, 1);
  list.SetDeviceState(201, 0);
  EXPECT_EQ(list.GetCurDevice(), 1);
  list.SetDeviceState(202, 0);
  EXPECT_EQ(list.GetCurDevice(), 1);
  EXPECT_EQ(list.GetConnectCount(), 0);
  EXPECT_EQ(list.GetCurDeviceType(), 0);

  // ResetAllState keeps the old connected count, so the previous current
  // device still answers.
  list.SetDeviceState(202, 1);
  list.ResetAllState();
  EXPECT_EQ(list.GetDevice(1).state, 0);
  EXPECT_EQ(list.GetConnectCount(), 1);
  EXPECT_EQ(list.GetCurDeviceType(), 202);

  // Type 999 matches no device, but the count is still recomputed from the states that
  // ResetAllState zeroed, which gives 0.
  list.SetDeviceState(999, 1);
  EXPECT_EQ(list.GetConnectCount(), 0) << "an unknown type changes no device but recounts";

  list.ClearList();
  EXPECT_EQ(list.GetDeviceCount(), 0);
  // Emptying the list leaves no current device (-1), so the type reads 0.
  EXPECT_EQ(list.GetCurDevice(), -1);
  EXPECT_EQ(list.GetCurDeviceType(), 0);
}

// ---------------------------------------------------------------------------
// Battery
// ---------------------------------------------------------------------------

struct BatteryCase {
  int percent;
  int charging;
  // Worked example: the shell is 40 wide, so 50% fills x 0 to 20 and 100% fills all 40. While
  // charging, no level is drawn.
  int level_until;  // level drawn over x in [0, level_until)
  bool text;        // a percent is written
  bool bolt;
};

TEST_F(StatusControls, BatteryLevelTextAndBolt) {
  auto* battery = d_.Add(std::make_unique<BatteryCtrl>(&d_, 46, CRect(50, 50, 110, 70)));
  ASSERT_EQ(battery->SetImage(u"shell.png", 1), 1);
  // A picture that does not exist answers 0.
  EXPECT_EQ(battery->SetImage(u"missing.png", 1), 0);
  EXPECT_EQ(battery->SetBatteryIcon(u"level.png", u"bolt.png"), 1);
  // Giving the level and bolt icons starts the gauge's timer.
  EXPECT_TRUE(battery->IsRunTimer());
  ASSERT_TRUE(d_.ShowAndPaint());
  HWND hwnd = d_.GetSafeHwnd();
  const BatteryCase cases[] = {
      {50, 0, 20, true, false},
      {0, 0, 0, false, false},
      {100, 0, 40, true, false},
      {50, 1, 0, false, true},
      {0, 1, 0, false, true},
  };
  for (const BatteryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent << "% charging " << c.charging);
    battery->SetBatteryInfo(c.percent, c.charging);
    // Renders at once so the pixels reflect the new values without waiting for a queued paint.
    d_.GetPaintManager().RenderFrame(d_.GetClientRect());
    // The top row of the shell carries no text: it shows the level exactly.
    for (int x : {0, 10, 19, 20, 30, 39}) {
      EXPECT_TRUE(Near(Pixel(hwnd, 50 + x, 50), x < c.level_until ? kGreen : kBlue)) << "x " << x;
    }
    int light = 0;
    // Counts pixels with all three channels above 160 inside the shell's margin. The blue shell
    // and the green level never pass this test, so only the written percent can.
    for (int y = 52; y < 68; ++y) {
      for (int x = 52; x < 88; ++x) {
        uint32_t p = Pixel(hwnd, x, y);
        if (((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) > 160 && (p & 0xFF) > 160) ++light;
      }
    }
    EXPECT_EQ(light > 0, c.text) << light << " white pixels over the shell";
    // The bolt starts 5 pixels right of the 40-pixel shell, at x 95. It is sampled 4 pixels in,
    // halfway down the 20-pixel control.
    EXPECT_EQ(Near(Pixel(hwnd, 50 + 40 + 5 + 4, 50 + 10), kRed), c.bolt) << "5 pixels right of the shell, centred";
  }
  int paints = d_.GetPaintManager().GetPaintCount();
  // These are the values of the last case, so nothing changes and no paint is queued.
  battery->SetBatteryInfo(0, 1);
  Headless::PumpMessages();
  EXPECT_EQ(d_.GetPaintManager().GetPaintCount(), paints) << "the same values repaint nothing";
}

// ---------------------------------------------------------------------------
// Upgrade and download buttons
// ---------------------------------------------------------------------------

TEST_F(StatusControls, UpgradeBadgeShowsInEveryState) {
  auto* button = d_.Add(std::make_unique<UpgradeButton>(&d_, 70, CRect(100, 100, 200, 130), u""));
  ASSERT_EQ(button->SetImage(u"state.png", 4), 1);
  ASSERT_TRUE(d_.ShowAndPaint());
  HWND hwnd = d_.GetSafeHwnd();
  const uint32_t frames[] = {kBlue, kGreen, kMagenta, kGrey};
  auto check = [&](int state, bool badge) {
    SCOPED_TRACE(testing::Message() << "state " << state << " badge " << badge);
    d_.GetPaintManager().RenderFrame(d_.GetClientRect());
    EXPECT_EQ(button->GetState(), state);
    // The bottom-left corner is clear of both the badge and the text, so it shows the state's
    // frame as it is.
    EXPECT_TRUE(Near(Pixel(hwnd, 102, 128), frames[state])) << "the frame of the state, drawn as it is";
    // The disc left of the digit and above it.
    EXPECT_EQ(Near(Pixel(hwnd, 200 - 13, 100 + 8), kRed, 8), badge);
    EXPECT_EQ(Near(Pixel(hwnd, 200 - 8, 100 + 1), kRed, 8), badge);
    EXPECT_TRUE(Near(Pixel(hwnd, 200 - 20, 100 + 8), frames[state])) << "left of the disc";
  };
  for (int status : {0, 1}) {
    button->SetUpgradeStatus(status);
    EXPECT_EQ(button->GetUpgradeStatus(), status);
    d_.MoveTo(10, 10);
    check(0, status != 0);
    d_.MoveTo(150, 110);
    check(1, status != 0);
    Headless::MouseDown(Headless::Button::Left);
    Headless::PumpMessages();
    check(2, status != 0);
    Headless::MouseUp(Headless::Button::Left);
    Headless::PumpMessages();
    check(1, status != 0);
    // The disabled frame shows while the button is disabled. After re-enabling, the test expects
    // the normal state 0 even though the pointer is over the button.
    button->SetEnabled(0);
    check(3, status != 0);
    button->SetEnabled(1);
    check(0, status != 0);
  }
  // One click: press (1) and release inside (2); a release outside is no click.
  d_.notes.clear();
  // A click inside sends a press and then a click.
  d_.ClickAt(150, 110);
  d_.MoveTo(150, 110);
  Headless::MouseDown(Headless::Button::Left);
  Headless::PumpMessages();
  // Dragging away keeps state 2 until release. The release outside leaves state 0 and adds only a
  // second press, with no click.
  d_.MoveTo(300, 250);
  EXPECT_EQ(button->GetState(), 2) << "a press in progress keeps the pressed picture";
  Headless::MouseUp(Headless::Button::Left);
  Headless::PumpMessages();
  EXPECT_EQ(button->GetState(), 0);
  EXPECT_EQ(d_.notes, (std::vector<Note>{{70, kNotifyPress, 0, 0}, {70, kNotifyClick, 0, 0}, {70, kNotifyPress, 0, 0}}));
}

TEST_F(StatusControls, DownloadProgressFillsItsShareOfTheWidth) {
  auto* button = d_.Add(std::make_unique<DownloadButton>(&d_, 71, CRect(100, 100, 200, 130), u"Go"));
  ASSERT_EQ(button->SetImage(u"state.png", 4), 1);
  ASSERT_EQ(button->SetIconImage(u"progress.png", 2), 1);
  ASSERT_TRUE(d_.ShowAndPaint());
  HWND hwnd = d_.GetSafeHwnd();
  EXPECT_TRUE(Near(Pixel(hwnd, 101, 101), kBlue)) << "no progress: the state pictures";

  // At 50% the green frame covers 50 of the 100 pixels, x 100 to 149, and grey covers 150 to 199.
  button->SetDownloadProcess(50);
  ASSERT_TRUE(d_.WaitForPaint());
  // The top rows carry no text: the second frame over exactly the left half.
  for (int y : {100, 104}) {
    EXPECT_TRUE(Near(Pixel(hwnd, 100, y), kGreen));
    EXPECT_TRUE(Near(Pixel(hwnd, 149, y), kGreen));
    EXPECT_TRUE(Near(Pixel(hwnd, 150, y), kGrey));
    EXPECT_TRUE(Near(Pixel(hwnd, 199, y), kGrey));
  }
  d_.MoveTo(150, 110);
  d_.GetPaintManager().RenderFrame(d_.GetClientRect());
  EXPECT_EQ(button->GetState(), 1);
  // While progress is shown the state pictures are not used, so hovering leaves the grey half as
  // it was.
  EXPECT_TRUE(Near(Pixel(hwnd, 150, 100), kGrey)) << "one picture whatever the state";

  button->SetDownloadProcess(0);
  d_.GetPaintManager().RenderFrame(d_.GetClientRect());
  // Progress 0 brings back the state pictures, and the pointer is over the button, so the green
  // hover frame shows.
  EXPECT_TRUE(Near(Pixel(hwnd, 101, 101), kGreen)) << "back to the hover picture";
}

}  // namespace
}  // namespace StatusTest
