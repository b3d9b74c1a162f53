// Store operations on lighting effects (t_light_data) and per-key colour sets
// (t_key_light_data).
//
// The program keeps lighting under its lighting profile, which is always 1;
// the profile is still a parameter, as the rows carry it. One effect row per
// (profile, mode); status 1 marks the active one. Threads: any (the light page
// on the window thread writes, the worker reads before sending to the keyboard).
#pragma once

#include <cstdint>
#include <vector>

#include "store/store_records.h"

namespace Orvane {

// The custom per-key colour set that DeleteKeyLights clears.
constexpr int32_t kCustomKeyLightSet = 128;

// The number of effect rows of the profile; 0 on failure.
int CountLights(int32_t profile);
// Inserts an effect row (light_id ignored); the new light_id, or 0.
int64_t AddLight(const LightRecord& row);
// Writes brightness .. reserved of the row's (profile, mode).
bool UpdateLight(const LightRecord& row);
// Clears the active flag of every effect row (all profiles), then sets it on
// (profile, mode); true when the second statement succeeded.
bool SelectLightMode(int32_t profile, int32_t mode);
// The mode of the profile's active effect, or 0.
int32_t GetActiveLightMode(int32_t profile);
// Fills `row` from (profile, mode); false when there is no such row.
bool GetLight(int32_t profile, int32_t mode, LightRecord& row);
// Replaces `rows` with the profile's effect rows; the count.
int ListLights(int32_t profile, std::vector<LightRecord>& rows);

// Inserts the colours in one transaction; the number of rows stored.
int AddKeyLights(const std::vector<KeyLightRecord>& rows);
// Removes a colour set: the custom one (kCustomKeyLightSet) unless told
// another (the light page keeps one set per custom slot, from 128 on).
bool DeleteKeyLights(int32_t light_set = kCustomKeyLightSet);
// Replaces `rows` with the colours of one set; the count.
int ListKeyLights(int32_t light_set, std::vector<KeyLightRecord>& rows);

}  // namespace Orvane
