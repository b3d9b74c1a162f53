// Colour frames posted from other threads while the window thread paints the
// view, moves, hides and shows it and scrolls its panel, and the multimedia
// tick animates it: no frame is applied in part, frames the window has no time
// for are dropped, and the last one reaches the keys and the screen. Run this
// suite under the address and thread sanitizers.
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

TEST_F(KeyviewTestBase, ColourFramesFromOtherThreadsWhilePaintingAndTicking) {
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
  // so that their frames meet its changes however the threads are timed.
  constexpr int kRounds = 1500;
  constexpr int kWindowRounds = 150;
  std::atomic<int> running{2};
  std::atomic<int> window_rounds{0};
  std::atomic<int> posted{0};
  auto more = [&](int round) { return round < kRounds || window_rounds.load() < kWindowRounds; };
  // The worker and the audio thread: colour frames as the screen and music
  // lighting stream them, each a whole frame of one colour.
  auto feeder = [&](uint32_t base) {
    Velum::KeyColourFrame frame;
    for (int round = 0; more(round); ++round) {
      for (const LayoutKey& key : layout.keys) frame.Set(key.code, base + static_cast<uint32_t>(round));
      view->PostColourFrame(frame);
      ++posted;
    }
    --running;
  };
  std::thread worker(feeder, 0x000000u);
  std::thread audio(feeder, 0x100000u);
  // The window thread keeps painting and handling input meanwhile, and
  // changes what the frames' repaints depend on: the view's rectangle and
  // visibility and the panel's scroll position. Every frame it applies is
  // whole: one colour for every key.
  int rounds = 0;
  bool whole = true;
  std::vector<uint8_t> frames(layout.keys.size() * 3);
  while (running > 0) {
    if (rounds % 10 == 0) {
      // Lighting frames change under the multimedia tick that animates them.
      for (size_t i = 0; i < frames.size(); ++i) frames[i] = static_cast<uint8_t>(i + rounds);
      view->SetLightModeData(frames.data(), static_cast<int>(frames.size()));
    }
    Headless::MouseMoveTo(dialog.GetSafeHwnd(), 60 + 24 + (rounds % 300), 60 + 30);
    Headless::PumpMessages();
    uint32_t first = view->GetKeyColor(layout.keys.front().code);
    for (const LayoutKey& key : layout.keys) whole = whole && view->GetKeyColor(key.code) == first;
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
  Headless::PumpMessages();
  dialog.GetPaintManager().KillMTimer();
  EXPECT_GE(rounds, kWindowRounds);
  EXPECT_TRUE(whole) << "a frame was applied in part";
  EXPECT_GE(view->GetAppliedFrameCount(), 1);
  EXPECT_LT(view->GetAppliedFrameCount(), posted.load()) << "frames the window had no time for are dropped";
  view->SetVisible(1);
  view->SetRect(layout.view);
  bar->SetScrollCurrentPos(0);
  bar->SetVisible(0);

  // The last frame from another thread reaches the keys and the screen
  // through the window thread.
  view->SetKeyboardCtrlMode(KeyboardCtrl::kModeMusic);
  std::thread last([&] {
    Velum::KeyColourFrame frame;
    for (const LayoutKey& key : layout.keys) frame.Set(key.code, 0x0000FF);
    view->PostColourFrame(frame);
  });
  last.join();
  EXPECT_TRUE(Headless::PumpUntil([&] { return view->GetKeyColor(layout.keys.back().code) == 0x0000FFu; }, 2000));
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
