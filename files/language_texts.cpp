/*
 * Serves interface texts from per-language INI files through a process-wide cache. GetText builds
 * the path from the folder and the language id, then compares the file's size and modification
 * time with those of the cached parse, and parses the file again only when they differ. The
 * language id is an atomic of its own, while the folder and the cache share one mutex.
 * ShippedLanguages lists the folder's files that have decimal names.
 */
#include "files/language_texts.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>

#include "files/ini_file.h"
#include "ui/text.h"

namespace Orvane {
namespace {

struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type modified{};
  bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
  FileStamp stamp;
  IniFile ini;
};

std::atomic<int> g_language{1033};
std::mutex g_mutex;                                             // guards g_folder and g_files
std::u16string g_folder;                                        // with its trailing '/'
std::map<std::u16string, std::unique_ptr<CachedFile>> g_files;  // by path

// The size and modification time of a regular file; none when it is not one.
bool ReadStamp(const std::u16string& path, FileStamp& stamp) {
  std::error_code error;
  std::filesystem::path native(Velum::NativePath(path));
  // A missing path and a directory both give false, which GetText treats as an absent file.
  if (!std::filesystem::is_regular_file(native, error)) return false;
  stamp.size = std::filesystem::file_size(native, error);
  if (error) return false;
  stamp.modified = std::filesystem::last_write_time(native, error);
  return !error;
}

}  // namespace

int GetCurrentLanguage() { return g_language.load(); }
void SetCurrentLanguage(int lcid) { g_language.store(lcid); }

void SetLanguageFolder(const std::u16string& folder) {
  std::lock_guard lock(g_mutex);
  g_folder = folder;
  // An empty folder stays empty, which leaves paths relative to the working directory; for example
  // "lang" becomes "lang/", and language 1031 then maps to "lang/1031.lan".
  if (!g_folder.empty() && g_folder.back() != u'/' && g_folder.back() != u'\\') g_folder += u'/';
}

std::u16string LanguageFilePath(int language) {
  std::lock_guard lock(g_mutex);
  return g_folder + Velum::ToU16(language) + u".lan";
}

std::u16string GetText(const std::u16string& section, int id) {
  return GetText(section, id, GetCurrentLanguage());
}

std::u16string GetText(const std::u16string& section, int id, int language) {
  std::u16string path = LanguageFilePath(language);
  FileStamp stamp;
  // The stamp is read before the lock is taken, so no filesystem call runs while the mutex is
  // held.
  bool exists = ReadStamp(path, stamp);
  std::lock_guard lock(g_mutex);
  if (!exists) {
    // Dropping the entry of a file that has vanished keeps the cache to files that exist.
    g_files.erase(path);
    return {};
  }
  // operator[] inserts a null entry on first use; the reload below fills it, or erases it when the
  // file cannot be opened.
  std::unique_ptr<CachedFile>& entry = g_files[path];
  if (!entry || !(entry->stamp == stamp)) {
    auto file = std::make_unique<CachedFile>();
    if (!file->ini.Load(path)) {
      g_files.erase(path);
      return {};
    }
    file->stamp = stamp;
    entry = std::move(file);
  }
  return entry->ini.Get(section, Velum::ToU16(id));
}

std::vector<int> ShippedLanguages() {
  std::u16string folder;
  {
    std::lock_guard lock(g_mutex);
    folder = g_folder;
  }
  std::vector<int> languages;
  std::error_code error;
  std::filesystem::directory_iterator it(Velum::NativePath(folder.empty() ? u"." : folder), error);
  // A directory error ends the walk and returns the ids found so far.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path& file = it->path();
    const std::string stem = file.stem().string();
    // A limit of nine digits keeps std::stoi within the range of int.
    if (file.extension() != ".lan" || stem.empty() || stem.size() > 9) continue;
    if (stem.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code file_error;
    if (!it->is_regular_file(file_error)) continue;
    languages.push_back(std::stoi(stem));
  }
  std::sort(languages.begin(), languages.end());
  return languages;
}

void ClearLanguageTextCache() {
  std::lock_guard lock(g_mutex);
  g_files.clear();
}

}  // namespace Orvane
