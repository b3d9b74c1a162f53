// The custom key page on the gtk backend under a private Xvfb, with the
// simulated keyboard and drivers: real pointer clicks (xdotool) on the key A
// and then on the picker's B assign B to A, and a press of A then types B.
// A screenshot of the page, with the tip of A under the pointer, is kept in
// build/tests/artifacts/custom_key_page.png.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/folders.h"
#include "app/keyboard_dlg.h"
#include "app/main_window_parts.h"
#include "app/pages/custom_key_page.h"
#include "app/pages/custom_key_support.h"
#include "files/language_texts.h"
#include "gui_main_window.h"
#include "main_window_fixture.h"
#include "program_process.h"
#include "sim/sim_driver_link.h"
#include "store/key_assignment_store.h"
#include "support/scratch_folder.h"
#include "ui/controls/d_list_box.h"
#include "tests/ui/host/xvfb_server.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace OrvaneTest {
namespace {

using namespace std::chrono_literals;
constexpr int kKeyA = 4, kKeyB = 5;

TEST(GuiCustomKeyPage, PointerClicksOnAKeyAndThenOnAPickerItemAssignIt) {
  Velum::Testing::XvfbServer x;
  ASSERT_TRUE(x.Start(1280, 800)) << x.Error();
  ScratchUserFolders user;  // after the server, whose start points the runtime folder elsewhere
  ASSERT_TRUE(Velum::InitWindowSystem("gtk"));
  {
    GuiMainWindow gui;
    ASSERT_TRUE(gui.Create());
    Orvane::KeyboardDlg* window = &gui.Window();
    window->CenterWindow();
    window->ShowWindow(Velum::SW_SHOW);
    auto* page = dynamic_cast<Orvane::CustomKeyPage*>(window->GetPage(Orvane::Page::kCustomKey));
    ASSERT_NE(page, nullptr);
    Velum::KeyboardCtrl* view = page->KeyboardView();
    ASSERT_TRUE(PumpGui([&] {
      return window->KeyboardConnected() && window->CurrentPage() == Orvane::Page::kCustomKey &&
             page->Profiles().List()->GetItemCount() == 3 && window->Commands().Empty() && window->IsResting();
    })) << "the custom key page did not come up";

    const Velum::CRect frame = window->GetWindowRect();
    auto on_screen = [&](Velum::CPoint p) { return Velum::CPoint{frame.left + p.x, frame.top + p.y}; };
    auto click = [&](Velum::CPoint p) {
      Velum::CPoint s = on_screen(p);
      return x.Xdotool({"mousemove", std::to_string(s.x), std::to_string(s.y), "click", "1"});
    };
    const Velum::CPoint key = KeyCentre(*view, kKeyA);
    const Velum::CPoint item = PickerCentre(*page->Picker(), kKeyB);
    ASSERT_TRUE(key != kNowhere && item != kNowhere);
    // The page's picture has reached the screen: the keyboard's picture is not black there.
    ASSERT_TRUE(PumpGui([&] {
      uint32_t pixel = x.RootPixel(on_screen(key).x, on_screen(key).y);
      return pixel != 0 && pixel != 0xFFFFFFFFu;
    }));

    ASSERT_TRUE(click(key));
    ASSERT_TRUE(PumpGui([&] { return page->CurrentKey() == kKeyA; })) << "the click on A did not arrive";
    ASSERT_TRUE(click(item));
    Orvane::KeyAssignmentRecord row;
    const int32_t profile = window->State().current_profile;
    ASSERT_TRUE(PumpGui([&] { return Orvane::GetKeyAssignment(profile, 0, kKeyA, row); }));
    EXPECT_EQ(row.macro_type, 2);
    EXPECT_EQ(row.macro_value, kKeyB);

    // A press of A through the simulated filter types B.
    Orvane::SimDriverLink& driver = *gui.Parts().SimDriver();
    ASSERT_TRUE(driver.Filter().WaitUntilWaiting(true, 5s));
    driver.VirtualDevice().ClearReports();
    ASSERT_TRUE(driver.Filter().Press(kKeyA));
    ASSERT_TRUE(driver.VirtualDevice().WaitForReports(1, 5s));
    EXPECT_EQ(driver.VirtualDevice().KeysDown(), std::set<int>{kKeyB});
    ASSERT_TRUE(driver.Filter().Release(kKeyA));
    ASSERT_TRUE(driver.VirtualDevice().WaitForReports(2, 5s));
    EXPECT_TRUE(driver.VirtualDevice().NothingHeld());

    // The pointer rests on A: its tip shows what it does now. The screen is kept.
    // The first move onto a key makes it the hovered one; the next shows its tip.
    Velum::CPoint rest = on_screen(key);
    ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(rest.x - 2), std::to_string(rest.y)}));
    ASSERT_TRUE(PumpGui([&] { return view->GetHoverItem() == KeyIndex(*view, kKeyA); }));
    ASSERT_TRUE(x.Xdotool({"mousemove", std::to_string(rest.x + 2), std::to_string(rest.y)}));
    Velum::HWND tip = nullptr;
    EXPECT_TRUE(PumpGui([&] {
      tip = Velum::FindWindow(nullptr, u"KeyboardTip Window");
      if (tip == nullptr || !Velum::IsWindowVisible(tip)) return false;
      Velum::RECT r;
      Velum::GetWindowRect(tip, &r);
      uint32_t pixel = x.RootPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      return pixel != 0 && pixel != 0xFFFFFFFFu;  // its picture is on the screen
    })) << "no tip over the key";
    std::filesystem::create_directories(ORVANE_BINARY_DIR "/tests/artifacts");
    const std::string shot = ORVANE_BINARY_DIR "/tests/artifacts/custom_key_page.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(RunToEnd({"import", "-display", x.Display(), "-window", "root", shot}, 20s), 0);
    EXPECT_TRUE(std::filesystem::exists(shot));

    window->DestroyWindow();
  }
  Velum::ShutdownWindowSystem();
  Orvane::SetProgramFolder(u"");
  Velum::Manager::SetProgramFolder(u"");
  x.Stop();
}

}  // namespace
}  // namespace OrvaneTest
