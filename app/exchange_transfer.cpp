/*
 * Moves profiles and macros between the store and exchange files. Exports read the rows under a
 * StoreTransaction that is never committed, turn them into exchange records with ToExchange, and
 * let the file object write them. Imports first run ReadFile, which reads and checks the file and
 * takes a name from its path. They then open one transaction. A profile's macros are stored
 * through StoreMacro before its assignments, so that each assignment can be pointed at a new macro
 * id. Any refused row returns before Commit, so a failed import keeps nothing.
 */
#include "app/exchange_transfer.h"

#include <algorithm>
#include <map>

#include "macros/macro_names.h"
#include "store/key_assignment_store.h"
#include "store/macro_store.h"
#include "store/profile_store.h"
#include "store/store_transaction.h"
#include "ui/text.h"

namespace Orvane {
namespace {


// The macro's id travels with the file, so that a later import can match it against the database.
// Events keep the order the store listed them in.
ExchangeMacro ToExchange(const MacroRecord& macro, const std::vector<MacroEventRecord>& events) {
  ExchangeMacro out;
  out.name = macro.name;
  out.macro_id = macro.macro_id;
  out.play_times = macro.play_times;
  out.delay_type = macro.delay_type;
  out.delay_time = macro.delay_time;
  for (const MacroEventRecord& event : events) {
    out.events.push_back({event.type, event.desc, event.value, event.delay_time});
  }
  return out;
}

// Stores a macro of a file with its events; its new id, or 0 when the
// database refused a row.
int32_t StoreMacro(const ExchangeMacro& macro, const std::u16string& name) {
  // The record's macro_id is not set from the file, so the database gives the macro a new id. The
  // link count starts at 0.
  MacroRecord record;
  record.play_times = macro.play_times;
  record.delay_type = macro.delay_type;
  record.delay_time = macro.delay_time;
  record.link_count = 0;
  record.name = name;
  int64_t id = AddMacroFull(record);
  if (id <= 0) return 0;
  for (size_t i = 0; i < macro.events.size(); ++i) {
    const ExchangeEvent& e = macro.events[i];
    MacroEventRecord event;
    event.macro_id = static_cast<int32_t>(id);
    event.type = e.type;
    // The event's position in the file becomes its record index, so the stored order follows the
    // file: the third event gets index 2.
    event.record_index = static_cast<int32_t>(i);
    event.desc = e.desc;
    event.value = e.value;
    event.delay_time = e.delay_time;
    // The macro row and its earlier events are already written at this point. The callers return
    // without committing, so none of them is kept.
    if (AddMacroEvent(event) <= 0) return 0;
  }
  return static_cast<int32_t>(id);
}

// Whether the database holds exactly the payload the item carries under its id.
bool SamePayload(const ExchangeKeyItem& item) {
  if (!item.has_payload) return false;
  std::u16string desc;
  std::u16string param;
  // Left untouched when there is no such row, so it cannot match then.
  int32_t type = item.payload_type == INT32_MAX ? 0 : item.payload_type + 1;
  GetExtraPayload(item.macro_value, desc, param, type);
  return type == item.payload_type && desc == item.payload_desc && param == item.payload_param;
}

// Reads and checks the file and the name its file name gives: kOk, or why
// not (kFileFault with `result` saying more, kBadFileName).
template <class File>
TransferStatus ReadFile(const std::u16string& path, File& file, ExchangeResult& result, std::u16string& name) {
  // The file's own result goes back to the caller, which reports why the file was refused.
  result = file.Read(path);
  if (!result.ok()) return TransferStatus::kFileFault;
  // The name is checked only after the file has been read, so a bad file reports kFileFault even
  // when its name is also bad.
  std::optional<std::u16string> from_path = NameFromFilePath(path);
  if (!from_path) return TransferStatus::kBadFileName;
  name = std::move(*from_path);
  return TransferStatus::kOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------

std::optional<std::u16string> NameFromFilePath(const std::u16string& path) {
  // Both separators are accepted. "C:\\keys/Gaming.v2.json" gives "Gaming.v2.json", which is cut
  // at its first dot to "Gaming". ".json" comes out empty, and the importers then generate a name.
  size_t slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find(u'.');
  if (dot != std::u16string::npos) name.resize(dot);
  if (name.size() > ExchangeLimit::kNameLength || !IsUsableExchangeText(name)) return std::nullopt;
  return name;
}

// ---------------------------------------------------------------------------
// Profiles
// ---------------------------------------------------------------------------

ProfileExchangeFile CollectProfile(int32_t profile, const std::u16string& display_name) {
  // Held for the reads only: a transaction that is never committed changes nothing.
  StoreTransaction snapshot;
  ProfileExchangeFile file;
  file.name = display_name;
  std::vector<KeyAssignmentRecord> rows;
  ListKeyAssignments(profile, 0, rows);
  std::vector<int32_t> macro_ids;
  for (const KeyAssignmentRecord& row : rows) {
    ExchangeKeyItem item;
    item.fn_layer = row.fn_layer;
    item.key_code = row.key_code;
    item.layout_value = row.layout_value;
    item.layout_desc = row.layout_desc;
    item.macro_type = row.macro_type;
    item.macro_value = row.macro_value;
    item.macro_value2 = row.macro_value2;
    item.macro_value3 = row.macro_value3;
    item.macro_desc = row.macro_desc;
    // A macro that two keys play is pushed twice, so the file carries it twice; ImportProfile
    // creates it only once.
    if (row.macro_type == kMacroAssignmentType) macro_ids.push_back(row.macro_value);
    if (ExchangeKeyType::HasPayload(row.macro_type)) {
      // INT32_MIN stays when there is no payload row; has_payload is then false and payload_type
      // is 0.
      int32_t type = INT32_MIN;
      GetExtraPayload(row.macro_value, item.payload_desc, item.payload_param, type);
      item.has_payload = type != INT32_MIN;
      item.payload_type = item.has_payload ? type : 0;
    }
    file.keys.push_back(std::move(item));
  }
  // A skipped macro leaves its key pointing at an id the file lacks, so importing that file leaves
  // the key out and counts it.
  for (int32_t id : macro_ids) {
    MacroRecord macro;
    if (!GetMacro(id, macro)) continue;  // a key left pointing at a deleted macro has nothing to carry
    std::vector<MacroEventRecord> events;
    ListMacroEvents(id, events);
    file.macros.push_back(ToExchange(macro, events));
  }
  return file;
}

// The read transaction ends inside CollectProfile, so the store is not held while the file is
// written.
ExchangeResult ExportProfile(int32_t profile, const std::u16string& display_name, const std::u16string& path) {
  return CollectProfile(profile, display_name).Write(path);
}

ProfileImport ImportProfile(const std::u16string& path, const std::u16string& prefix) {
  ProfileImport out;
  ProfileExchangeFile file;
  std::u16string name;
  out.status = ReadFile(path, file, out.file, name);
  if (out.status != TransferStatus::kOk) return out;

  // Every return below that is not a success leaves the transaction uncommitted and reports
  // kStoreFault, unless it sets another status.
  out.status = TransferStatus::kStoreFault;  // until the commit says otherwise
  StoreTransaction transaction;
  if (!transaction.Active()) return out;
  std::vector<ProfileRecord> profiles;
  // The count comes from the list read inside the transaction. With 200 profiles already stored,
  // the import stops with kListFull.
  if (ListProfiles(profiles) >= kMaxProfiles) {
    out.status = TransferStatus::kListFull;
    return out;
  }
  if (name.empty()) {
    std::vector<std::u16string> taken;
    for (const ProfileRecord& profile : profiles) taken.push_back(profile.name);
    // Every existing profile name is passed, so the generated name differs from all of them.
    name = UniqueName(prefix, taken);
  }

  // The macros are listed once, before any are created, so a macro made by this import never
  // counts as existing. A match needs both the id and the name.
  std::vector<MacroRecord> existing;
  ListMacros(existing);
  std::map<int32_t, int32_t> new_ids;  // the file's macro id -> the database's
  std::vector<int32_t> created;
  for (const ExchangeMacro& macro : file.macros) {
    if (new_ids.count(macro.macro_id) != 0) continue;  // written once per key that plays it
    bool same = std::any_of(existing.begin(), existing.end(), [&](const MacroRecord& e) {
      return e.macro_id == macro.macro_id && e.name == macro.name;
    });
    if (same) {
      // A matched macro maps to itself. It is not created and does not go into `created`.
      new_ids[macro.macro_id] = macro.macro_id;
      continue;
    }
    int32_t id = StoreMacro(macro, macro.name);
    if (id == 0) return out;
    new_ids[macro.macro_id] = id;
    created.push_back(id);
  }

  // The profile row is added only after all of its macros exist.
  int64_t profile = AddProfile(name);
  if (profile <= 0) return out;
  int left_out = 0;
  for (const ExchangeKeyItem& item : file.keys) {
    KeyAssignmentRecord row;
    row.profile = static_cast<int32_t>(profile);
    row.fn_layer = item.fn_layer;
    row.key_code = item.key_code;
    row.layout_value = item.layout_value;
    row.layout_desc = item.layout_desc;
    row.macro_type = item.macro_type;
    row.macro_value = item.macro_value;
    row.macro_value2 = item.macro_value2;
    row.macro_value3 = item.macro_value3;
    row.macro_desc = item.macro_desc;
    if (item.macro_type == kMacroAssignmentType) {
      auto found = new_ids.find(item.macro_value);
      if (found == new_ids.end()) {
        ++left_out;
        continue;
      }
      // Suppose file macro 7 was stored as 42: the row then plays 42.
      row.macro_value = found->second;
    } else if (ExchangeKeyType::HasPayload(item.macro_type) && !SamePayload(item)) {
      ++left_out;
      continue;
    }
    // Key code 0 and rows without a value store nothing, by the store's rule.
    bool stores = row.key_code != 0 && (row.macro_value != 0 || row.macro_value2 != 0);
    // A refused save counts as a failure only for a row that would have stored something. Key code
    // 0 may return 0 or less without ending the import.
    if (SaveKeyAssignment(row) <= 0 && stores) return out;
  }
  // The profile is selected inside the same transaction, so a failed selection also discards the
  // profile and its macros.
  if (!SelectProfile(static_cast<int32_t>(profile)) || !transaction.Commit()) return out;

  out.status = TransferStatus::kOk;
  out.profile = static_cast<int32_t>(profile);
  out.name = name;
  // This holds only the macros newly stored, in file order. Reused macros are not in it.
  out.macros = std::move(created);
  out.left_out = left_out;
  return out;
}

// ---------------------------------------------------------------------------
// Macros
// ---------------------------------------------------------------------------

bool CollectMacro(int32_t macro_id, MacroExchangeFile& file) {
  StoreTransaction snapshot;
  MacroRecord macro;
  if (!GetMacro(macro_id, macro)) return false;
  std::vector<MacroEventRecord> events;
  ListMacroEvents(macro_id, events);
  file.macro = ToExchange(macro, events);
  return true;
}

ExchangeResult ExportMacro(int32_t macro_id, const std::u16string& path) {
  MacroExchangeFile file;
  // A missing macro is reported as unreadable, and the path is never touched.
  if (!CollectMacro(macro_id, file)) return {ExchangeStatus::kUnreadable, u"macro"};
  return file.Write(path);
}

// Unlike a profile import, a new macro is always stored, even when an identical one exists. The
// file's macro id is not used.
MacroImport ImportMacro(const std::u16string& path, const std::u16string& prefix) {
  MacroImport out;
  MacroExchangeFile file;
  std::u16string name;
  out.status = ReadFile(path, file, out.file, name);
  if (out.status != TransferStatus::kOk) return out;
  out.status = TransferStatus::kStoreFault;
  StoreTransaction transaction;
  if (!transaction.Active()) return out;
  // Only macro names count here, not profile names.
  if (name.empty()) {
    std::vector<MacroRecord> macros;
    ListMacros(macros);
    std::vector<std::u16string> taken;
    for (const MacroRecord& macro : macros) taken.push_back(macro.name);
    name = UniqueName(prefix, taken);
  }
  int32_t id = StoreMacro(file.macro, name);
  if (id == 0 || !transaction.Commit()) return out;
  out.status = TransferStatus::kOk;
  out.macro = id;
  out.name = name;
  return out;
}

}  // namespace Orvane
