// Macro playback timing as a player feels it: a macro of 200 events (100 keys
// pressed and released) with a delay of 10 ms after each, from a real store,
// played by the macro player on the real clock through the simulated virtual
// device. Each event's report is timestamped as it reaches the device.
//
// Per play: the total is the time from the first event's report to the
// report that ends the pass (the release of everything, written once the
// last event's delay has passed): 2,000 ms when every delay is kept. An
// event's lateness is how much later than first + 10 ms x its position its
// report arrived. Prints "total: <ms>" (mean, and the worst), the total's
// error in per cent, and "lateness p50/p99/max: <ms>" over five plays.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/vhidev.h"
#include "macros/macro_player.h"
#include "sim/sim_driver_link.h"
#include "store/config_database.h"
#include "store/macro_store.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  using namespace Orvane;
  constexpr int kEvents = 200;
  constexpr int kDelayMs = 10;
  constexpr int kPlays = 5;

  std::string folder = (std::filesystem::temp_directory_path() / "orvane-macro-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "bench_macro_timing: no temporary folder\n");
    return 1;
  }
  if (!ConfigDatabase::Instance().OpenForModel(Velum::Utf8ToUtf16(folder) + u"/", u"Bench")) {
    std::fprintf(stderr, "bench_macro_timing: cannot create the database in %s\n", folder.c_str());
    return 1;
  }
  auto macro_id = static_cast<int32_t>(AddMacro(u"Bench"));
  std::vector<MacroEventRecord> events;
  for (int i = 0; i < kEvents; ++i) {
    MacroEventRecord e;
    e.macro_id = macro_id;
    e.type = i % 2 == 0 ? 2 : 3;  // down, then up
    e.record_index = i;
    e.value = 'A' + (i / 2) % 26;
    e.delay_time = kDelayMs;
    events.push_back(e);
  }
  if (AddMacroEvents(events) != kEvents) {
    std::fprintf(stderr, "bench_macro_timing: the events were not stored\n");
    return 1;
  }

  SimDriverLink link;
  VHidev device(link);
  MacroPlayer player(device);
  std::mutex mutex;
  std::vector<Clock::time_point> written;  // every report, as it arrived
  link.VirtualDevice().SetWriteObserver([&](std::span<const uint8_t>) {
    Clock::time_point now = Clock::now();
    std::lock_guard lock(mutex);
    written.push_back(now);
  });

  std::vector<double> totals, lateness;
  for (int play = 0; play < kPlays; ++play) {
    {
      std::lock_guard lock(mutex);
      written.clear();
    }
    if (!player.Play(macro_id)) {
      std::fprintf(stderr, "bench_macro_timing: the macro did not play\n");
      return 1;
    }
    std::lock_guard lock(mutex);
    // Four reports release everything first, then one per event, then four again.
    constexpr size_t kFirst = 4;
    if (written.size() != kFirst + kEvents + 4) {
      std::fprintf(stderr, "bench_macro_timing: %zu reports instead of %d\n", written.size(), kEvents + 8);
      return 1;
    }
    Clock::time_point start = written[kFirst];
    for (int i = 0; i < kEvents; ++i) {
      Clock::time_point due = start + std::chrono::milliseconds(kDelayMs * i);
      lateness.push_back(std::max(0.0, Millis(written[kFirst + i] - due)));
    }
    totals.push_back(Millis(written[kFirst + kEvents] - start));
  }
  link.VirtualDevice().SetWriteObserver(nullptr);
  ConfigDatabase::Instance().Close();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);

  double mean = 0, worst = totals.front();
  for (double t : totals) {
    mean += t / totals.size();
    worst = std::abs(t - 2000.0) > std::abs(worst - 2000.0) ? t : worst;
  }
  std::sort(lateness.begin(), lateness.end());
  auto at = [&](double q) { return lateness[static_cast<size_t>(q * (lateness.size() - 1))]; };
  std::printf("total: %.1f ms (worst %.1f ms, %+.2f %% of 2000 ms)\n", mean, worst, (worst - 2000.0) / 20.0);
  std::printf("lateness p50: %.3f ms\nlateness p99: %.3f ms\nlateness max: %.3f ms\n", at(0.50), at(0.99),
              lateness.back());
  return 0;
}
