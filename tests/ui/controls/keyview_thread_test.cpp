// Colour setters called from other threads while the window thread paints the
// view, moves, hides and shows it and scrolls its panel, and the multimedia
// tick animates it: nothing is lost or torn, and the last colours reach the
// screen through the queued redraw requests. Run this suite under the address
// and thread sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "keyview_support.h"
#include "ui/controls/c_scroll_vertical.h"
#include "ui/controls/m_panel.h"
#include "ui/host/headless/headless_input.h"
#include "ui/m_render.h"

namespace KeyviewTest {
namespace {

using Velum::KeyboardCtrl;
namespace Headless = Velum::Headless;

TEST_F(KeyviewTestBase, ColourSettersFromOtherThreadsWhilePaintingAndTicking) {
  Layout layout = ReadLayout("T880");
  ASSERT_EQ(layout.keys.size(), 104u);
  ViewDialog dialog;
  ASSERT_TRUE(dialog.Make(1020, 420));
  auto* view = dynamic_cast<KeyboardCtrl*>(dialog.AddInPanel(u"KeyboardCtrl", 72, CRect(0, 0, 1020, 420), CRect()));
  ASSERT_NE(view, nullptr);
  FillView(*view, layout);
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeLighting);
  view->SetLightSpeed(7);
  ASSERT_TRUE(dialog.ShowAndPaint());
  ASSERT_NE(dialog.SetMTimer(5), 0u);
  auto* panel = dynamic_cast<Velum::MPanel*>(view->GetParantObject());
  ASSERT_NE(panel, nullptr);
  Velum::CScrollVertical* bar = panel->GetVScrollBar();
  ASSERT_NE(bar, nullptr);
  bar->SetScrollInfo(840, 0, 420, 10);
  bar->SetVisible(1);

  // The other threads go on until the window thread has had its rounds too,
  // so that their requests meet its changes however the threads are timed.
  constexpr int kRounds = 1500;
  constexpr int kWindowRounds = 150;
  std::atomic<int> running{2};
  std::atomic<int> window_rounds{0};
  auto more = [&](int round) { return round < kRounds || window_rounds.load() < kWindowRounds; };
  // The worker: key sampling as the music and screen lighting do it.
  std::thread worker([&] {
    std::vector<uint8_t> frames(layout.keys.size() * 3);
    for (int round = 0; more(round); ++round) {
      for (const LayoutKey& key : layout.keys) view->SetKeyColor(key.code, static_cast<uint32_t>(round));
      view->UpdateControl(1, 0);
      if (round % 10 == 0) {
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<uint8_t>(i + round);
        view->SetLightModeData(frames.data(), static_cast<int>(frames.size()));
      }
      view->SetAllSelectColor(0x00FF00);
    }
    --running;
  });
  // The audio thread: the level sender turning every key cyan.
  std::thread audio([&] {
    for (int round = 0; more(round); ++round) {
      view->SetMusicBrightness(round);
      view->SetLightModeColor(round % 2, 0x0000FF);
      (void)view->GetKeyColor(0x29);
    }
    --running;
  });
  // The window thread keeps painting and handling input meanwhile, and
  // changes what the other threads' redraw requests depend on: the view's
  // rectangle and visibility and the panel's scroll position.
  int rounds = 0;
  while (running > 0) {
    Headless::MouseMoveTo(dialog.GetSafeHwnd(), 60 + 24 + (rounds % 300), 60 + 30);
    Headless::PumpMessages();
    CRect moved = layout.view;
    moved.OffsetRect(rounds % 5, rounds % 3);
    view->SetRect(moved);
    view->SetVisible(rounds % 4 != 3);
    bar->SetScrollCurrentPos((rounds * 37) % 400);
    if (rounds % 10 == 0) dialog.GetPaintManager().RenderFrame(dialog.GetPaintManager().GetClientRect());
    window_rounds = ++rounds;
  }
  worker.join();
  audio.join();
  dialog.GetPaintManager().KillMTimer();
  EXPECT_GE(rounds, kWindowRounds);
  view->SetVisible(1);
  view->SetRect(layout.view);
  bar->SetScrollCurrentPos(0);
  bar->SetVisible(0);

  // The final state is whole, and a last change from another thread reaches
  // the screen through the window thread.
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeMusic);
  std::thread last([&] { view->ResetAllItemsColor(0x0000FF); });
  last.join();
  for (const LayoutKey& key : layout.keys) EXPECT_EQ(view->GetKeyColor(key.code), 0x0000FFu);
  // The outline of Esc (picture 24, 28 at client 60, 60) in red.
  HWND hwnd = dialog.GetSafeHwnd();
  EXPECT_TRUE(Headless::PumpUntil(
      [&] {
        uint32_t p = Pixel(hwnd, 60 + 24 + 17, 60 + 28);
        return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
      },
      2000))
      << std::hex << Pixel(hwnd, 60 + 24 + 17, 60 + 28);
}

}  // namespace
}  // namespace KeyviewTest
