// The simulated keyboard window beside the main window on the gtk backend
// under a private Xvfb, with real pointer events (xdotool): the static effect
// chosen in blue on the light page reaches the screen on the simulated keys,
// and a key pressed there is logged. A screenshot of both windows side by
// side is kept in build/artefacts/sim_keyboard_windows.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/folders.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/outside_message.h"
#include "app/pages/light_controls.h"
#include "app/sim_keyboard_view.h"
#include "app/sim_keyboard_window.h"
#include "files/language_texts.h"
#include "gui_main_window.h"
#include "main_window_fixture.h"
#include "program_process.h"
#include "sim/sim_keyboard.h"
#include "support/scratch_folder.h"
#include "tests/ui/host/xvfb_server.h"
#include "ui/controls/d_list_box.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
namespace Id = Orvane::LightControl;

// The screen point of a client point of a window.
Velum::CPoint OnScreen(Velum::HWND hwnd, Velum::CPoint client) {
  Velum::RECT r;
  Velum::GetWindowRect(hwnd, &r);
  return {r.left + client.x, r.top + client.y};
}

TEST(GuiSimKeyboardWindow, BothWindowsSideBySideShowTheLightingAndThePressedKey) {
  Velum::Testing::XvfbServer x;
  ASSERT_TRUE(x.Start(2280, 740)) << x.Error();
  ASSERT_TRUE(Velum::InitWindowSystem("gtk"));
  {
    ScratchUserFolders user;  // after the server, whose start points the runtime folder elsewhere
    GuiMainWindow gui;
    ASSERT_TRUE(gui.Create());
    Orvane::KeyboardDlg* window = &gui.Window();
    Orvane::MainWindowParts& parts = gui.Parts();
    window->SetWindowPos(nullptr, 0, 10, 0, 0, Velum::SWP_NOSIZE | Velum::SWP_NOZORDER);
    window->ShowWindow(Velum::SW_SHOW);
    auto sim = Orvane::SimKeyboardWindow::Open(parts, *window);
    ASSERT_NE(sim, nullptr);
    auto settled = [&] { return window->Commands().Empty() && window->IsResting(); };
    ASSERT_TRUE(PumpGui([&] { return window->KeyboardConnected() && settled(); }));
    Velum::RECT beside;
    ASSERT_TRUE(Velum::GetWindowRect(sim->GetSafeHwnd(), &beside));
    EXPECT_GE(beside.left, 1280) << "placed right of the main window";

    // Static in blue, with the pointer.
    window->SelectPage(Orvane::Page::kLight);
    ASSERT_TRUE(PumpGui(settled));
    auto click = [&](Velum::HWND hwnd, Velum::CPoint client) {
      const Velum::CPoint p = OnScreen(hwnd, client);
      ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}));
    };
    auto* list = dynamic_cast<Velum::DListBox*>(window->GetControl(Id::kEffectList));
    ASSERT_NE(list, nullptr);
    const Velum::CRect rows = list->GetRect();
    click(window->GetSafeHwnd(), {rows.left + 80, rows.top + 3 * list->GetItemHeight() + list->GetItemHeight() / 2});
    ASSERT_TRUE(PumpGui([&] { return list->GetCurSel() == 3 && settled(); }));
    click(window->GetSafeHwnd(), window->GetControl(Id::kReadyColours + 3)->GetRect().CenterPoint());
    ASSERT_TRUE(PumpGui([&] { return parts.SimulatedKeyboard()->State().lighting.colour == 0xFF0000u && settled(); }));

    // The key on the screen turns blue.
    const Velum::CRect cap = sim->View().CapRect(4);
    const Velum::CPoint inside = OnScreen(sim->GetSafeHwnd(), {cap.left + 4, cap.top + 4});
    EXPECT_TRUE(PumpGui([&] { return x.RootPixel(inside.x, inside.y) == 0x0000FFu; /* RGB */ }))
        << std::hex << x.RootPixel(inside.x, inside.y);

    // A key pressed there with the pointer passes through to the system.
    const Velum::CPoint c = OnScreen(sim->GetSafeHwnd(), sim->View().CapRect(6).CenterPoint());
    ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(c.x), std::to_string(c.y), "mousedown", "1"}));
    EXPECT_TRUE(PumpGui([&] { return sim->View().HeldKey() == 6u; }));
    ASSERT_TRUE(x.Xdotool({"mouseup", "1"}));
    EXPECT_TRUE(PumpGui([&] { return sim->View().HeldKey() == 0u && sim->LogLine() == u"C: passed through"; }));

    std::filesystem::create_directories(ORVANE_BINARY_DIR "/artefacts");
    const std::string shot = ORVANE_BINARY_DIR "/artefacts/sim_keyboard_windows.png";
    std::filesystem::remove(shot);
    // The picture with the log line is drawn before it is taken.
    Velum::UpdateWindow(sim->GetSafeHwnd());
    x.RootPixel(0, 0);
    EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", shot}, 20s), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    sim.reset();
    gui.Close();
    Orvane::SetProgramFolder(u"");
    Velum::Manager::SetProgramFolder(u"");
  }
  Velum::ShutdownWindowSystem();
  x.Stop();
}

}  // namespace
}  // namespace OrvaneTest
