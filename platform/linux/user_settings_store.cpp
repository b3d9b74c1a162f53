// Registry keys as files: "SOFTWARE\<name>" is the file
// $XDG_CONFIG_HOME/<name>/settings, one "value=text" line per value, UTF-8;
// "SOFTWARE\" alone is $XDG_CONFIG_HOME/settings.
// Only keys below SOFTWARE\ have a meaning here; others fail to open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/linux/file_replace.h"
#include "platform/settings_store.h"
#include "ui/text.h"

namespace Orvane {
namespace {

std::string ConfigHome() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg) return xdg;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config";
}

// The folder and file of a key, or empty when the key has no file form.
bool KeyPaths(const std::u16string& key, std::string* folder, std::string* file) {
  static const std::u16string kPrefix = u"SOFTWARE\\";
  if (key.size() < kPrefix.size() || key.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  std::u16string name = key.substr(kPrefix.size());
  if (name.find(u'/') != std::u16string::npos || name.find(u'\\') != std::u16string::npos || name == u"." ||
      name == u"..")
    return false;
  // An empty application name names the root key itself: its file sits
  // directly in the configuration folder.
  *folder = name.empty() ? ConfigHome() : ConfigHome() + "/" + Velum::Utf16ToUtf8(name);
  *file = *folder + "/settings";
  return true;
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string prefix = path.substr(0, pos);
      if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

class UserSettingsStore final : public SettingsStore {
 public:
  OpenStatus Open(const std::u16string& key) override {
    std::string folder, file;
    if (!KeyPaths(key, &folder, &file)) return OpenStatus::kFailed;
    std::lock_guard lock(mutex_);
    if (access(file.c_str(), R_OK | W_OK) == 0) return OpenStatus::kOpened;
    if (errno == ENOENT || errno == ENOTDIR) return OpenStatus::kNotFound;
    if (errno == EACCES || errno == EPERM || errno == EROFS) return OpenStatus::kDenied;
    return OpenStatus::kFailed;
  }

  bool Create(const std::u16string& key) override {
    std::string folder, file;
    if (!KeyPaths(key, &folder, &file)) return false;
    std::lock_guard lock(mutex_);
    if (!MakeFolders(folder)) return false;
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

  std::optional<std::u16string> Read(const std::u16string& key, const std::u16string& name) override {
    std::string folder, file;
    if (!KeyPaths(key, &folder, &file)) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values;
    if (!Load(file, &values)) return std::nullopt;
    auto it = values.find(Velum::Utf16ToUtf8(name));
    if (it == values.end()) return std::nullopt;
    return Velum::Utf8ToUtf16(it->second);
  }

  bool Write(const std::u16string& key, const std::u16string& name, const std::u16string& value) override {
    std::string folder, file;
    if (!KeyPaths(key, &folder, &file)) return false;
    std::string name8 = Velum::Utf16ToUtf8(name), value8 = Velum::Utf16ToUtf8(value);
    if (name8.empty() || name8.find_first_of("=\n\r") != std::string::npos ||
        value8.find_first_of("\n\r") != std::string::npos)
      return false;
    std::lock_guard lock(mutex_);
    std::map<std::string, std::string> values;
    if (!Load(file, &values)) return false;  // a write never creates the key
    values[name8] = value8;
    return Save(file, values);
  }

 private:
  static bool Load(const std::string& file, std::map<std::string, std::string>* values) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
      size_t eq = line.find('=');
      if (eq == std::string::npos || eq == 0) continue;
      values->emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return true;
  }

  // Written beside the file and renamed over it, so a crash or a full disk
  // leaves the previous settings intact.
  static bool Save(const std::string& file, const std::map<std::string, std::string>& values) {
    std::ostringstream text;
    for (const auto& [k, v] : values) text << k << '=' << v << '\n';
    return ReplaceFile(file, text.str(), 0600);
  }

  std::mutex mutex_;  // guards the files against this process's other threads
};

}  // namespace

std::unique_ptr<SettingsStore> CreateUserSettingsStore() { return std::make_unique<UserSettingsStore>(); }

}  // namespace Orvane
