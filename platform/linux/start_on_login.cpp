// The start-on-login entry as a desktop autostart file: "<name>.desktop" in
// "$XDG_CONFIG_HOME/autostart/". Its presence stands for the Run key's value;
// an entry the user hid (Hidden=true) or switched off
// (X-GNOME-Autostart-enabled=false) counts as absent, as the desktops treat it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/start_on_login.h"
#include "ui/text.h"

namespace Orvane {
namespace {

constexpr size_t kMaxEntryBytes = 1u << 20;  // an entry is a few hundred bytes; anything near this is not one
constexpr char kMainGroup[] = "[Desktop Entry]";
constexpr char kProgramEntryName[] = "Orvane.desktop";  // named after the executable, as desktops expect

std::string HomeOr(const char* variable, const char* below_home) {
  const char* value = getenv(variable);
  if (value != nullptr && *value == '/') return value;
  const char* home = getenv("HOME");
  return std::string(home != nullptr && *home != '\0' ? home : "/tmp") + below_home;
}

// A name that can name a file in one folder and a line of an entry.
bool UsableName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c == '/' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxEntryBytes) {
    close(fd);
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  bool ok = true;
  while (true) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || text.size() + static_cast<size_t>(n > 0 ? n : 0) > kMaxEntryBytes) ok = false;
    if (n <= 0 || !ok) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  if (!ok) return std::nullopt;
  return text;
}

// The keys of the entry's main group, values as written (escapes kept).
std::optional<std::map<std::string, std::string>> MainGroup(const std::string& text) {
  std::map<std::string, std::string> keys;
  bool found = false;
  bool inside = false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inside = line == kMainGroup;
      found = found || inside;
      continue;
    }
    if (!inside) continue;
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string value = line.substr(equals + 1);
    size_t first = value.find_first_not_of(' ');
    keys.emplace(key, first == std::string::npos ? std::string() : value.substr(first));
  }
  if (!found) return std::nullopt;
  return keys;
}

bool Starts(const std::string& text) {
  auto keys = MainGroup(text);
  if (!keys) return false;
  auto value = [&](const char* key) {
    auto it = keys->find(key);
    return it == keys->end() ? std::string() : it->second;
  };
  return !value("Exec").empty() && value("Hidden") != "true" && value("X-GNOME-Autostart-enabled") != "false";
}

// A string value of an entry: backslashes, line breaks, tabs and a leading
// space escaped.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == ' ' && i == 0) {
      out += "\\s";
    } else {
      out += c;
    }
  }
  return out;
}

// The program as the one argument of an Exec line: quoted, with the four
// characters that stay special inside quotes escaped, and '%' doubled so that
// it is not taken for a field code.
std::string ExecArgument(const std::string& path) {
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return EscapeValue(quoted);
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      std::string prefix = path.substr(0, pos);
      if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes beside the target and renames over it, so the entry is never seen
// half written.
bool WriteWhole(const std::string& folder, const std::string& path, const std::string& text) {
  std::string temporary = folder + "/.start-on-login-XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0;
  size_t written = 0;
  while (ok && written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<size_t>(n);
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

class DesktopStartOnLogin final : public StartOnLogin {
 public:
  explicit DesktopStartOnLogin(const StartOnLoginProgram& program)
      : name_(Velum::Utf16ToUtf8(program.name)),
        executable_(Velum::Utf16ToUtf8(program.executable)),
        installed_(Velum::Utf16ToUtf8(program.installed_entry)) {}

  bool IsEnabled() override {
    if (!UsableName(name_)) return false;
    std::optional<std::string> text = ReadWhole(EntryPath());
    return text && Starts(*text);
  }

  bool Enable() override {
    if (!UsableName(name_)) return false;
    std::string folder = Folder();
    return MakeFolders(folder) && WriteWhole(folder, EntryPath(), EntryText());
  }

  bool Disable() override {
    if (!UsableName(name_)) return true;  // no entry can have such a name
    if (unlink(EntryPath().c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) return true;
    return false;
  }

 private:
  std::string Folder() const { return HomeOr("XDG_CONFIG_HOME", "/.config") + "/autostart"; }
  std::string EntryPath() const { return Folder() + "/" + name_ + ".desktop"; }

  // The installation's own desktop file when there is one that starts a
  // program; else an entry for the program's name and path.
  std::string EntryText() const {
    for (const std::string& candidate : InstalledCandidates()) {
      std::optional<std::string> text = ReadWhole(candidate);
      if (text && Starts(*text)) return *text;
    }
    return std::string(kMainGroup) + "\nType=Application\nName=" + EscapeValue(name_) + "\nExec=" +
           ExecArgument(executable_) + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
  }

  std::vector<std::string> InstalledCandidates() const {
    if (!installed_.empty()) return {installed_};
    std::vector<std::string> folders = {HomeOr("XDG_DATA_HOME", "/.local/share")};
    const char* dirs = getenv("XDG_DATA_DIRS");
    std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start && list[start] == '/') folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    std::vector<std::string> files;
    for (const std::string& folder : folders) files.push_back(folder + "/applications/" + name_ + ".desktop");
    return files;
  }

  std::string name_;
  std::string executable_;
  std::string installed_;
};

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::u16string DesktopEntryFile(const std::u16string& program_folder) {
  std::filesystem::path folder = Velum::NativePath(program_folder);
  if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
  std::filesystem::path installed = (folder.parent_path() / "applications" / kProgramEntryName).lexically_normal();
  if (IsFile(installed)) return Velum::Utf8ToUtf16(installed.string());
  std::filesystem::path build_tree = folder / kProgramEntryName;
  if (IsFile(build_tree)) return Velum::Utf8ToUtf16(build_tree.string());
  return {};
}

std::unique_ptr<StartOnLogin> CreateStartOnLogin(const StartOnLoginProgram& program) {
  return std::make_unique<DesktopStartOnLogin>(program);
}

}  // namespace Orvane
