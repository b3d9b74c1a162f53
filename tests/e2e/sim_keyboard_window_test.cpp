// The simulated keyboard window with the whole main window on the headless
// window system: what the light page sends shows on its keys (pixels of its
// presented picture), a key pressed with the mouse goes through the simulated
// filter and the log line says what the virtual device produced, the cable
// button unplugs the keyboard as the main window sees it, and the tray menu's
// entry shows the window again after it was closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/main_window_messages.h"
#include "app/pages/light_controls.h"
#include "app/pages/light_effect.h"
#include "app/pages/light_page.h"
#include "app/pages/home_page.h"
#include "app/sim_keyboard_view.h"
#include "app/sim_keyboard_window.h"
#include "files/language_texts.h"
#include "main_window_fixture.h"
#include "sim/sim_driver_link.h"
#include "sim/sim_keyboard.h"
#include "store/key_assignment_store.h"
#include "ui/controls/d_list_box.h"
#include "ui/controls/keyboard_ctrl.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/m_render.h"
#include "ui/notify_codes.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;
namespace Id = LightControl;

// Key codes as the simulated keyboard, its view's caps and the layout's light_index_map use them:
// A gets reassigned, B is what it types, and C stays free or gets painted.
constexpr uint32_t kKeyA = 4;
constexpr uint32_t kKeyB = 5;
constexpr uint32_t kKeyC = 6;

// Dialog texts are looked up by number, so each expectation follows the loaded language rather
// than a fixed string.
std::u16string Text(int id) { return GetText(kDialogSection, id); }

class SimKeyboardWindowE2E : public MainWindowTest {
 protected:
  // The main window must be open first, because the simulated window is built from its parts and
  // window. The opener then routes the main window's simulator request to Reveal, which
  // ShowFromTray relies on.
  void OpenBoth() {
    Open();
    sim = SimKeyboardWindow::Open(*parts, *window);
    ASSERT_NE(sim, nullptr);
    window->SetSimulatorOpener([this] { sim->Reveal(); });
  }
  // The opener is detached before sim is destroyed, so a late tray message cannot reach Reveal on
  // a freed window. Only then does the base fixture close the main window.
  void TearDown() override {
    if (window) window->SetSimulatorOpener(nullptr);
    sim.reset();
    MainWindowTest::TearDown();
  }
  // The main window in front, the simulated one out of its way (as after its close button).
  void UseMainWindow() {
    // The close notification goes straight to the handler instead of through a pixel click. The
    // window must end hidden, not destroyed, because later steps show it again.
    sim->OnMessage(SimKeyboardWindow::kCloseId, Velum::kNotifyClick, 0, 0);
    ASSERT_FALSE(sim->IsWindowVisible());
  }
  // The tray menu's entry, as the menu hands it to the main window.
  void ShowFromTray() {
    // The message is posted, not sent, so it goes through the main window's queue as a real menu
    // choice would. PumpUntil then runs the loop until Reveal has made the window visible.
    Velum::PostMessage(window->GetSafeHwnd(), MainWindowMessage::kTrayMenuItem, 0, MainWindowMessage::kTraySimulator);
    ASSERT_TRUE(PumpUntil([&] { return sim->IsWindowVisible() != 0; }));
  }
  void ClickMain(Velum::CPoint p) {
    ASSERT_TRUE(Velum::Headless::ClickAt(window->GetSafeHwnd(), p.x, p.y));
    ASSERT_TRUE(Settle());
  }
  void ClickMainControl(unsigned id) { ClickMain(Control(id)->GetRect().CenterPoint()); }
  void ChooseEffectRow(int row) {
    auto* list = dynamic_cast<Velum::DListBox*>(Control(Id::kEffectList));
    Velum::CRect r = list->GetRect();
    // x lands 80 pixels into the row, away from the edge. y is the middle of the row: with
    // 20-pixel items, row 3 is clicked at top + 70.
    ClickMain({r.left + 80, r.top + row * list->GetItemHeight() + list->GetItemHeight() / 2});
    // A missed click would otherwise surface later as a wrong colour or effect, far from its
    // cause.
    ASSERT_EQ(list->GetCurSel(), row);
  }
  // The presented colour inside a key's cap (clear of its name), as 0xAARRGGBB.
  uint32_t CapPixel(uint32_t code) {
    // An empty cap means the view has no key with that code. It is reported as a non-fatal
    // failure, so the caller's own message still prints.
    Velum::CRect cap = sim->View().CapRect(code);
    EXPECT_FALSE(cap.IsRectEmpty()) << "no key " << code;
    return Velum::Headless::FramePixel(sim->GetSafeHwnd(), cap.left + 4, cap.top + 4);
  }
  // Waits until the simulated window has presented a key in a colour.
  bool CapShows(uint32_t code, uint32_t colour) {
    // The named colour is made opaque ARGB, the form FramePixel returns, so the comparison is
    // exact.
    const uint32_t argb = Velum::MRender::ToArgb(colour, 255);
    return PumpUntil([&] {
      // Each round polls the keyboard state and forces a repaint, because the frame only changes
      // after the window has read the new state and painted it.
      sim->Poll();
      Velum::UpdateWindow(sim->GetSafeHwnd());
      return CapPixel(code) == argb;
    });
  }
  void PressInSim(uint32_t code) {
    // The pointer moves onto the cap before the button goes down, so the press lands on that key.
    // The button stays down until ReleaseInSim, which lets a test check HeldKey mid-press.
    Velum::CPoint centre = sim->View().CapRect(code).CenterPoint();
    ASSERT_TRUE(Velum::Headless::MouseMoveTo(sim->GetSafeHwnd(), centre.x, centre.y));
    ASSERT_TRUE(Velum::Headless::MouseDown(Velum::Headless::Button::Left));
    Velum::Headless::PumpMessages();
  }
  void ReleaseInSim() {
    ASSERT_TRUE(Velum::Headless::MouseUp(Velum::Headless::Button::Left));
    Velum::Headless::PumpMessages();
  }
  void ClickSim(unsigned id) {
    Velum::CPoint centre = sim->GetControl(id)->GetRect().CenterPoint();
    ASSERT_TRUE(Velum::Headless::ClickAt(sim->GetSafeHwnd(), centre.x, centre.y));
    Velum::Headless::PumpMessages();
  }
  SimDriverLink& Driver() { return *parts->SimDriver(); }

  std::unique_ptr<SimKeyboardWindow> sim;
};

TEST_F(SimKeyboardWindowE2E, AStaticColourAndPaintedKeysChosenOnTheLightPageShowOnTheKeys) {
  OpenBoth();
  UseMainWindow();
  window->SelectPage(Page::kLight);
  ASSERT_TRUE(Settle());
  ChooseEffectRow(3);                        // static: its colour goes to the keyboard
  ClickMainControl(Id::kReadyColours + 3);   // blue
  // The decoded firmware state is checked before any pixel, so a failure shows whether the send or
  // the drawing went wrong.
  const SimFirmwareState decoded = parts->SimulatedKeyboard()->State();
  ASSERT_EQ(decoded.lighting.colour, NamedColour::kBlue);
  ASSERT_EQ(decoded.lighting.brightness, 5) << "full brightness: the key shows the colour itself";
  // The window was hidden so the clicks reached the main window; showing it again goes through the
  // tray path.
  ShowFromTray();
  EXPECT_TRUE(CapShows(kKeyA, NamedColour::kBlue)) << std::hex << CapPixel(kKeyA);
  EXPECT_NE(sim->EffectLine().find(Text(404)), std::u16string::npos) << "the effect is named";

  // Hiding the window again lets the effect list and the keyboard view receive the next clicks.
  UseMainWindow();
  ChooseEffectRow(10);                       // per-key colours
  ClickMainControl(Id::kReadyColours + 6);   // cyan paints
  auto* view = dynamic_cast<Velum::KeyboardCtrl*>(Control(Id::kKeyboardView));
  // The code finds C's cap among the light page's keys. GetRealRect maps its layout rectangle into
  // control coordinates, and the offset moves that into main-window coordinates, which ClickMain
  // expects.
  for (const Velum::KEY_INFO* key : view->GetKeyItems()) {
    if (key->key_value != kKeyC) continue;
    Velum::CRect r = view->GetRealRect(key->rect);
    r.OffsetRect(view->GetRect().left, view->GetRect().top);
    ClickMain(r.CenterPoint());
  }
  // Custom colours are stored by light index, not by key code, so the layout's map translates
  // kKeyC first.
  ASSERT_EQ(parts->SimulatedKeyboard()->State().CustomColour(
                window->State().Layout()->light_index_map.at(static_cast<int32_t>(kKeyC))),
            std::optional<uint32_t>(NamedColour::kCyan));
  ShowFromTray();
  EXPECT_TRUE(CapShows(kKeyC, NamedColour::kCyan)) << std::hex << CapPixel(kKeyC);
  // Only C was painted, so A must show opaque black.
  EXPECT_EQ(CapPixel(kKeyA), Velum::MRender::ToArgb(0, 255)) << "an unpainted key stays dark";

  // A PNG of the last frame is kept under the build folder, which is created first so the save has
  // somewhere to write.
  std::filesystem::create_directories(ORVANE_BINARY_DIR "/artefacts");
  Velum::Headless::SaveFramePng(sim->GetSafeHwnd(), ORVANE_BINARY_DIR "/artefacts/sim_keyboard_window_headless.png");
}

TEST_F(SimKeyboardWindowE2E, AReassignedKeyPressedWithTheMouseTypesItsFunctionAndAFreeKeyPassesThrough) {
  OpenBoth();
  // In the current profile, key A gets a function whose value is key B; the log line below expects
  // it to type B.
  KeyAssignmentRecord row;
  row.profile = window->State().current_profile;
  row.key_code = kKeyA;
  row.macro_type = 2;
  row.macro_value = kKeyB;
  row.macro_desc = u"B";
  ASSERT_GT(SaveKeyAssignment(row), 0);
  // The intercept table is rebuilt from the store so the filter knows A is taken. The test then
  // waits up to kBoundMs for the filter to report that it is waiting.
  window->KeyEvents().RebuildInterceptTable();
  ASSERT_TRUE(Driver().Filter().WaitUntilWaiting(true, std::chrono::milliseconds(kBoundMs)));

  PressInSim(kKeyA);
  EXPECT_EQ(sim->View().HeldKey(), kKeyA);
  ASSERT_TRUE(PumpUntil([&] { return sim->LogLine() == u"A: typed B"; })) << Velum::Utf16ToUtf8(sim->LogLine());
  ReleaseInSim();
  EXPECT_EQ(sim->View().HeldKey(), 0u);
  // The driver delivers asynchronously, so the test waits for both the down and the up of B before
  // comparing the whole list.
  ASSERT_TRUE(PumpUntil([&] { return Driver().VirtualDevice().Transitions().size() >= 2; }));
  using Kind = SimTransition::Kind;
  EXPECT_EQ(Driver().VirtualDevice().Transitions(),
            (std::vector<SimTransition>{{Kind::kKey, static_cast<int>(kKeyB), true},
                                        {Kind::kKey, static_cast<int>(kKeyB), false}}));
  // An intercepted key must not also pass through.
  EXPECT_TRUE(Driver().Filter().PassedThrough().empty());

  // C has no assignment, so its down and up both reach the passed-through list unchanged.
  PressInSim(kKeyC);
  ReleaseInSim();
  EXPECT_EQ(sim->LogLine(), u"C: passed through");
  EXPECT_EQ(Driver().Filter().PassedThrough(),
            (std::vector<SimFilterDriver::KeyEvent>{{static_cast<int>(kKeyC), true}, {static_cast<int>(kKeyC), false}}));
}

TEST_F(SimKeyboardWindowE2E, ThePlugButtonsMoveTheKeyboardBetweenCableAndReceiverAsTheMainWindowSees) {
  OpenBoth();
  ASSERT_EQ(TitleOf(HomePage::kStatusTextId), Text(60));
  // CablePlugged turns false at once, but the main window only notices after its own polling,
  // hence PumpUntil.
  ClickSim(SimKeyboardWindow::kCableId);
  EXPECT_FALSE(sim->CablePlugged());
  ASSERT_TRUE(PumpUntil([&] { return !window->KeyboardPresent(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(61));
  // The poll makes the window refresh its effect line for a keyboard that is gone.
  sim->Poll();
  EXPECT_EQ(sim->EffectLine(), Text(1605));

  // The receiver brings a second keyboard, so the main window reports mode 1 and the window shows
  // a keyboard other than SimulatedKeyboard.
  ClickSim(SimKeyboardWindow::kReceiverId);
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected(); }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(window->ConnectionMode(), 1);
  EXPECT_EQ(TitleOf(HomePage::kStatusTextId), Text(60));
  ASSERT_NE(sim->ShownKeyboard(), nullptr);
  EXPECT_NE(sim->ShownKeyboard(), parts->SimulatedKeyboard().get()) << "the receiver's keyboard is shown";

  // Unplugging the receiver and replugging the cable returns the main window to mode 0 and the
  // window to the cable keyboard.
  ClickSim(SimKeyboardWindow::kReceiverId);
  ClickSim(SimKeyboardWindow::kCableId);
  ASSERT_TRUE(PumpUntil([&] { return window->KeyboardConnected() && window->ConnectionMode() == 0; }));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(sim->ShownKeyboard(), parts->SimulatedKeyboard().get());
}

}  // namespace
}  // namespace OrvaneTest
