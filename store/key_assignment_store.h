// Store operations on key assignments (t_key_macro_data) and their extra
// payloads (t_key_otherdata).
//
// A key has at most one row per (profile, Fn layer, key code), and a row exists
// only while macro_value or macro_value2 is non-zero. Each operation runs its
// fixed SQL under the database lock and reports failure only by its result.
// Threads: any (the window thread edits, the driver polling thread reads).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/store_records.h"

namespace Orvane {

// Replaces the assignment of row's (profile, fn_layer, key_code) with `row`
// (its key_id is ignored). Returns the new key_id; 0 when key_code is 0
// (nothing touched), when both macro_value and macro_value2 are 0 (the row is
// removed: the key is back to its factory function) or when the insert fails.
int64_t SaveKeyAssignment(const KeyAssignmentRecord& row);
// Fills `row` with the key's assignment; false when the key has none.
bool GetKeyAssignment(int32_t profile, int32_t fn_layer, int32_t key_code, KeyAssignmentRecord& row);
// Replaces `rows` with every assignment of the profile's Fn layer; the count.
int ListKeyAssignments(int32_t profile, int32_t fn_layer, std::vector<KeyAssignmentRecord>& rows);
// Removes every assignment of the profile, in all Fn layers.
bool DeleteProfileKeyAssignments(int32_t profile);

// Stores a payload; the new id (an assignment's macro_value), or 0.
int64_t AddExtraPayload(const std::u16string& macro_desc, const std::u16string& param, int32_t type);
// Fills the outputs from the payload with that id; they stay untouched when
// there is no such row. Always true.
bool GetExtraPayload(int32_t id, std::u16string& macro_desc, std::u16string& param, int32_t& type);

}  // namespace Orvane
