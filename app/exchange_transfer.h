// Moving profiles and macros between the store and exchange files.
//
// An export reads what it writes under the database lock, so the file holds
// one consistent state. An import reads and checks the whole file first and
// then stores all of it in one transaction: a profile with its assignments
// and the macros they play is taken whole or not at all.
//
// Importing a profile (the file's macros are created first, so that the
// assignments can point to them):
//   - a macro of the file whose name and id both match a macro of the
//     database is that macro: it is not created again;
//   - a macro the file holds twice (two keys play it) is created once;
//   - an assignment that plays a macro the file does not hold, or runs a
//     program, address, text or profile switch that the database does not
//     hold identically under its id, is left out (counted), rather than
//     pointing at an unrelated row.
// The profile is named after the file: its name without folder, cut before
// its first dot (the whole name when it has none); a name that comes out
// empty is generated from the prefix ("<prefix> <n>").
// Threads: any; no window is touched (the pages' commands run these beside
// the window thread).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/exchange_file.h"
#include "files/macro_exchange_file.h"
#include "files/profile_exchange_file.h"

namespace Orvane {

// How many profiles the list holds at most.
inline constexpr int kMaxProfiles = 200;

enum class TransferStatus {
  kOk,
  kCancelled,    // the user chose no file
  kFileFault,    // the file could not be read or was refused (see the file's result)
  kBadFileName,  // the file's name holds characters a name may not have
  kListFull,     // the profile list already holds kMaxProfiles profiles
  kStoreFault,   // the database refused a row: nothing was kept
};

struct ProfileImport {
  TransferStatus status = TransferStatus::kOk;
  ExchangeResult file;            // what reading the file found
  int32_t profile = 0;            // the new profile's id
  std::u16string name;
  std::vector<int32_t> macros;    // the macros created, in file order
  int left_out = 0;               // assignments not taken (see above)
};

struct MacroImport {
  TransferStatus status = TransferStatus::kOk;
  ExchangeResult file;
  int32_t macro = 0;              // the new macro's id
  std::u16string name;
};

// The profile's assignments of Fn layer 0 with the macros they play;
// `display_name` is the name the list shows.
ProfileExchangeFile CollectProfile(int32_t profile, const std::u16string& display_name);
ExchangeResult ExportProfile(int32_t profile, const std::u16string& display_name, const std::u16string& path);
// `prefix` names the profile when the file's name gives none.
ProfileImport ImportProfile(const std::u16string& path, const std::u16string& prefix);

// False when there is no such macro.
bool CollectMacro(int32_t macro_id, MacroExchangeFile& file);
ExchangeResult ExportMacro(int32_t macro_id, const std::u16string& path);
MacroImport ImportMacro(const std::u16string& path, const std::u16string& prefix);

// The name a file gives what it brings: see above. Nothing when the name
// holds control characters.
std::optional<std::u16string> NameFromFilePath(const std::u16string& path);

}  // namespace Orvane
