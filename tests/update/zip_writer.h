// WriteZip: a ZIP archive with exactly the entries a test names, written with
// minizip, so that entry names no zip tool would store ("../x", "/x") and
// Unix modes can be given.
#pragma once

#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace OrvaneTest {

struct ZipEntry {
  std::string name;  // a name ending in '/' is a folder
  std::string data;
  unsigned mode = 0644;  // Unix permission bits
  bool deflate = true;   // false: stored as it is
};

inline bool WriteZip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  constexpr unsigned long kMadeOnUnix = (3UL << 8) | 20;
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipEntry& entry : entries) {
    bool folder = !entry.name.empty() && entry.name.back() == '/';
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>((folder ? S_IFDIR : S_IFREG) | entry.mode) << 16;
    int method = entry.deflate ? Z_DEFLATED : 0;
    int level = entry.deflate ? Z_DEFAULT_COMPRESSION : 0;
    ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, level, 0,
                                       -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, 0, 0) == ZIP_OK;
    ok = ok && (entry.data.empty() ||
                zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) == ZIP_OK);
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace OrvaneTest
