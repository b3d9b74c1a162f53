// Several threads on the store at once: every operation is atomic and the
// database ends consistent with what each thread did.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store/key_assignment_store.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "store_fixture.h"

namespace Orvane::Test {
namespace {

using StoreConcurrencyTest = StoreTest;

constexpr int kEventsPerMacro = 5;
constexpr int kKeyLightsPerSet = 20;

// Each thread counts what it did and records broken invariants; the main
// thread checks both after joining.
TEST_F(StoreConcurrencyTest, FourThreadsLeaveAConsistentDatabase) {
  std::vector<ProfileRecord> first;
  ASSERT_EQ(ListOrCreateProfiles(u"Profile", first), 3);
  const int32_t selected_at_start = GetSelectedProfile();
  ASSERT_GT(selected_at_start, 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  auto running = [&] { return std::chrono::steady_clock::now() < deadline; };
  std::atomic<int> broken{0};
  std::atomic<int> rounds{0};

  // Macros with their events; some deleted again.
  std::set<int32_t> live_macros;
  std::thread macros([&] {
    for (int i = 0; running(); ++i) {
      const int32_t id = static_cast<int32_t>(AddMacro(u"macro " + Velum::ToU16(i)));
      if (id <= 0) { ++broken; continue; }
      std::vector<MacroEventRecord> events;
      for (int e = kEventsPerMacro - 1; e >= 0; --e) events.push_back({0, id, 2, e, u"ev", e, 0});
      if (AddMacroEvents(events) != kEventsPerMacro) ++broken;
      std::vector<MacroEventRecord> read;
      if (ListMacroEvents(id, read) != kEventsPerMacro || read.front().record_index != 0) ++broken;
      // A colour set is written in one transaction: never seen half-written.
      std::vector<KeyLightRecord> lights;
      int n = ListKeyLights(kCustomKeyLightSet, lights);
      if (n != 0 && n != kKeyLightsPerSet) ++broken;
      if (i % 3 == 2) {
        if (!DeleteMacro(id)) ++broken;
      } else {
        live_macros.insert(id);
      }
      ++rounds;
    }
  });

  // Key assignments of profile 1: the last save of each key wins.
  std::map<int32_t, int32_t> expected_keys;  // key code -> macro_value; absent: no row
  std::thread keys([&] {
    for (int i = 0; running(); ++i) {
      KeyAssignmentRecord row;
      row.profile = 1;
      row.key_code = 1 + i % 40;
      row.macro_type = 1;
      row.macro_value = i % 7;  // 0: the row is removed
      row.layout_desc = u"k";
      const int64_t id = SaveKeyAssignment(row);
      if ((id > 0) != (row.macro_value != 0)) ++broken;
      if (row.macro_value != 0) expected_keys[row.key_code] = row.macro_value;
      else expected_keys.erase(row.key_code);
      ++rounds;
    }
  });

  // Profiles: add, rename, select, delete the ones not selected.
  std::set<int32_t> live_profiles;
  for (const ProfileRecord& p : first) live_profiles.insert(p.profile);
  int32_t selected = selected_at_start;
  std::thread profiles([&] {
    for (int i = 0; running(); ++i) {
      const int32_t id = static_cast<int32_t>(AddProfile(u"extra"));
      if (id <= 0) { ++broken; continue; }
      live_profiles.insert(id);
      if (!RenameProfile(id, u"extra " + Velum::ToU16(i))) ++broken;
      if (i % 2 == 0) {
        if (!SelectProfile(id)) ++broken;
        selected = id;
      }
      if (i % 4 == 3) {
        for (int32_t p : live_profiles) {
          if (p != selected) {
            if (!DeleteProfile(p)) ++broken;
            live_profiles.erase(p);
            break;
          }
        }
      }
      ++rounds;
    }
  });

  // Custom colours replaced as a whole, and readers of the profile selection.
  int colour_sets = 0;
  std::thread lights([&] {
    std::vector<KeyLightRecord> set;
    for (int32_t k = 1; k <= kKeyLightsPerSet; ++k) set.push_back({0, 1, kCustomKeyLightSet, k, k});
    for (int i = 0; running(); ++i) {
      if (!DeleteKeyLights()) ++broken;
      if (AddKeyLights(set) != kKeyLightsPerSet) ++broken;
      ++colour_sets;
      std::vector<ProfileRecord> list;
      ListProfiles(list);
      int on = 0;
      for (const ProfileRecord& p : list) on += p.status;
      if (on != 1) ++broken;  // the two statements of a selection are one operation
      ++rounds;
    }
  });

  macros.join();
  keys.join();
  profiles.join();
  lights.join();

  EXPECT_EQ(broken.load(), 0);
  EXPECT_GT(rounds.load(), 40);

  std::vector<MacroRecord> macro_rows;
  EXPECT_EQ(ListMacros(macro_rows), static_cast<int>(live_macros.size()));
  EXPECT_EQ(CountRows("t_macrorecord"), static_cast<int64_t>(live_macros.size()) * kEventsPerMacro);
  for (const MacroRecord& m : macro_rows) EXPECT_EQ(live_macros.count(m.macro_id), 1u);

  std::vector<KeyAssignmentRecord> key_rows;
  ASSERT_EQ(ListKeyAssignments(1, 0, key_rows), static_cast<int>(expected_keys.size()));
  for (const KeyAssignmentRecord& k : key_rows) EXPECT_EQ(expected_keys[k.key_code], k.macro_value) << k.key_code;

  std::vector<ProfileRecord> profile_rows;
  EXPECT_EQ(ListProfiles(profile_rows), static_cast<int>(live_profiles.size()));
  EXPECT_EQ(GetSelectedProfile(), selected);

  EXPECT_GT(colour_sets, 0);
  EXPECT_EQ(CountRows("t_key_light_data"), kKeyLightsPerSet);
  EXPECT_EQ(CountRows("t_configdata"), 11);
}

}  // namespace
}  // namespace Orvane::Test
