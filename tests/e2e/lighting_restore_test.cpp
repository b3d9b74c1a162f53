// The main window sends the lighting again after the computer woke and after
// the keyboard was plugged in again: logind's announcements come from a login
// manager of the test's own on a private bus, the keyboard is the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/device_commands.h"
#include "main_window_fixture.h"
#include "platform/linux/logind_sleep_monitor.h"
#include "device/keyboard_reports.h"
#include "sim/sim_hid_bus.h"
#include "sim/sim_keyboard.h"
#include "store/light_store.h"
#include "support/private_bus.h"

namespace OrvaneTest {
namespace {

using namespace Orvane;

constexpr int32_t kPerKeyMode = 11;  // the shipped layout's per-key effect

std::vector<int> Tail(const std::vector<int>& all, size_t from) {
  return from < all.size() ? std::vector<int>(all.begin() + static_cast<long>(from), all.end()) : std::vector<int>{};
}

class LightingRestoreWindow : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_FALSE(bus.Address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(logind.Ready());
    setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.Address().c_str(), 1);
    Open();
    auto* monitor = dynamic_cast<LogindSleepMonitor*>(&parts->GetSleepMonitor());
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return monitor->Listening(); }));
    // Rows for the effects the tests choose, under the lighting profile.
    for (int32_t mode : {0, kPerKeyMode}) {
      LightRecord light;
      light.profile = MainWindowState::kLightingProfile;
      light.mode = mode;
      light.brightness = 3;
      light.speed = 2;
      ASSERT_GT(AddLight(light), 0);
    }
    ASSERT_EQ(AddKeyLights({{0, 1, kCustomColourSet, 0x04, 0x0000FF}, {0, 1, kCustomColourSet, 0x05, 0x00FF00}}), 2);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }

  SimKeyboard& Keyboard() { return *parts->SimulatedKeyboard(); }
  // Waits until `command` was queued after `from` and the window came to rest.
  bool QueuedAfter(size_t from, WorkerCommand command) {
    bool queued = PumpUntil([&] {
      std::vector<int> tail = Tail(Queued(), from);
      return std::find(tail.begin(), tail.end(), static_cast<int>(command)) != tail.end();
    });
    return Settle() && queued;
  }

  PrivateBus bus;
  FakeLogind logind{bus};
};

TEST_F(LightingRestoreWindow, AWakeUpSendsTheEffectOnceTheKeyboardAnswers) {
  size_t before = Queued().size();
  SimFirmwareState was = Keyboard().State();
  ASSERT_TRUE(logind.PrepareForSleep(true));
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_TRUE(QueuedAfter(before, WorkerCommand::kApplyLighting));
  EXPECT_EQ(Tail(Queued(), before), (std::vector<int>{2, 13, 5, 7}));
  EXPECT_EQ(Keyboard().State().lighting_commands, was.lighting_commands + 1);
  EXPECT_EQ(Keyboard().State().custom_transfers, was.custom_transfers) << "not a per-key effect";

  // The wake-up announced again is the same wake-up: the next rescan comes
  // only with the next sleep's wake-up, and everything after it once.
  before = Queued().size();
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_TRUE(logind.PrepareForSleep(true));
  ASSERT_TRUE(logind.PrepareForSleep(false));
  ASSERT_TRUE(QueuedAfter(before, WorkerCommand::kApplyLighting));
  EXPECT_EQ(Tail(Queued(), before), (std::vector<int>{2, 13, 5, 7}));
  EXPECT_EQ(Keyboard().State().lighting_commands, was.lighting_commands + 2);
}

TEST_F(LightingRestoreWindow, PluggingTheKeyboardInAgainSendsThePerKeyEffectAndItsColours) {
  window->SetCurrentLightingMode(kPerKeyMode);
  SimFirmwareState was = Keyboard().State();
  parts->SimBus()->Unplug(parts->SimulatedKeyboard());
  ASSERT_TRUE(PumpUntil([&] { return !window->KeyboardPresent(); }));
  ASSERT_TRUE(Settle());

  size_t before = Queued().size();
  parts->SimBus()->Replug(parts->SimulatedKeyboard());
  ASSERT_TRUE(QueuedAfter(before, WorkerCommand::kCustomColours));
  EXPECT_EQ(Tail(Queued(), before), (std::vector<int>{2, 13, 5, 7, 8}));
  SimFirmwareState now = Keyboard().State();
  EXPECT_EQ(now.lighting_commands, was.lighting_commands + 1);
  EXPECT_EQ(now.custom_transfers, was.custom_transfers + 1);
  bool red = false, green = false;
  for (int led = 0; led < kCustomColourLedLimit; ++led) {
    red = red || now.CustomColour(led) == 0x0000FFu;
    green = green || now.CustomColour(led) == 0x00FF00u;
  }
  EXPECT_TRUE(red && green) << "the stored key colours arrived";
}

}  // namespace
}  // namespace OrvaneTest
