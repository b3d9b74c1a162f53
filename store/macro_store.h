// Store operations on macros (t_macro_data) and their events (t_macrorecord).
//
// Macros are shared by all profiles; a key plays one through an assignment of
// type 3 whose macro_value is the macro_id. Each operation runs its fixed SQL
// under the database lock and reports failure only by its result.
// Threads: any (the macro page edits, the worker reads to play).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/store_records.h"

namespace Orvane {

// The assignment type that plays a macro.
constexpr int32_t kMacroAssignmentType = 3;

// Inserts a macro that plays once (play_times 1, delay_type 1, no delay, no
// links); the new macro_id, or 0.
int64_t AddMacro(const std::u16string& name);
// Inserts a macro with the record's playback and name (macro_id ignored); the
// new macro_id, or 0.
int64_t AddMacroFull(const MacroRecord& macro);
bool RenameMacro(int32_t macro_id, const std::u16string& name);
// Writes play_times, delay_type and delay_time of the record's macro_id.
bool UpdateMacroPlayback(const MacroRecord& macro);
// Removes the macro, then its events, then every key assignment that plays it
// (in all profiles). False when the first delete fails, otherwise the result
// of the last.
bool DeleteMacro(int32_t macro_id);
// Fills `play_times`; false when there is no such macro.
bool GetPlayTimes(int32_t macro_id, int32_t& play_times);
bool GetMacro(int32_t macro_id, MacroRecord& macro);
// Replaces `macros` with every macro in table order; the count.
int ListMacros(std::vector<MacroRecord>& macros);

// Inserts one event (record_id ignored); the new record_id, or 0.
int64_t AddMacroEvent(const MacroEventRecord& event);
// Inserts the events in one transaction; the number of events stored.
int AddMacroEvents(const std::vector<MacroEventRecord>& events);
// Replaces `events` with the macro's events in ascending record_index; the count.
int ListMacroEvents(int32_t macro_id, std::vector<MacroEventRecord>& events);
bool DeleteMacroEvents(int32_t macro_id);
// DeleteMacroEvents and AddMacroEvents as one transaction, all or nothing: a
// player reading at the same time never sees the macro without its events,
// and when any statement fails the events stored before stay as they were.
// The number of events stored, or -1 when nothing changed.
int ReplaceMacroEvents(int32_t macro_id, const std::vector<MacroEventRecord>& events);
// The number of the macro's events that are not delays (type other than 1).
int CountMacroEvents(int32_t macro_id);

}  // namespace Orvane
