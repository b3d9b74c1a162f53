/*
 * Keeps an optional program-folder override in a global guarded by a mutex. The program, bare and
 * data folder paths are derived from it. Setting the override also repoints the language files.
 */
#include "app/folders.h"

#include <mutex>

#include "files/language_texts.h"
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

void SetProgramFolder(const std::u16string& folder) {
  {
    std::lock_guard lock(g_mutex);
    g_program_folder = folder;
  }
  // This runs after the lock is released: GetProgramFolder takes the same non-recursive mutex and
  // would deadlock inside it.
  SetLanguageFolder(GetProgramFolder() + u"language/");
}

}  // namespace Orvane
