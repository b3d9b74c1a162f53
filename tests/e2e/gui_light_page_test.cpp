// The light page on the gtk backend under a private Xvfb, the main window in
// this process with the simulated keyboard: the brightness slider dragged
// with real pointer events (xdotool) ends where the pointer let go, in the
// store and on the keyboard. A screenshot of the page is kept in
// build/artefacts/light_page.png.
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
#include "app/pages/light_page.h"
#include "files/language_texts.h"
#include "gui_main_window.h"
#include "main_window_fixture.h"
#include "program_process.h"
#include "sim/sim_keyboard.h"
#include "store/light_store.h"
#include "support/scratch_folder.h"
#include "tests/ui/host/xvfb_server.h"
#include "ui/controls/m_slider.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
namespace Id = Orvane::LightControl;

TEST(GuiLightPage, DraggingTheBrightnessSliderWithThePointerEndsWhereItLetGo) {
  Velum::Testing::XvfbServer x;
  ASSERT_TRUE(x.Start(1280, 800)) << x.Error();
  ASSERT_TRUE(Velum::InitWindowSystem("gtk"));
  {
    ScratchUserFolders user;  // after the server, whose start points the runtime folder elsewhere
    GuiMainWindow gui;
    ASSERT_TRUE(gui.Create());
    Orvane::KeyboardDlg* window = &gui.Window();
    Orvane::MainWindowParts& parts = gui.Parts();
    window->CenterWindow();
    window->ShowWindow(Velum::SW_SHOW);
    auto settled = [&] { return window->Commands().Empty() && window->IsResting(); };
    ASSERT_TRUE(PumpGui([&] { return window->KeyboardConnected() && settled(); }));
    window->SelectPage(Orvane::Page::kLight);
    ASSERT_TRUE(PumpGui(settled));
    Orvane::SimKeyboard& keyboard = *parts.SimulatedKeyboard();
    const int commands_before = keyboard.State().lighting_commands;

    auto* slider = dynamic_cast<Velum::MSlider*>(window->GetControl(Id::kBrightness));
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->GetProgress(), 5) << "the layout's default brightness";
    Velum::RECT on_screen;
    ASSERT_TRUE(Velum::GetWindowRect(window->GetSafeHwnd(), &on_screen));
    // The window's picture has reached the screen where the slider is.
    const Velum::CPoint thumb = slider->GetThumbRect().CenterPoint();
    const int sx = on_screen.left + thumb.x;
    const int sy = on_screen.top + thumb.y;
    ASSERT_TRUE(PumpGui([&] { return x.RootPixel(sx, sy) != 0 && x.RootPixel(sx, sy) != 0xFFFFFFFFu; }));

    // A drag from the thumb (at the right end) to a quarter of the track, in steps.
    const Velum::CRect track = slider->GetRect();
    std::vector<std::string> drag = {"mousemove", std::to_string(sx), std::to_string(sy), "mousedown", "1"};
    const int target = on_screen.left + track.left + track.Width() / 4;
    for (int step = 1; step <= 20; ++step) {
      drag.insert(drag.end(), {"mousemove", std::to_string(sx + (target - sx) * step / 20), std::to_string(sy)});
    }
    drag.insert(drag.end(), {"mouseup", "1"});
    ASSERT_TRUE(x.Xdotool(drag));
    ASSERT_TRUE(PumpGui([&] { return !slider->IsDragging() && keyboard.State().lighting_commands > commands_before; }));
    ASSERT_TRUE(PumpGui(settled));

    const int shown = slider->GetProgress();
    EXPECT_EQ(shown, 2) << "a quarter of 1..5";
    Orvane::LightRecord row;
    ASSERT_TRUE(Orvane::GetLight(1, 1, row));
    EXPECT_EQ(row.brightness, shown);
    EXPECT_EQ(keyboard.State().lighting.brightness, shown);
    EXPECT_LE(keyboard.State().lighting_commands - commands_before, 2);

    // The page as the user sees it.
    window->GetPaintManager().RenderFrame(window->GetPaintManager().GetClientRect());
    PumpGui([] { return false; }, 300);
    std::filesystem::create_directories(ORVANE_BINARY_DIR "/artefacts");
    const std::string shot = ORVANE_BINARY_DIR "/artefacts/light_page.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", "-crop",
                        "1280x720+" + std::to_string(on_screen.left) + "+" + std::to_string(on_screen.top), shot},
                       20s),
              0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    gui.Close();
    Orvane::SetProgramFolder(u"");
    Velum::Manager::SetProgramFolder(u"");
  }
  Velum::ShutdownWindowSystem();
  x.Stop();
}

}  // namespace
}  // namespace OrvaneTest
