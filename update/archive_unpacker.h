// UnpackArchive: a downloaded update archive (ZIP) into a folder.
//
// Every entry is extracted under its stored name relative to the folder
// ("\" counts as a separator as well as "/"). The archive is refused as a
// whole, before anything is written, when any entry's name is absolute
// ("/x", "\x", "C:x") or climbs out of the folder ("../x", "a/../../x").
// Files are made anew (an existing file of that name is replaced; a link is
// never followed); an entry made on a Unix system keeps its executable bits,
// any other file is plain. Every entry must extract whole, its checksum
// included: anything less is a damaged archive, whose program must not run.
// Any thread.
#pragma once

#include <optional>
#include <string>

namespace Orvane {

enum class UnpackResult {
  kUnpacked,    // every entry extracted
  kCannotOpen,  // not a ZIP archive, or unreadable
  kBadEntry,    // an entry could not be read or written whole
  kUnsafeName,  // an entry would land outside the folder; nothing was written
};

UnpackResult UnpackArchive(const std::u16string& archive, const std::u16string& folder);

// The entry name as a path inside the folder ("a/./b/../c" gives "a/c"; "./"
// gives the folder itself, empty), or nothing when the name is empty,
// absolute or climbs out of the folder.
std::optional<std::string> SafeEntryPath(const std::string& stored_name);

}  // namespace Orvane
