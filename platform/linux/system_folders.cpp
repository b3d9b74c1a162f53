#include "platform/system_folders.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ui/text.h"

namespace Orvane {

std::u16string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return u".";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return u".";
  return Velum::Utf8ToUtf16(slash == 0 ? "/" : path.substr(0, slash));
}

std::u16string ProgramFilesFolder() { return ProgramFilesFolderFor(ExecutableFolder()); }

std::u16string ProgramFilesFolderFor(const std::u16string& executable_folder) {
  auto holds_catalogue = [](const std::u16string& folder) {
    struct stat st;
    return stat(Velum::NativePath(folder + u"/config.xml").c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  if (holds_catalogue(executable_folder)) return executable_folder;
  // Where the installation puts the shipped files, relative to its bin folder
  // (set by the build from the install layout).
  std::filesystem::path bin = Velum::NativePath(executable_folder);
  std::filesystem::path installed = (bin / ORVANE_INSTALLED_FILES_FROM_BIN).lexically_normal();
  std::u16string folder = Velum::Utf8ToUtf16(installed.string());
  while (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  if (holds_catalogue(folder)) return folder;
  return executable_folder;
}

// $XDG_DATA_HOME stands for the local application-data folder.
std::u16string LocalAppDataFolder() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return Velum::Utf8ToUtf16(xdg);
  const char* home = getenv("HOME");
  return Velum::Utf8ToUtf16(std::string(home && *home ? home : "/tmp") + "/.local/share");
}

bool IsFolder(const std::u16string& path) {
  struct stat st;
  return stat(Velum::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateOneFolder(const std::u16string& path) { return mkdir(Velum::NativePath(path).c_str(), 0700) == 0; }

bool MakeFolderPath(const std::u16string& path) {
  std::u16string normal = Velum::NormalizePath(path);
  while (normal.size() > 1 && normal.back() == u'/') normal.pop_back();
  if (normal.empty()) return false;
  if (IsFolder(normal)) return true;
  for (size_t pos = normal.find(u'/', 1); pos != std::u16string::npos; pos = normal.find(u'/', pos + 1))
    CreateOneFolder(normal.substr(0, pos));
  return CreateOneFolder(normal) || IsFolder(normal);
}

}  // namespace Orvane
