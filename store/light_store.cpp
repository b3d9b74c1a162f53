/*
 * Store operations for lighting effect rows and per-key colour sets, each run as one
 * StoreOperation with bound parameters. ReadLight and ReadKeyLight turn SELECT * rows back into
 * records by column position. Updates and reads address effect rows by (profile, mode), and the
 * status column marks the active one: SelectLightMode sets it and GetActiveLightMode reads it.
 * AddKeyLights is the only function that groups several inserts in one transaction.
 */
#include "store/light_store.h"

#include "store/sqlite_auto_transaction.h"
#include "store/store_operation.h"

namespace Orvane {
namespace {

// Reads the columns by position, so the columns of t_light_data must stay in this order for SELECT
// * to fill the right fields.
LightRecord ReadLight(const StoreRow& row) {
  LightRecord r;
  r.light_id = row.Int(0);
  r.profile = row.Int(1);
  r.name = row.Text(2);
  r.mode = row.Int(3);
  r.brightness = row.Int(4);
  r.speed = row.Int(5);
  r.direction = row.Int(6);
  r.colorful = row.Int(7);
  r.colorindex = row.Int(8);
  r.color_value = row.Int(9);
  r.config_func = row.Int(10);
  r.reserved = row.Int(11);
  r.status = row.Int(12);
  return r;
}

KeyLightRecord ReadKeyLight(const StoreRow& row) {
  KeyLightRecord r;
  r.keylight_id = row.Int(0);
  r.profile = row.Int(1);
  r.light_id = row.Int(2);
  r.key_code = row.Int(3);
  r.key_rgb = row.Int(4);
  return r;
}

}  // namespace

int CountLights(int32_t profile) {
  // Stays 0 when the query fails or yields no row, so a failure reads the same as an empty
  // profile.
  int count = 0;
  StoreOperation op;
  op.Query("select count(*) FROM t_light_data WHERE profile = ?", {profile},
           [&](const StoreRow& row) { count = row.Int(0); });
  return count;
}

int64_t AddLight(const LightRecord& row) {
  StoreOperation op;
  return op.Insert(
      "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, colorindex, "
      "color_value, config_func, reserved, status) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      {row.profile, row.name, row.mode, row.brightness, row.speed, row.direction, row.colorful, row.colorindex,
       row.color_value, row.config_func, row.reserved, row.status});
}

bool UpdateLight(const LightRecord& row) {
  StoreOperation op;
  // Matches on (profile, mode) rather than light_id, and leaves name and status untouched, so an
  // edit keeps the active flag.
  return op.Run(
      "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, colorindex = ?, "
      "color_value = ?, config_func = ?, reserved = ? WHERE profile = ? and mode = ?",
      {row.brightness, row.speed, row.direction, row.colorful, row.colorindex, row.color_value, row.config_func,
       row.reserved, row.profile, row.mode});
}

bool SelectLightMode(int32_t profile, int32_t mode) {
  StoreOperation op;
  op.Run("UPDATE t_light_data SET status = ?", {0});
  return op.Run("UPDATE t_light_data SET status = ? WHERE profile = ? and mode = ?", {1, profile, mode});
}

int32_t GetActiveLightMode(int32_t profile) {
  int32_t mode = 0;
  StoreOperation op;
  op.Query("SELECT mode FROM t_light_data WHERE profile = ? and status = ?", {profile, 1},
           [&](const StoreRow& row) {
             // Keeps the first non-zero mode the query yields. For example, if rows with modes 3
             // and 5 were both active and came in that order, the result is 3.
             if (mode == 0) mode = row.Int(0);
           });
  return mode;
}

bool GetLight(int32_t profile, int32_t mode, LightRecord& row) {
  StoreOperation op;
  // Any matching row makes this true, and the last one read is what is left in row.
  return op.Query("SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", {profile, mode},
                  [&](const StoreRow& r) { row = ReadLight(r); }) > 0;
}

int ListLights(int32_t profile, std::vector<LightRecord>& rows) {
  rows.clear();
  StoreOperation op;
  return op.Query("SELECT * FROM t_light_data WHERE profile = ?", {profile},
                  [&](const StoreRow& r) { rows.push_back(ReadLight(r)); });
}

int AddKeyLights(const std::vector<KeyLightRecord>& rows) {
  StoreOperation op;
  SQLiteAutoTransaction transaction(&op.Connection());  // begins
  int stored = 0;
  for (const KeyLightRecord& row : rows) {
    // A row that fails is skipped; the others are still stored.
    if (op.Insert("INSERT INTO t_key_light_data(profile, light_id, key_code, key_rgb) VALUES (?, ?, ?, ?);",
                  {row.profile, row.light_id, row.key_code, row.key_rgb}) > 0)
      ++stored;
  }
  // A commit that fails rolls everything back: none of the rows is kept.
  return transaction.Commit() ? stored : 0;
}

bool DeleteKeyLights(int32_t light_set) {
  StoreOperation op;
  // The filter is light_id alone, so every colour of the set is removed whatever its profile.
  return op.Run("DELETE FROM t_key_light_data WHERE light_id = ?", {light_set});
}

int ListKeyLights(int32_t light_set, std::vector<KeyLightRecord>& rows) {
  rows.clear();
  StoreOperation op;
  // There is no ORDER BY, so rows come in whatever order SQLite returns them.
  return op.Query("SELECT * FROM t_key_light_data WHERE light_id = ?", {light_set},
                  [&](const StoreRow& r) { rows.push_back(ReadKeyLight(r)); });
}

}  // namespace Orvane
