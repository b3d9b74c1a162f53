/*
 * Store operations for macros (t_macro_data) and their recorded events (t_macrorecord). The SQL is
 * kept in shared constants so the single and batch event inserts, the event delete and the event
 * listing all use the same text. Each function opens one StoreOperation, and AddMacroEvents and
 * ReplaceMacroEvents also run inside one SQLiteAutoTransaction. DeleteMacro removes a macro in
 * three statements: its row, then its events, then the key assignments that point at it.
 */
#include "store/macro_store.h"

#include "store/sqlite_auto_transaction.h"
#include "store/store_operation.h"

namespace Orvane {
namespace {

constexpr const char* kInsertMacro =
    "INSERT INTO t_macro_data(play_times, delay_type, delay_time, link_count, name) VALUES (?, ?, ?, ?, ?);";
constexpr const char* kInsertEvent =
    "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) VALUES (?, ?, ?, ?, ?, ?);";
constexpr const char* kDeleteEvents = "DELETE FROM t_macrorecord WHERE macro_id = ?";
// Ordered by record_index, so events come back in that index order whatever order they were
// inserted in.
constexpr const char* kListEvents = "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC";

// CountMacroEvents leaves events of this type out of its count.
constexpr int32_t kDelayEventType = 1;

MacroRecord ReadMacro(const StoreRow& row) {
  MacroRecord r;
  r.macro_id = row.Int(0);
  r.play_times = row.Int(1);
  r.delay_type = row.Int(2);
  r.delay_time = row.Int(3);
  r.link_count = row.Int(4);
  r.name = row.Text(5);
  return r;
}

MacroEventRecord ReadEvent(const StoreRow& row) {
  MacroEventRecord r;
  r.record_id = row.Int(0);
  r.macro_id = row.Int(1);
  r.type = row.Int(2);
  r.record_index = row.Int(3);
  r.desc = row.Text(4);
  r.value = row.Int(5);
  r.delay_time = row.Int(6);
  return r;
}

// The single and batch inserts both call this, so both bind the six columns in the same order.
// Callers treat a result above 0 as success.
int64_t InsertEvent(StoreOperation& op, const MacroEventRecord& e) {
  return op.Insert(kInsertEvent, {e.macro_id, e.type, e.record_index, e.desc, e.value, e.delay_time});
}

}  // namespace

int64_t AddMacro(const std::u16string& name) {
  StoreOperation op;
  // A new macro starts with play_times 1, delay_type 1, delay_time 0 and link_count 0; only the
  // name comes from the caller.
  return op.Insert(kInsertMacro, {1, 1, 0, 0, name});
}

int64_t AddMacroFull(const MacroRecord& m) {
  StoreOperation op;
  return op.Insert(kInsertMacro, {m.play_times, m.delay_type, m.delay_time, m.link_count, m.name});
}

bool RenameMacro(int32_t macro_id, const std::u16string& name) {
  StoreOperation op;
  return op.Run("UPDATE t_macro_data SET name = ? WHERE macro_id = ?", {name, macro_id});
}

bool UpdateMacroPlayback(const MacroRecord& m) {
  StoreOperation op;
  return op.Run("UPDATE t_macro_data SET play_times = ?, delay_type = ?, delay_time = ? WHERE macro_id = ?",
                {m.play_times, m.delay_type, m.delay_time, m.macro_id});
}

bool DeleteMacro(int32_t macro_id) {
  StoreOperation op;
  // When the macro row cannot be deleted, its events and key assignments are left as they are.
  if (!op.Run("DELETE FROM t_macro_data WHERE macro_id = ?", {macro_id})) return false;
  op.Run(kDeleteEvents, {macro_id});
  // Key assignments that point at the macro have macro_type kMacroAssignmentType and this id as
  // macro_value. The function returns the result of this last delete; the result of the events
  // delete is not checked.
  return op.Run("DELETE FROM t_key_macro_data WHERE macro_type = ? and macro_value = ?",
                {kMacroAssignmentType, macro_id});
}

bool GetPlayTimes(int32_t macro_id, int32_t& play_times) {
  StoreOperation op;
  return op.Query("SELECT play_times FROM t_macro_data WHERE macro_id = ?", {macro_id},
                  [&](const StoreRow& row) { play_times = row.Int(0); }) > 0;
}

bool GetMacro(int32_t macro_id, MacroRecord& macro) {
  StoreOperation op;
  return op.Query("SELECT * FROM t_macro_data WHERE macro_id = ?", {macro_id},
                  [&](const StoreRow& row) { macro = ReadMacro(row); }) > 0;
}

int ListMacros(std::vector<MacroRecord>& macros) {
  macros.clear();
  StoreOperation op;
  return op.Query("SELECT * FROM t_macro_data", {}, [&](const StoreRow& row) { macros.push_back(ReadMacro(row)); });
}

int64_t AddMacroEvent(const MacroEventRecord& event) {
  StoreOperation op;
  return InsertEvent(op, event);
}

int AddMacroEvents(const std::vector<MacroEventRecord>& events) {
  StoreOperation op;
  SQLiteAutoTransaction transaction(&op.Connection());  // begins
  int stored = 0;
  for (const MacroEventRecord& event : events) {
    // An event that fails is skipped; the others are still stored.
    if (InsertEvent(op, event) > 0) ++stored;
  }
  // A commit that fails rolls everything back: none of the rows is kept.
  return transaction.Commit() ? stored : 0;
}

int ListMacroEvents(int32_t macro_id, std::vector<MacroEventRecord>& events) {
  events.clear();
  StoreOperation op;
  return op.Query(kListEvents, {macro_id}, [&](const StoreRow& row) { events.push_back(ReadEvent(row)); });
}

bool DeleteMacroEvents(int32_t macro_id) {
  StoreOperation op;
  return op.Run(kDeleteEvents, {macro_id});
}

int ReplaceMacroEvents(int32_t macro_id, const std::vector<MacroEventRecord>& events) {
  StoreOperation op;
  SQLiteAutoTransaction transaction(&op.Connection());  // begins
  // The delete and every insert share one transaction, and the first failure rolls it back, so the
  // old events stay. An empty list just clears the events and returns 0 once committed.
  if (!op.Run(kDeleteEvents, {macro_id})) {
    transaction.Rollback();
    return -1;
  }
  for (const MacroEventRecord& event : events) {
    if (InsertEvent(op, event) <= 0) {
      transaction.Rollback();
      return -1;
    }
  }
  // On success the count equals events.size(), since any failed insert has already returned -1.
  return transaction.Commit() ? static_cast<int>(events.size()) : -1;
}

int CountMacroEvents(int32_t macro_id) {
  int count = 0;
  StoreOperation op;
  op.Query(kListEvents, {macro_id}, [&](const StoreRow& row) {
    // Column 2 is type, following ReadEvent. For example, a key event, a delay event and another
    // key event give a count of 2.
    if (row.Int(2) != kDelayEventType) ++count;
  });
  return count;
}

}  // namespace Orvane
