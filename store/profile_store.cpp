/*
 * Creates, renames, selects and lists profiles, and seeds a new database with its default settings
 * and first three profiles. Selection is a status column set to 1 on one row after every row was
 * cleared to 0. ListOrCreateProfiles holds one StoreOperation while it calls the other functions,
 * whose own StoreOperations take the same recursive lock again on that thread, so the listing and
 * creation run as one locked step.
 */
#include "store/profile_store.h"

#include "store/store_operation.h"

namespace Orvane {
namespace {

// The rows of t_configdata a new database starts with, in this order.
constexpr const char16_t* kDefaultSettings[][2] = {
    {u"version", u"1.0.1"},      {u"keyboard_layout", u"1"}, {u"fn_layer", u"0"},
    {u"lightmode", u"1"},        {u"sleep_light", u"1"},     {u"userlight", u"0"},
    {u"customlight_run", u"0"},  {u"gamemode", u"0"},        {u"disable_alttab", u"0"},
    {u"disable_altf4", u"0"},    {u"disable_win", u"0"},
};

// Reads the columns of SELECT * by position: profile, name, status, app, type.
ProfileRecord ReadProfile(const StoreRow& row) {
  ProfileRecord r;
  r.profile = row.Int(0);
  r.name = row.Text(1);
  r.status = row.Int(2);
  r.app = row.Text(3);
  r.type = row.Int(4);
  return r;
}

}  // namespace

int64_t AddProfile(const std::u16string& name, const std::u16string& app) {
  StoreOperation op;
  return op.Insert("INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);", {name, 0, app, 0});
}

bool DeleteProfile(int32_t profile) {
  StoreOperation op;
  return op.Run("DELETE FROM t_profile_data WHERE profile = ?", {profile});
}

bool RenameProfile(int32_t profile, const std::u16string& name) {
  StoreOperation op;
  return op.Run("UPDATE t_profile_data SET name = ? WHERE profile = ?", {name, profile});
}

bool GetProfileName(int32_t profile, std::u16string& name) {
  name.clear();
  StoreOperation op;
  return op.Query("SELECT name FROM t_profile_data WHERE profile = ?", {profile},
                  [&](const StoreRow& row) { name = row.Text(0); }) > 0;
}

int ListProfiles(std::vector<ProfileRecord>& profiles) {
  profiles.clear();
  StoreOperation op;
  return op.Query("SELECT * FROM t_profile_data", {},
                  [&](const StoreRow& row) { profiles.push_back(ReadProfile(row)); });
}

bool SelectProfile(int32_t profile) {
  StoreOperation op;
  op.Run("UPDATE t_profile_data SET status = ?", {0});
  // True even when no row has that id, since an UPDATE matching nothing still ends with done; no
  // profile is then selected.
  return op.Run("UPDATE t_profile_data SET status = ? WHERE profile = ?", {1, profile});
}

int32_t GetSelectedProfile() {
  int32_t selected = 0;
  StoreOperation op;
  op.Query("SELECT profile FROM t_profile_data WHERE status = ?", {1}, [&](const StoreRow& row) {
    // Only the first row with status 1 counts.
    if (selected == 0) selected = row.Int(0);
  });
  return selected;
}

bool WriteDefaultSettings() {
  StoreOperation op;
  bool all = true;
  for (const auto& [key, value] : kDefaultSettings) {
    // A failed row does not stop the loop, and the rows are not in a transaction, so those already
    // written stay.
    if (op.Insert("INSERT INTO t_configdata(profile, key, value) VALUES (?, ?, ?);", {1, key, value}) == 0)
      all = false;
  }
  return all;
}

int ListOrCreateProfiles(const std::u16string& prefix, std::vector<ProfileRecord>& profiles) {
  StoreOperation op;  // held across the steps: the listing and the creation are one operation
  int count = ListProfiles(profiles);
  if (count > 0) return count;
  // With the prefix "Profile" the names are "Profile 1", "Profile 2" and "Profile 3"; the new id
  // of the first is the one selected.
  int64_t first = AddProfile(prefix + u" 1");
  // Without a first profile nothing more is written, so the next listing starts afresh.
  if (first <= 0) return ListProfiles(profiles);
  WriteDefaultSettings();
  AddProfile(prefix + u" 2");
  AddProfile(prefix + u" 3");
  SelectProfile(static_cast<int32_t>(first));
  return ListProfiles(profiles);
}

}  // namespace Orvane
