#include "app/folders.h"

#include <mutex>

#include "platform/system_folders.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace Orvane {
namespace {

std::mutex g_mutex;
std::u16string g_program_folder;  // guarded by g_mutex; empty: the shipped files' folder

}  // namespace

std::u16string GetProgramFolderBare() {
  std::lock_guard lock(g_mutex);
  std::u16string folder = g_program_folder.empty() ? ProgramFilesFolder() : g_program_folder;
  while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
  return folder;
}

std::u16string GetProgramFolder() {
  std::u16string folder = GetProgramFolderBare();
  if (folder.empty() || folder.back() != u'/') folder += u'/';
  return folder;
}

std::u16string GetDataFolder() {
  return LocalAppDataFolder() + u"/" + Velum::Manager::GetDeviceName() + u" Files/";
}

bool MakeFolderPath(const std::u16string& path) {
  std::u16string normal = Velum::NormalizePath(path);
  while (normal.size() > 1 && normal.back() == u'/') normal.pop_back();
  if (normal.empty()) return false;
  if (IsFolder(normal)) return true;
  for (size_t pos = normal.find(u'/', 1); pos != std::u16string::npos; pos = normal.find(u'/', pos + 1))
    CreateOneFolder(normal.substr(0, pos));
  return CreateOneFolder(normal) || IsFolder(normal);
}

void SetProgramFolder(const std::u16string& folder) {
  std::lock_guard lock(g_mutex);
  g_program_folder = folder;
}

}  // namespace Orvane
