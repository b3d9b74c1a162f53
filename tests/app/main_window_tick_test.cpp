// The paint manager's multimedia tick paused while a window shows nothing
// (the main window hidden in the tray): no ticks and no timer wake-ups, then
// the same tick again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ui/host/headless/headless_input.h"
#include "ui/host/mm_timer.h"
#include "ui/host/window_system.h"
#include "ui/m_control.h"
#include "ui/m_dialog.h"

namespace {

using namespace Velum;
using namespace std::chrono_literals;

class Ticked final : public MControl {
 public:
  Ticked(MObject* parent) : MControl(parent, 10, CRect(0, 0, 10, 10)) { SetRunTimer(1); }
  void DrawControl(cairo_t*, const CRect&) override {}
  int OnControlTimer() override {
    ++ticks;
    return 0;
  }
  std::atomic<int> ticks{0};
};

class TickTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitWindowSystem("headless"));
    ASSERT_NE(dialog.Create(nullptr, u"Ticks", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 100)), nullptr);
    probe = static_cast<Ticked*>(dialog.GetPaintManager().AddControl(std::make_unique<Ticked>(&dialog)));
    dialog.GetPaintManager().AddMTimer(probe);
  }
  void TearDown() override {
    dialog.GetPaintManager().KillMTimer();
    dialog.DestroyWindow();
    ShutdownWindowSystem();
  }
  // Ticks run on the timer thread and post nothing here: look every millisecond.
  bool TicksReach(int count) {
    auto deadline = std::chrono::steady_clock::now() + 3s;
    while (probe->ticks < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  MDialog dialog;
  Ticked* probe = nullptr;
};

TEST_F(TickTest, APausedTickNeitherTicksNorWakesAndResumesUnderItsId) {
  PaintManager& m = dialog.GetPaintManager();
  UINT id = m.SetMTimer(5);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(TicksReach(3));

  m.PauseMTimer(true);
  EXPECT_TRUE(m.IsMTimerPaused());
  int ticks = probe->ticks;
  uint64_t wakeups = MultimediaTimerWakeups();
  std::this_thread::sleep_for(100ms);  // twenty periods: none may tick
  EXPECT_EQ(probe->ticks, ticks);
  EXPECT_LE(MultimediaTimerWakeups(), wakeups + 1) << "the timer thread rests without a timer";

  m.PauseMTimer(false);
  ASSERT_TRUE(TicksReach(ticks + 3));
  // The id SetMTimer gave still stops it.
  m.KillMTimer(id);
  ticks = probe->ticks;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(probe->ticks, ticks);
  m.PauseMTimer(true);
  m.PauseMTimer(false);  // nothing to resume after the kill
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(probe->ticks, ticks);
}

TEST_F(TickTest, ATickSetWhilePausedStartsWhenThePauseEnds) {
  PaintManager& m = dialog.GetPaintManager();
  m.PauseMTimer(true);
  ASSERT_NE(m.SetMTimer(5), 0u);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(probe->ticks, 0);
  m.PauseMTimer(false);
  EXPECT_TRUE(TicksReach(2));
}

}  // namespace
