// Store operations on profiles (t_profile_data) and the default settings rows
// (t_configdata).
//
// Each operation runs one fixed SQL text (two for SelectProfile) under the
// database lock and reports failure only by its result. Threads: any.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/store_records.h"

namespace Orvane {

// Inserts a profile (status 0, type 0); the new profile id, or 0.
int64_t AddProfile(const std::u16string& name, const std::u16string& app = std::u16string());
// Removes the profile's row; its key assignments stay (see DeleteProfileKeyAssignments).
bool DeleteProfile(int32_t profile);
bool RenameProfile(int32_t profile, const std::u16string& name);
// Empties `name`, then fills it; false when there is no such profile.
bool GetProfileName(int32_t profile, std::u16string& name);
// Replaces `profiles` with every profile in table order; the count.
int ListProfiles(std::vector<ProfileRecord>& profiles);
// Clears the selection of every profile, then selects one; true when the second
// statement succeeded.
bool SelectProfile(int32_t profile);
// The selected profile's id, or 0 when none is selected.
int32_t GetSelectedProfile();

// Writes the eleven default rows of t_configdata (all under profile 1); true
// when every row was written. Called once, right after a new database's first
// profile was created.
bool WriteDefaultSettings();

// The profile listing of a new database: lists the profiles and, when there are
// none, creates "<prefix> 1", "<prefix> 2" and "<prefix> 3" (the default
// settings rows right after the first), selects the first and lists again.
// Runs as one atomic operation, so two threads never both create them.
// `prefix` is the interface's word for a profile. Returns the count listed.
int ListOrCreateProfiles(const std::u16string& prefix, std::vector<ProfileRecord>& profiles);

}  // namespace Orvane
