// The driver link on the simulated drivers with a real store: the virtual
// device client, the filter monitor and the main window's key-event handler,
// with a host that records what it is handed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "device/filter_monitor.h"
#include "device/key_event_handler.h"
#include "device/vhidev.h"
#include "sim/sim_driver_link.h"
#include "store/key_assignment_store.h"
#include "store/store_fixture.h"
#include "tests/keys/fake_pause_clock.h"

namespace OrvaneTest {

inline constexpr std::chrono::milliseconds kBound{5000};

class DriverTest : public Orvane::Test::StoreTest, public Orvane::KeyEventHost {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(device.FindVirtualDevice());
    ASSERT_TRUE(filter.AddMonitor(&handler, &Orvane::KeyEventHandler::OnKeyEvent, 0));
    ASSERT_TRUE(filter.OpenFilter());
  }
  void TearDown() override {
    filter.StopPolling();
    StoreTest::TearDown();
  }

  // KeyEventHost
  int CurrentProfile() override { return profile; }
  int CurrentFnLayer() override { return 0; }
  void QueueMacro(int macro_id) override {
    std::lock_guard lock(host_mutex);
    macros.push_back(macro_id);
  }
  void RunPayloadAction(int payload_id) override {
    std::lock_guard lock(host_mutex);
    payloads.push_back(payload_id);
  }
  std::vector<int> Macros() {
    std::lock_guard lock(host_mutex);
    return macros;
  }
  std::vector<int> Payloads() {
    std::lock_guard lock(host_mutex);
    return payloads;
  }

  void Assign(int key_code, int type, int value) {
    Orvane::KeyAssignmentRecord row;
    row.profile = profile;
    row.key_code = key_code;
    row.macro_type = type;
    row.macro_value = value;
    ASSERT_GT(Orvane::SaveKeyAssignment(row), 0);
  }
  // Applies the assignments and waits for the polling thread's first request.
  void Apply() {
    handler.RebuildInterceptTable();
    if (filter.IsPolling()) {
      ASSERT_TRUE(sim().WaitUntilWaiting(true, kBound));
    }
  }
  // A key of the keyboard goes down or up; returns when the handler is done with it.
  void Press(int usage) {
    ASSERT_TRUE(sim().Press(usage));
    ASSERT_TRUE(sim().WaitUntilIdle(kBound));
  }
  void Release(int usage) {
    ASSERT_TRUE(sim().Release(usage));
    ASSERT_TRUE(sim().WaitUntilIdle(kBound));
  }

  Orvane::SimFilterDriver& sim() { return link.Filter(); }
  Orvane::SimVirtualDevice& out() { return link.VirtualDevice(); }

  int profile = 1;
  Orvane::SimDriverLink link;
  Orvane::VHidev device{link};
  Orvane::FilterMonitor filter{link};
  FakePauseClock clock;
  Orvane::KeyEventHandler handler{device, filter, *this, clock};

  std::mutex host_mutex;
  std::vector<int> macros;
  std::vector<int> payloads;
};

}  // namespace OrvaneTest
