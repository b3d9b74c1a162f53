// Key remap latency as a player feels it: from an intercepted key press
// entering the filter to the virtual device's keyboard report being written.
//
// The press enters the simulated filter on this thread; the filter monitor's
// polling thread completes its pending request and offers the event to the
// main window's handler, which finds the virtual device again and writes the
// report (key A remapped to B, from a real store). The timestamps are taken
// just before the press enters the filter and as the report reaches the
// simulated device. Each press is released (and its report awaited) before the
// next. Prints "p50: <µs>", "p99: <µs>" and "max: <µs>" over 10,000 presses.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "device/filter_monitor.h"
#include "device/key_event_handler.h"
#include "device/vhidev.h"
#include "sim/sim_driver_link.h"
#include "store/config_database.h"
#include "store/key_assignment_store.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;

class BenchHost final : public Orvane::KeyEventHost {
 public:
  int CurrentProfile() override { return 1; }
  int CurrentFnLayer() override { return 0; }
  void QueueMacro(int) override {}
  void RunPayloadAction(int) override {}
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

}  // namespace

int main() {
  using namespace Orvane;
  constexpr int kPresses = 10000;
  constexpr int kKeyA = 4, kKeyB = 5;

  std::string folder = (std::filesystem::temp_directory_path() / "orvane-remap-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "bench_remap: no temporary folder\n");
    return 1;
  }
  if (!ConfigDatabase::Instance().OpenForModel(Velum::Utf8ToUtf16(folder) + u"/", u"Bench")) {
    std::fprintf(stderr, "bench_remap: cannot create the database in %s\n", folder.c_str());
    return 1;
  }
  KeyAssignmentRecord row;
  row.profile = 1;
  row.key_code = kKeyA;
  row.macro_type = 2;
  row.macro_value = kKeyB;
  SaveKeyAssignment(row);

  SimDriverLink link;
  VHidev device(link);
  FilterMonitor filter(link);
  BenchHost host;
  KeyEventHandler handler(device, filter, host);
  if (!device.FindVirtualDevice() || !filter.OpenFilter()) {
    std::fprintf(stderr, "bench_remap: the simulated drivers did not open\n");
    return 1;
  }
  filter.AddMonitor(&handler, &KeyEventHandler::OnKeyEvent, 0);
  handler.RebuildInterceptTable();
  if (!link.Filter().WaitUntilWaiting(true, std::chrono::seconds(5))) {
    std::fprintf(stderr, "bench_remap: polling did not start\n");
    return 1;
  }

  // The time the last keyboard report reached the device.
  std::atomic<Clock::rep> written{0};
  link.VirtualDevice().SetWriteObserver([&](std::span<const uint8_t> buffer) {
    if (buffer.size() > 1 && buffer[1] == kKeyboardReportId) written.store(Clock::now().time_since_epoch().count());
  });

  std::vector<double> latencies;
  latencies.reserve(kPresses);
  size_t reports = link.VirtualDevice().ReportCount();
  for (int i = 0; i < kPresses; ++i) {
    Clock::time_point entered = Clock::now();
    link.Filter().Press(kKeyA);
    if (!link.VirtualDevice().WaitForReports(++reports, std::chrono::seconds(5))) {
      std::fprintf(stderr, "bench_remap: press %d produced no report\n", i);
      return 1;
    }
    latencies.push_back(Micros(Clock::time_point(Clock::duration(written.load())) - entered));
    link.Filter().Release(kKeyA);
    if (!link.VirtualDevice().WaitForReports(++reports, std::chrono::seconds(5))) {
      std::fprintf(stderr, "bench_remap: release %d produced no report\n", i);
      return 1;
    }
  }
  handler.Shutdown();
  ConfigDatabase::Instance().Close();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) { return latencies[static_cast<size_t>(q * (latencies.size() - 1))]; };
  std::printf("p50: %.1f\np99: %.1f\nmax: %.1f\n", at(0.50), at(0.99), latencies.back());
  return 0;
}
