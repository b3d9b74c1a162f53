#include "update/archive_unpacker.h"

#include <unzip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "ui/text.h"

namespace Orvane {
namespace {

constexpr unsigned kMadeOnUnix = 3;          // "version made by" host byte of a Unix zip tool
constexpr size_t kReadChunk = 64 * 1024;

struct ZipCloser {
  void operator()(void* zip) const { unzClose(static_cast<unzFile>(zip)); }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

struct Entry {
  std::string path;  // inside the folder
  bool directory = false;
  bool executable = false;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The current entry's name and kind; false when its header cannot be read.
bool ReadEntryHeader(unzFile zip, std::string& name, unz_file_info64& info) {
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  std::vector<char> buffer(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(zip, &info, buffer.data(), buffer.size(), nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  name.assign(buffer.data(), info.size_filename);
  return true;
}

// Reads every entry's header; kUnpacked when all could be read and are safe.
UnpackResult ListEntries(unzFile zip, std::vector<Entry>& entries) {
  int status = unzGoToFirstFile(zip);
  while (status == UNZ_OK) {
    std::string name;
    unz_file_info64 info{};
    if (!ReadEntryHeader(zip, name, info)) return UnpackResult::kBadEntry;
    std::optional<std::string> path = SafeEntryPath(name);
    if (!path) return UnpackResult::kUnsafeName;
    Entry entry;
    entry.path = *path;
    entry.directory = IsSeparator(name.back());
    unsigned mode = (info.version >> 8) == kMadeOnUnix ? static_cast<unsigned>(info.external_fa >> 16) : 0;
    entry.executable = (mode & 0111) != 0;
    // A file entry needs a name; a directory entry may name the folder itself.
    if (entry.path.empty() && !entry.directory) return UnpackResult::kUnsafeName;
    entries.push_back(entry);
    status = unzGoToNextFile(zip);
  }
  return status == UNZ_END_OF_LIST_OF_FILE ? UnpackResult::kUnpacked : UnpackResult::kBadEntry;
}

// Writes the current entry to `path`, which is made anew (an old file or link
// of that name goes first, so nothing is written through a link); false when
// the entry could not be read whole, its checksum included, or written.
bool ExtractCurrent(unzFile zip, const std::filesystem::path& path, bool executable) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::remove(path, error);
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  bool ok = out.is_open();
  std::vector<char> buffer(kReadChunk);
  while (ok) {
    int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read == 0) break;
    ok = read > 0 && out.write(buffer.data(), read).good();
  }
  if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;  // UNZ_CRCERROR: the data is not what was packed
  out.close();
  if (out.fail()) ok = false;  // a full disk shows here at the latest
  using std::filesystem::perms;
  perms mode = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
  if (executable) mode |= perms::owner_exec | perms::group_exec | perms::others_exec;
  if (ok) std::filesystem::permissions(path, mode, error);
  return ok && !error;
}

}  // namespace

std::optional<std::string> SafeEntryPath(const std::string& stored_name) {
  if (stored_name.empty() || IsSeparator(stored_name[0])) return std::nullopt;
  if (stored_name.size() >= 2 && stored_name[1] == ':') return std::nullopt;  // a drive: "C:x", "C:\x"
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= stored_name.size()) {
    size_t end = start;
    while (end < stored_name.size() && !IsSeparator(stored_name[end])) ++end;
    std::string part = stored_name.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return path;
}

UnpackResult UnpackArchive(const std::u16string& archive, const std::u16string& folder) {
  std::string native = Velum::NativePath(archive);
  ZipHandle zip(unzOpen64(native.c_str()));
  if (!zip) return UnpackResult::kCannotOpen;
  unzFile handle = static_cast<unzFile>(zip.get());

  std::vector<Entry> entries;
  UnpackResult listed = ListEntries(handle, entries);
  if (listed != UnpackResult::kUnpacked) return listed;

  std::filesystem::path target(Velum::NativePath(folder));
  std::error_code error;
  std::filesystem::create_directories(target, error);
  // The entries in archive order again, now written.
  int status = unzGoToFirstFile(handle);
  for (const Entry& entry : entries) {
    if (status != UNZ_OK) return UnpackResult::kBadEntry;
    std::filesystem::path path = target / entry.path;
    if (entry.directory) {
      std::filesystem::create_directories(path, error);
      if (!std::filesystem::is_directory(path, error)) return UnpackResult::kBadEntry;
    } else if (!ExtractCurrent(handle, path, entry.executable)) {
      return UnpackResult::kBadEntry;
    }
    status = unzGoToNextFile(handle);
  }
  return UnpackResult::kUnpacked;
}

}  // namespace Orvane
