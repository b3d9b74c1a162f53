// The named store operations: what each writes and reads back, and the rules
// the store itself keeps (one row per key, one selection, macro clean-up).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store/key_assignment_store.h"
#include "store/light_store.h"
#include "store/macro_store.h"
#include "store/music_layer_store.h"
#include "store/profile_store.h"
#include "store/sqlite_statement.h"
#include "store/store_operation.h"
#include "store_fixture.h"

namespace Orvane::Test {
namespace {

using StoreOperationsTest = StoreTest;

// Every row is on layer 0 with layout_value equal to key_code, macro_value3 fixed at 7 and fixed
// descriptions, so a read-back can check every column.
KeyAssignmentRecord Assignment(int32_t profile, int32_t key_code, int32_t type, int32_t value, int32_t value2 = 0) {
  KeyAssignmentRecord row;
  row.profile = profile;
  row.fn_layer = 0;
  row.key_code = key_code;
  row.layout_value = key_code;
  row.layout_desc = u"K";
  row.macro_type = type;
  row.macro_value = value;
  row.macro_value2 = value2;
  row.macro_value3 = 7;
  row.macro_desc = u"desc";
  return row;
}

// desc and delay_time follow from the index (e3 and 30 for index 3). Callers that pass value 10 *
// index therefore get rows whose every column can be checked against their position.
MacroEventRecord Event(int32_t macro_id, int32_t type, int32_t index, int32_t value) {
  MacroEventRecord e;
  e.macro_id = macro_id;
  e.type = type;
  e.record_index = index;
  e.desc = u"e" + Velum::ToU16(index);
  e.value = value;
  e.delay_time = 10 * index;
  return e;
}

// ---- profiles ----------------------------------------------------------------

TEST_F(StoreOperationsTest, ProfilesAddRenameDeleteAndSelectOne) {
  const int64_t a = AddProfile(u"A");
  const int64_t b = AddProfile(u"B");
  // The second argument is not checked anywhere in this test.
  const int64_t c = AddProfile(u"C", u"ignored.exe");
  ASSERT_GT(a, 0);
  ASSERT_GT(b, a);
  ASSERT_GT(c, b);
  // GetSelectedProfile answers 0 while no profile has been selected.
  EXPECT_EQ(GetSelectedProfile(), 0);  // creating selects nothing

  EXPECT_TRUE(SelectProfile(a));
  // Selecting b clears a's selection, so only one row keeps status 1.
  EXPECT_TRUE(SelectProfile(b));
  EXPECT_EQ(QueryInt("SELECT count(*) FROM t_profile_data WHERE status = 1"), 1);
  EXPECT_EQ(GetSelectedProfile(), b);

  EXPECT_TRUE(RenameProfile(a, u"A2"));
  std::u16string name = u"stale";
  EXPECT_TRUE(GetProfileName(a, name));
  EXPECT_EQ(name, u"A2");
  // An unknown id returns false and still empties the output string.
  EXPECT_FALSE(GetProfileName(999, name));
  EXPECT_EQ(name, u"");  // emptied even when nothing is found

  EXPECT_TRUE(DeleteProfile(c));
  // The vector starts with five entries, and ListProfiles replaces them, ending with exactly two.
  std::vector<ProfileRecord> profiles(5);
  ASSERT_EQ(ListProfiles(profiles), 2);
  ASSERT_EQ(profiles.size(), 2u);
  // The remaining profiles come back in id order, a before b.
  EXPECT_EQ(profiles[0].profile, a);
  EXPECT_EQ(profiles[0].name, u"A2");
  EXPECT_EQ(profiles[1].profile, b);
  EXPECT_EQ(profiles[1].status, 1);
  // Ids are never reused.
  EXPECT_GT(AddProfile(u"D"), c);
}

// ---- key assignments ---------------------------------------------------------

TEST_F(StoreOperationsTest, SaveKeyAssignmentKeepsOneRowPerKey) {
  ASSERT_GT(SaveKeyAssignment(Assignment(1, 4, 1, 30)), 0);
  // The same key in profile 2 is a separate row and later shows that profile 1's cases never touch
  // it.
  ASSERT_GT(SaveKeyAssignment(Assignment(2, 4, 1, 31)), 0);  // another profile: its own row

  // The cases run in order on the same key (profile 1, layer 0, key 4), so each one starts from
  // the row the previous case left behind.
  struct Case {
    const char* what;
    KeyAssignmentRecord row;
    bool stored;         // a positive id comes back
    int rows_for_key;    // rows of (profile 1, layer 0, key 4) afterwards
    int32_t value;       // macro_value read back when a row remains
  };
  // Outcomes in order: replace rewrites the one row to 40. A zero macro_value with value2 9 still
  // keeps a row. Key code 0 returns 0 and leaves the row alone. Both values zero deletes the row.
  // A later save creates a new row with 60.
  const Case cases[] = {
      {"replace", Assignment(1, 4, 2, 40), true, 1, 40},
      {"second value only", Assignment(1, 4, 2, 0, 9), true, 1, 0},
      {"key code 0 is ignored", Assignment(1, 0, 2, 50), false, 1, 0},
      {"both values 0 removes", Assignment(1, 4, 2, 0, 0), false, 0, 0},
      {"store again", Assignment(1, 4, 5, 60), true, 1, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t id = SaveKeyAssignment(c.row);
    EXPECT_EQ(id > 0, c.stored);
    if (!c.stored) {
      // Both a skipped save and a removal return exactly 0, not a negative code.
      EXPECT_EQ(id, 0);
    }
    EXPECT_EQ(QueryInt("SELECT count(*) FROM t_key_macro_data WHERE profile = 1 AND fn_layer = 0 AND key_code = 4"),
              c.rows_for_key);
    KeyAssignmentRecord read;
    // GetKeyAssignment returns true exactly when one row exists for the key.
    EXPECT_EQ(GetKeyAssignment(1, 0, 4, read), c.rows_for_key == 1);
    if (c.rows_for_key == 1) {
      EXPECT_EQ(read.macro_value, c.value);
    }
  }
  // CountRows pastes its argument after FROM, so a WHERE clause can ride along with the table
  // name.
  EXPECT_EQ(CountRows("t_key_macro_data WHERE key_code = 0"), 0);
  KeyAssignmentRecord other;
  ASSERT_TRUE(GetKeyAssignment(2, 0, 4, other));
  EXPECT_EQ(other.macro_value, 31);
}

// Rows are listed by both profile and layer. The layer-1 row is read back field by field, and its
// key_id is the id the save returned.
TEST_F(StoreOperationsTest, KeyAssignmentsListByProfileAndLayerAndDeleteByProfile) {
  KeyAssignmentRecord row = Assignment(1, 9, 4, 11, 12);
  row.fn_layer = 1;
  const int64_t id = SaveKeyAssignment(row);
  ASSERT_GT(id, 0);
  SaveKeyAssignment(Assignment(1, 10, 1, 5));
  SaveKeyAssignment(Assignment(3, 10, 1, 5));

  std::vector<KeyAssignmentRecord> rows;
  ASSERT_EQ(ListKeyAssignments(1, 1, rows), 1);
  const KeyAssignmentRecord& r = rows[0];
  EXPECT_EQ(r.key_id, id);
  EXPECT_EQ(r.profile, 1);
  EXPECT_EQ(r.fn_layer, 1);
  EXPECT_EQ(r.key_code, 9);
  EXPECT_EQ(r.layout_value, 9);
  EXPECT_EQ(r.layout_desc, u"K");
  EXPECT_EQ(r.macro_type, 4);
  EXPECT_EQ(r.macro_value, 11);
  EXPECT_EQ(r.macro_value2, 12);
  EXPECT_EQ(r.macro_value3, 7);
  EXPECT_EQ(r.macro_desc, u"desc");
  // Layer 0 of profile 1 holds only the key 10 row.
  EXPECT_EQ(ListKeyAssignments(1, 0, rows), 1);

  // Deleting by profile removes rows on every layer of profile 1 and leaves profile 3's row alone.
  EXPECT_TRUE(DeleteProfileKeyAssignments(1));
  EXPECT_EQ(ListKeyAssignments(1, 1, rows), 0);
  // A zero result also empties the output vector.
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(ListKeyAssignments(3, 0, rows), 1);
}

// An unknown id still returns true, and desc, param and type keep whatever the caller held.
TEST_F(StoreOperationsTest, ExtraPayloadRoundTripsAndMissingOneLeavesOutputs) {
  const int64_t id = AddExtraPayload(u"Run", u"/usr/bin/true --flag", 2);
  ASSERT_GT(id, 0);
  std::u16string desc, param;
  int32_t type = 0;
  EXPECT_TRUE(GetExtraPayload(static_cast<int32_t>(id), desc, param, type));
  EXPECT_EQ(desc, u"Run");
  EXPECT_EQ(param, u"/usr/bin/true --flag");
  EXPECT_EQ(type, 2);

  desc = u"kept";
  param = u"kept too";
  type = 42;
  EXPECT_TRUE(GetExtraPayload(999, desc, param, type));
  EXPECT_EQ(desc, u"kept");
  EXPECT_EQ(param, u"kept too");
  EXPECT_EQ(type, 42);
}

// ---- macros ------------------------------------------------------------------

TEST_F(StoreOperationsTest, DeleteMacroRemovesItsEventsAndEveryAssignmentThatPlaysIt) {
  const int32_t m1 = static_cast<int32_t>(AddMacro(u"one"));
  const int32_t m2 = static_cast<int32_t>(AddMacro(u"two"));
  ASSERT_GT(m1, 0);
  ASSERT_GT(m2, m1);
  AddMacroEvents({Event(m1, 2, 1, 4), Event(m1, 1, 2, 0), Event(m2, 2, 1, 5)});
  // Two macro-type rows play m1 in different profiles, one plays m2, and a type-1 row only happens
  // to carry m1's value.
  SaveKeyAssignment(Assignment(1, 4, kMacroAssignmentType, m1));
  SaveKeyAssignment(Assignment(2, 5, kMacroAssignmentType, m1));  // another profile
  SaveKeyAssignment(Assignment(1, 6, kMacroAssignmentType, m2));
  SaveKeyAssignment(Assignment(1, 7, 1, m1));                     // a plain key whose value equals m1

  // Deleting m1 removes its record, its events and every macro-type assignment of m1 across
  // profiles. m2's event, the key 6 row and the plain key 7 row stay, which leaves 2 assignment
  // rows.
  EXPECT_TRUE(DeleteMacro(m1));
  MacroRecord macro;
  EXPECT_FALSE(GetMacro(m1, macro));
  std::vector<MacroEventRecord> events;
  EXPECT_EQ(ListMacroEvents(m1, events), 0);
  EXPECT_EQ(ListMacroEvents(m2, events), 1);
  EXPECT_EQ(QueryInt("SELECT count(*) FROM t_key_macro_data WHERE macro_type = 3 AND macro_value = " +
                     std::to_string(m1)),
            0);
  KeyAssignmentRecord row;
  EXPECT_TRUE(GetKeyAssignment(1, 0, 6, row));
  EXPECT_TRUE(GetKeyAssignment(1, 0, 7, row));
  EXPECT_EQ(CountRows("t_key_macro_data"), 2);
}

// AddMacro fills defaults: play_times 1, delay_type 1, delay_time 0 and link_count 0. AddMacroFull
// stores the record's own values.
TEST_F(StoreOperationsTest, MacroRecordsRoundTrip) {
  const int32_t plain = static_cast<int32_t>(AddMacro(u"plain"));
  MacroRecord full;
  full.play_times = 3;
  full.delay_type = 2;
  full.delay_time = 250;
  full.link_count = 1;
  full.name = u"full";
  const int32_t id = static_cast<int32_t>(AddMacroFull(full));
  ASSERT_GT(id, plain);

  MacroRecord read;
  ASSERT_TRUE(GetMacro(plain, read));
  EXPECT_EQ(read.play_times, 1);
  EXPECT_EQ(read.delay_type, 1);
  EXPECT_EQ(read.delay_time, 0);
  EXPECT_EQ(read.link_count, 0);
  ASSERT_TRUE(GetMacro(id, read));
  EXPECT_EQ(read.macro_id, id);
  EXPECT_EQ(read.play_times, 3);
  EXPECT_EQ(read.delay_time, 250);
  EXPECT_EQ(read.link_count, 1);
  EXPECT_EQ(read.name, u"full");

  // UpdateMacroPlayback writes play_times, delay_type and delay_time, so link_count stays 1 in the
  // table even though the record passed in holds 77.
  read.play_times = 9;
  read.delay_type = 0;
  read.delay_time = 5;
  read.link_count = 77;  // not written by the playback update
  EXPECT_TRUE(UpdateMacroPlayback(read));
  EXPECT_TRUE(RenameMacro(id, u"renamed"));
  int32_t times = 0;
  EXPECT_TRUE(GetPlayTimes(id, times));
  EXPECT_EQ(times, 9);
  // An unknown macro id makes GetPlayTimes return false.
  EXPECT_FALSE(GetPlayTimes(999, times));
  std::vector<MacroRecord> macros;
  // The full macro was added second, so it sits at index 1 of the list.
  ASSERT_EQ(ListMacros(macros), 2);
  EXPECT_EQ(macros[1].name, u"renamed");
  EXPECT_EQ(macros[1].delay_type, 0);
  EXPECT_EQ(macros[1].delay_time, 5);
  EXPECT_EQ(macros[1].link_count, 1);
}

// Events added out of order (index 3 alone, then 1, 4, 0, 2) come back sorted by record_index 0 to
// 4. Every column then equals its index times 10.
TEST_F(StoreOperationsTest, EventsComeBackByRecordIndexAndDelaysAreNotCounted) {
  const int32_t m = static_cast<int32_t>(AddMacro(u"m"));
  EXPECT_GT(AddMacroEvent(Event(m, 2, 3, 30)), 0);
  EXPECT_EQ(AddMacroEvents({Event(m, 1, 1, 10), Event(m, 3, 4, 40), Event(m, 2, 0, 0), Event(m, 1, 2, 20)}), 4);

  std::vector<MacroEventRecord> events;
  ASSERT_EQ(ListMacroEvents(m, events), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(events[i].record_index, i);
    EXPECT_EQ(events[i].value, 10 * i);
    EXPECT_EQ(events[i].delay_time, 10 * i);
    EXPECT_EQ(events[i].desc, u"e" + Velum::ToU16(i));
    EXPECT_EQ(events[i].macro_id, m);
  }
  // Of the five events, indices 1 and 2 have type 1, so CountMacroEvents gives 5 - 2 = 3.
  EXPECT_EQ(CountMacroEvents(m), 3);  // the two of type 1 are delays
  EXPECT_TRUE(DeleteMacroEvents(m));
  EXPECT_EQ(ListMacroEvents(m, events), 0);
  EXPECT_EQ(CountMacroEvents(m), 0);
}

// ---- lighting ----------------------------------------------------------------

TEST_F(StoreOperationsTest, LightRowsUpdateAndOneModeIsActive) {
  // Profile 1 gets modes 1 to 3 with mode 1 active, and profile 2 gets its own active mode 1.
  for (int32_t mode = 1; mode <= 3; ++mode) {
    LightRecord row;
    row.profile = 1;
    row.name = u"mode" + Velum::ToU16(mode);
    row.mode = mode;
    row.brightness = 4;
    row.color_value = 0x0000FF;
    row.status = mode == 1;
    ASSERT_GT(AddLight(row), 0);
  }
  LightRecord other;
  other.profile = 2;
  other.mode = 1;
  other.status = 1;
  AddLight(other);
  EXPECT_EQ(CountLights(1), 3);

  // SelectLightMode clears status on every row in the table, not just profile 1's. Profile 2 is
  // left with no active mode, and only one row keeps status 1.
  EXPECT_TRUE(SelectLightMode(1, 2));
  EXPECT_TRUE(SelectLightMode(1, 3));
  EXPECT_EQ(GetActiveLightMode(1), 3);
  EXPECT_EQ(GetActiveLightMode(2), 0);  // cleared across every profile
  EXPECT_EQ(QueryInt("SELECT count(*) FROM t_light_data WHERE status = 1"), 1);

  // UpdateLight finds its row by profile and mode and writes the settings. The name stays "mode2",
  // and status stays 0 because mode 3 is the active one.
  LightRecord update;
  update.profile = 1;
  update.mode = 2;
  update.brightness = 1;
  update.speed = 2;
  update.direction = 3;
  update.colorful = 1;
  update.colorindex = 5;
  update.color_value = 0x00335577;
  update.config_func = 6;
  update.reserved = 7;
  EXPECT_TRUE(UpdateLight(update));
  LightRecord read;
  ASSERT_TRUE(GetLight(1, 2, read));
  EXPECT_EQ(read.name, u"mode2");
  EXPECT_EQ(read.brightness, 1);
  EXPECT_EQ(read.speed, 2);
  EXPECT_EQ(read.direction, 3);
  EXPECT_EQ(read.colorful, 1);
  EXPECT_EQ(read.colorindex, 5);
  EXPECT_EQ(read.color_value, update.color_value);
  EXPECT_EQ(read.config_func, 6);
  EXPECT_EQ(read.reserved, 7);
  EXPECT_EQ(read.status, 0);
  // There is no mode 9, so the lookup fails.
  EXPECT_FALSE(GetLight(1, 9, read));
  std::vector<LightRecord> rows;
  EXPECT_EQ(ListLights(1, rows), 3);
  EXPECT_EQ(ListLights(2, rows), 1);
}

// Custom colours are 0x010203 * key, so each byte scales with the key: key 20 gives 0x14283C, and
// no byte overflows up to key 20. The preset set 5 holds the same keys.
TEST_F(StoreOperationsTest, KeyLightSetsStoreAndTheCustomSetClears) {
  std::vector<KeyLightRecord> custom, preset;
  for (int32_t key = 1; key <= 20; ++key) {
    custom.push_back({0, 1, kCustomKeyLightSet, key, 0x010203 * key});
    preset.push_back({0, 1, 5, key, key});
  }
  EXPECT_EQ(AddKeyLights(custom), 20);
  EXPECT_EQ(AddKeyLights(preset), 20);
  std::vector<KeyLightRecord> rows;
  ASSERT_EQ(ListKeyLights(kCustomKeyLightSet, rows), 20);
  EXPECT_EQ(rows[19].key_code, 20);
  EXPECT_EQ(rows[19].key_rgb, 0x010203 * 20);
  EXPECT_EQ(rows[19].profile, 1);
  // Ids grow in insertion order, so the last custom key has the highest id.
  EXPECT_GT(rows[19].keylight_id, rows[0].keylight_id);

  // DeleteKeyLights clears only the custom set; set 5 keeps its 20 rows.
  EXPECT_TRUE(DeleteKeyLights());
  EXPECT_EQ(ListKeyLights(kCustomKeyLightSet, rows), 0);
  EXPECT_EQ(ListKeyLights(5, rows), 20);
}

// The first AddMusicLayer returns id 1 and fills defaults around the given name and foremode:
// amplitude 300, backb_right 100, deviceindex, backmode and sel all 0.
TEST_F(StoreOperationsTest, MusicLayerIsOneGlobalLayer) {
  EXPECT_EQ(CountMusicLayers(), 0);
  EXPECT_EQ(GetSelectedMusicLayer(), 0);
  ASSERT_EQ(AddMusicLayer(u"layer", 2), 1);
  EXPECT_EQ(CountMusicLayers(), 1);

  MusicLayerRecord layer;
  ASSERT_TRUE(GetMusicLayer(1, layer));
  EXPECT_EQ(layer.profile, 1);
  EXPECT_EQ(layer.name, u"layer");
  EXPECT_EQ(layer.deviceindex, 0);
  EXPECT_EQ(layer.foremode, 2);
  EXPECT_EQ(layer.fore_amplitude, 300);
  EXPECT_EQ(layer.backmode, 0);
  EXPECT_EQ(layer.backb_right, 100);
  EXPECT_EQ(layer.sel, 0);

  // UpdateMusicLayer ignores layer_id and writes layer 1, so reading layer 1 shows the new values.
  layer.layer_id = 42;  // the update always writes layer 1
  layer.deviceindex = 3;
  layer.foremode = 4;
  layer.fore_amplitude = 150;
  layer.backmode = 1;
  layer.backb_right = 60;
  EXPECT_TRUE(UpdateMusicLayer(layer));
  // Selecting sets sel to 1 on layer 1, which GetSelectedMusicLayer then reports.
  EXPECT_TRUE(SelectMusicLayer());
  EXPECT_EQ(GetSelectedMusicLayer(), 1);
  MusicLayerRecord read;
  ASSERT_TRUE(GetMusicLayer(1, read));
  EXPECT_EQ(read.deviceindex, 3);
  EXPECT_EQ(read.foremode, 4);
  EXPECT_EQ(read.fore_amplitude, 150);
  EXPECT_EQ(read.backmode, 1);
  EXPECT_EQ(read.backb_right, 60);
  EXPECT_EQ(read.sel, 1);
  // Only one layer row exists.
  EXPECT_FALSE(GetMusicLayer(2, read));
}

// ---- texts and failures ------------------------------------------------------

TEST_F(StoreOperationsTest, TextsRoundTrip) {
  // Han characters, quotes with SQL text, characters outside the BMP that need surrogate pairs in
  // UTF-16, and the empty string. Each goes through profiles, macros, events and extra payloads.
  const std::u16string texts[] = {
      u"配置方案 2",
      u"It's \"quoted\"; DROP TABLE t_profile_data; --",
      u"Emoji \U0001F600 and more \U0001F3B9",
      u"",
  };
  for (const std::u16string& text : texts) {
    const int64_t profile = AddProfile(text);
    std::u16string name;
    ASSERT_TRUE(GetProfileName(static_cast<int32_t>(profile), name));
    EXPECT_EQ(name, text);

    const int32_t macro = static_cast<int32_t>(AddMacro(text));
    MacroEventRecord e = Event(macro, 2, 0, 1);
    e.desc = text;
    AddMacroEvents({e});
    std::vector<MacroEventRecord> events;
    ASSERT_EQ(ListMacroEvents(macro, events), 1);
    EXPECT_EQ(events[0].desc, text);
    MacroRecord m;
    ASSERT_TRUE(GetMacro(macro, m));
    EXPECT_EQ(m.name, text);

    // param is the text doubled, so a mix-up between desc and param would show.
    const int64_t payload = AddExtraPayload(text, text + text, 1);
    std::u16string desc, param;
    int32_t type = 0;
    GetExtraPayload(static_cast<int32_t>(payload), desc, param, type);
    EXPECT_EQ(desc, text);
    EXPECT_EQ(param, text + text);
  }
  // Stored as UTF-8.
  EXPECT_EQ(QueryInt("SELECT length(CAST(name AS BLOB)) FROM t_profile_data WHERE profile = 1"), 14);
  // Four texts make four profiles, and the table itself survived the SQL-looking name.
  EXPECT_EQ(CountRows("t_profile_data"), 4);  // the injected SQL stayed a name
}

// With t_macro_data dropped, both macro inserts fail and return 0, not the earlier profile's row
// id. The reads and rename fail too.
TEST_F(StoreOperationsTest, FailedInsertReturnsZeroNotAnEarlierId) {
  ASSERT_GT(AddProfile(u"before"), 0);
  {
    auto lock = ConfigDatabase::Instance().Lock();
    ASSERT_EQ(ConfigDatabase::Instance().Connection().Execute("DROP TABLE t_macro_data;"), kSqliteOk);
  }
  EXPECT_EQ(AddMacro(u"lost"), 0);
  MacroRecord m;
  EXPECT_EQ(AddMacroFull(m), 0);
  EXPECT_FALSE(GetMacro(1, m));
  std::vector<MacroRecord> macros;
  EXPECT_EQ(ListMacros(macros), 0);
  EXPECT_FALSE(RenameMacro(1, u"x"));
}

TEST_F(StoreOperationsTest, BulkInsertsWhoseCommitFailsReportNothingStored) {
  int32_t macro = static_cast<int32_t>(AddMacro(u"m"));
  ASSERT_GT(macro, 0);
  // Another connection in the middle of a read keeps the file shared, so the
  // commit cannot take it and the whole transaction is rolled back.
  SQLiteDB reader;
  // A second connection opened on the store's own file and stopped mid-read blocks the store's
  // commits.
  ASSERT_TRUE(reader.Open(ConfigDatabase::Instance().Path().c_str(), kSqliteOpenReadWrite | kSqliteOpenFullMutex));
  SQLiteStatement reading;
  ASSERT_EQ(reader.Prepare(reading, "SELECT name FROM sqlite_master"), kSqliteOk);
  ASSERT_EQ(reading.Step(), kSqliteRow);

  // Both bulk inserts return 0 when the commit fails, not the number of rows inserted inside the
  // transaction.
  EXPECT_EQ(AddMacroEvents({Event(macro, 1, 1, 4), Event(macro, 2, 2, 4)}), 0);
  EXPECT_EQ(AddKeyLights({{0, 1, 128, 4, 5}, {0, 1, 128, 5, 6}}), 0);

  // Dropping the reading statement ends the read so later commits can go through.
  reader.Prepare(reading, nullptr);
  EXPECT_EQ(CountMacroEvents(macro), 0);
  EXPECT_EQ(CountRows("t_key_light_data"), 0);
  // A later single insert commits and counts 1, so no transaction was left open.
  EXPECT_EQ(AddMacroEvents({Event(macro, 1, 1, 4)}), 1);  // nothing was left half open
}

// After Close, every operation returns 0, false or an empty count, including ListOrCreateProfiles
// and WriteDefaultSettings.
TEST_F(StoreOperationsTest, ClosedDatabaseMakesEveryOperationFail) {
  ASSERT_TRUE(ConfigDatabase::Instance().Close());
  std::vector<ProfileRecord> profiles;
  std::vector<KeyAssignmentRecord> keys;
  std::vector<MacroEventRecord> events;
  std::vector<KeyLightRecord> lights;
  std::u16string text;
  EXPECT_EQ(AddProfile(u"x"), 0);
  EXPECT_FALSE(SelectProfile(1));
  EXPECT_EQ(GetSelectedProfile(), 0);
  EXPECT_EQ(ListOrCreateProfiles(u"P", profiles), 0);
  EXPECT_FALSE(WriteDefaultSettings());
  EXPECT_EQ(SaveKeyAssignment(Assignment(1, 4, 1, 1)), 0);
  EXPECT_EQ(ListKeyAssignments(1, 0, keys), 0);
  EXPECT_FALSE(DeleteMacro(1));
  EXPECT_EQ(AddMacroEvents({Event(1, 2, 0, 0)}), 0);
  EXPECT_EQ(CountMacroEvents(1), 0);
  EXPECT_EQ(AddKeyLights({{0, 1, 128, 4, 5}}), 0);
  EXPECT_EQ(CountLights(1), 0);
  EXPECT_EQ(CountMusicLayers(), 0);
  EXPECT_FALSE(SelectMusicLayer());
}

// A StoreOperation query whose row callback throws must let the exception out. It must release
// both the database lock and the prepared statement on the way.
TEST_F(StoreOperationsTest, LockIsReleasedWhenAnExceptionPasses) {
  AddProfile(u"row");
  EXPECT_THROW(
      {
        StoreOperation op;
        op.Query("SELECT * FROM t_profile_data", {}, [](const StoreRow&) { throw std::runtime_error("boom"); });
      },
      std::runtime_error);
  std::atomic<bool> locked{false};
  // The lock is taken on another thread, so the check does not depend on whether the throwing
  // thread could take it again.
  std::thread other([&] {
    auto lock = ConfigDatabase::Instance().Lock();
    locked = true;
  });
  other.join();
  EXPECT_TRUE(locked);
  // The statement was finalized too: the connection closes cleanly.
  EXPECT_TRUE(ConfigDatabase::Instance().Close());
}

}  // namespace
}  // namespace Orvane::Test
