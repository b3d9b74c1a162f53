// Store latency as the user feels it: saving one key assignment (each click on
// the custom key page) and storing a long recorded macro in one go.
//
// Prints "save: <ms> ms per assignment" (median of 10,000 single saves) and
// "events: <ms> ms for 10000" (one AddMacroEvents call). Runs on a database
// in a fresh temporary folder.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "store/config_database.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "ui/text.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  using namespace Orvane;
  std::string folder = (std::filesystem::temp_directory_path() / "orvane-store-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "bench_store: no temporary folder\n");
    return 1;
  }
  ConfigDatabase& db = ConfigDatabase::Instance();
  if (!db.OpenForModel(Velum::Utf8ToUtf16(folder) + u"/", u"Bench")) {
    std::fprintf(stderr, "bench_store: cannot create the database in %s\n", folder.c_str());
    return 1;
  }

  constexpr int kSaves = 10000;
  std::vector<double> times;
  times.reserve(kSaves);
  int failed = 0;
  for (int i = 0; i < kSaves; ++i) {
    KeyAssignmentRecord row;
    row.profile = 1 + i % 3;
    row.key_code = 1 + i % 120;  // keys get saved again, as on the page: a delete and an insert
    row.layout_value = row.key_code;
    row.layout_desc = u"A";
    row.macro_type = 1;
    row.macro_value = 4 + i % 50;
    row.macro_desc = u"Key B";
    const auto start = Clock::now();
    if (SaveKeyAssignment(row) <= 0) ++failed;
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::nth_element(times.begin(), times.begin() + kSaves / 2, times.end());
  const double median = times[kSaves / 2];

  constexpr int kEvents = 10000;
  const int32_t macro = static_cast<int32_t>(AddMacro(u"long"));
  std::vector<MacroEventRecord> events;
  events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i) events.push_back({0, macro, 2 + i % 2, i, u"Key A", 4, 10});
  const auto start = Clock::now();
  const int stored = AddMacroEvents(events);
  const double events_ms = Milliseconds(Clock::now() - start);

  std::printf("save: %.4f ms per assignment\n", median);
  std::printf("events: %.1f ms for %d\n", events_ms, kEvents);
  if (failed || stored != kEvents) std::fprintf(stderr, "bench_store: %d saves and %d events failed\n", failed, kEvents - stored);

  db.Close();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return failed || stored != kEvents ? 1 : 0;
}
