#include "files/language_texts.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>

#include "app/folders.h"
#include "app/identity.h"
#include "files/ini_file.h"
#include "ui/text.h"

namespace Orvane {
namespace {

struct CachedFile {
  off_t size = -1;
  struct timespec modified {};
  IniFile ini;
};

std::mutex g_mutex;                                           // guards g_files
std::map<std::u16string, std::unique_ptr<CachedFile>> g_files;  // by path

bool SameStamp(const CachedFile& file, const struct stat& st) {
  return file.size == st.st_size && file.modified.tv_sec == st.st_mtim.tv_sec &&
         file.modified.tv_nsec == st.st_mtim.tv_nsec;
}

}  // namespace

std::u16string LanguageFilePath(int language) {
  return GetProgramFolder() + u"language\\" + Velum::ToU16(language) + u".lan";
}

std::u16string GetText(const std::u16string& section, int id) {
  return GetText(section, id, GetCurrentLanguage());
}

std::u16string GetText(const std::u16string& section, int id, int language) {
  std::u16string path = LanguageFilePath(language);
  struct stat st;
  std::lock_guard lock(g_mutex);
  if (stat(Velum::NativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    g_files.erase(path);
    return {};
  }
  std::unique_ptr<CachedFile>& entry = g_files[path];
  if (!entry || !SameStamp(*entry, st)) {
    auto file = std::make_unique<CachedFile>();
    if (!file->ini.Load(path)) {
      g_files.erase(path);
      return {};
    }
    file->size = st.st_size;
    file->modified = st.st_mtim;
    entry = std::move(file);
  }
  return entry->ini.Get(section, Velum::ToU16(id));
}

void ClearLanguageTextCache() {
  std::lock_guard lock(g_mutex);
  g_files.clear();
}

}  // namespace Orvane
