/*
 * Store operations for key assignments and their extra payloads. Each function opens one
 * StoreOperation, runs fixed SQL with bound parameters, and turns rows back into records through
 * ReadKeyAssignment. SaveKeyAssignment is the only multi-statement write, and it wraps its delete
 * and insert in one transaction. Reads fill outputs that the caller owns.
 */
#include "store/key_assignment_store.h"

#include "store/sqlite_auto_transaction.h"
#include "store/store_operation.h"

namespace Orvane {
namespace {

// Reads the columns by position, key_id first, so the column order of t_key_macro_data must stay
// as it is for SELECT * to fill the right fields.
KeyAssignmentRecord ReadKeyAssignment(const StoreRow& row) {
  KeyAssignmentRecord r;
  r.key_id = row.Int(0);
  r.profile = row.Int(1);
  r.fn_layer = row.Int(2);
  r.key_code = row.Int(3);
  r.layout_value = row.Int(4);
  r.layout_desc = row.Text(5);
  r.macro_type = row.Int(6);
  r.macro_value = row.Int(7);
  r.macro_value2 = row.Int(8);
  r.macro_value3 = row.Int(9);
  r.macro_desc = row.Text(10);
  return r;
}

}  // namespace

int64_t SaveKeyAssignment(const KeyAssignmentRecord& row) {
  // A key code of 0 returns before any statement runs, so no row is deleted or inserted.
  if (row.key_code == 0) return 0;
  StoreOperation op;
  // One transaction for the delete and the insert: half the journal work of
  // two, and a crash in between cannot leave the key without its assignment.
  SQLiteAutoTransaction transaction(&op.Connection());
  op.Run("DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
         {row.profile, row.fn_layer, row.key_code});
  // When both macro values are zero, nothing is inserted. This keeps the rule that a row exists
  // only while one of them is non-zero.
  if (row.macro_value == 0 && row.macro_value2 == 0) return 0;
  const int64_t id = op.Insert(
      "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc, macro_type, "
      "macro_value, macro_value2, macro_value3, macro_desc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
      {row.profile, row.fn_layer, row.key_code, row.layout_value, row.layout_desc, row.macro_type, row.macro_value,
       row.macro_value2, row.macro_value3, row.macro_desc});
  return transaction.Commit() ? id : 0;
}

bool GetKeyAssignment(int32_t profile, int32_t fn_layer, int32_t key_code, KeyAssignmentRecord& row) {
  StoreOperation op;
  // Query's result is compared with 0, so any matched row makes this true. If several rows
  // matched, the last one read is what is left in row.
  return op.Query("SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?",
                  {profile, fn_layer, key_code}, [&](const StoreRow& r) { row = ReadKeyAssignment(r); }) > 0;
}

int ListKeyAssignments(int32_t profile, int32_t fn_layer, std::vector<KeyAssignmentRecord>& rows) {
  rows.clear();
  StoreOperation op;
  return op.Query("SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", {profile, fn_layer},
                  [&](const StoreRow& r) { rows.push_back(ReadKeyAssignment(r)); });
}

bool DeleteProfileKeyAssignments(int32_t profile) {
  StoreOperation op;
  return op.Run("DELETE FROM t_key_macro_data WHERE profile = ?", {profile});
}

int64_t AddExtraPayload(const std::u16string& macro_desc, const std::u16string& param, int32_t type) {
  StoreOperation op;
  return op.Insert("INSERT INTO t_key_otherdata(macro_desc, param, type) VALUES (?, ?, ?);",
                   {macro_desc, param, type});
}

bool GetExtraPayload(int32_t id, std::u16string& macro_desc, std::u16string& param, int32_t& type) {
  StoreOperation op;
  op.Query("SELECT macro_desc, param, type FROM t_key_otherdata WHERE macro_value = ?", {id},
           [&](const StoreRow& row) {
             macro_desc = row.Text(0);
             param = row.Text(1);
             type = row.Int(2);
           });
  return true;
}

}  // namespace Orvane
