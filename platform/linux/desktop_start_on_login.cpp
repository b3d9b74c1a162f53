// The autostart entry as a file of the XDG autostart folder.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/linux/file_replace.h"
#include "platform/start_on_login.h"
#include "ui/text.h"

namespace Orvane {
namespace {

namespace fs = std::filesystem;

constexpr char kDesktopEntryName[] = "Orvane.desktop";

// Uses XDG_CONFIG_HOME when it is set and not empty, else $HOME/.config, with /tmp when HOME is
// unset. With HOME=/home/u this gives /home/u/.config/autostart.
std::string AutostartFolder() {
  const char* xdg = getenv("XDG_CONFIG_HOME");
  std::string config;
  if (xdg != nullptr && *xdg != '\0') {
    config = xdg;
  } else {
    const char* home = getenv("HOME");
    config = std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/.config";
  }
  return config + "/autostart";
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  // The error_code overload makes a missing or unreadable path yield false instead of throwing.
  return fs::is_regular_file(path, error);
}

// A name usable as one file name: no separators, not "." or "..".
bool UsableName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

class DesktopStartOnLogin final : public StartOnLogin {
 public:
  DesktopStartOnLogin(const std::u16string& application_name, const std::u16string& program_folder)
      : name_(Velum::Utf16ToUtf8(application_name)), program_folder_(program_folder) {}

  // An unusable name never counts as enabled.
  bool IsEnabled() override { return UsableName(name_) && IsFile(Entry()); }

  bool Enable() override {
    if (!UsableName(name_)) return false;
    std::u16string source = DesktopEntryFile(program_folder_);
    if (source.empty()) return false;
    std::ifstream in(Velum::NativePath(source), std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The source must contain a "[Desktop Entry]" header; otherwise nothing is written. The text
    // is copied unchanged.
    if (in.bad() || text.find("[Desktop Entry]") == std::string::npos) return false;
    std::error_code error;
    fs::path folder = AutostartFolder();
    // A missing folder is created together with its parents; any error fails Enable.
    if (!fs::is_directory(folder, error)) {
      fs::create_directories(folder, error);
      if (error) return false;
    }
    return ReplaceFile(Entry().string(), text, 0644);
  }

  bool Disable() override {
    // An unusable name cannot have an entry, so disabling reports success.
    if (!UsableName(name_)) return true;
    // A missing entry (ENOENT) counts as already disabled.
    return unlink(Entry().c_str()) == 0 || errno == ENOENT;
  }

 private:
  // The entry is named after the application name, not after kDesktopEntryName.
  fs::path Entry() const { return fs::path(AutostartFolder()) / (name_ + ".desktop"); }

  std::string name_;
  std::u16string program_folder_;
};

}  // namespace

std::u16string DesktopEntryFile(const std::u16string& program_folder) {
  fs::path folder = Velum::NativePath(program_folder);
  // With a trailing separator the last component is empty: "/opt/orvane/bin/" becomes
  // "/opt/orvane/bin".
  if (!folder.has_filename()) folder = folder.parent_path();  // a trailing separator
  // Installed layout first: "/opt/orvane/bin" looks for "/opt/orvane/applications/Orvane.desktop".
  // The next check looks for the entry inside the program folder itself.
  fs::path installed = (folder.parent_path() / "applications" / kDesktopEntryName).lexically_normal();
  if (IsFile(installed)) return Velum::Utf8ToUtf16(installed.string());
  fs::path build_tree = folder / kDesktopEntryName;
  if (IsFile(build_tree)) return Velum::Utf8ToUtf16(build_tree.string());
  // Empty when neither file exists, which makes Enable fail.
  return {};
}

std::unique_ptr<StartOnLogin> CreateStartOnLogin(const std::u16string& application_name,
                                                 const std::u16string& program_folder) {
  return std::make_unique<DesktopStartOnLogin>(application_name, program_folder);
}

}  // namespace Orvane
