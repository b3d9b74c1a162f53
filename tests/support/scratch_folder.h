// ScratchFolder: a temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace OrvaneTest {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : "";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Points the per-user folders (settings, data, runtime) into a scratch folder
// for the lifetime of the object, so tests never touch the real user's files.
class ScratchUserFolders {
 public:
  ScratchUserFolders() {
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(root_.path() / sub);
    std::filesystem::permissions(root_.path() / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root_.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_.path() / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_.path() / "runtime").c_str(), 1);
  }
  const std::filesystem::path& root() const { return root_.path(); }
  std::filesystem::path config() const { return root_.path() / "config"; }
  std::filesystem::path data() const { return root_.path() / "data"; }
  std::filesystem::path runtime() const { return root_.path() / "runtime"; }

 private:
  ScratchFolder root_;
};

}  // namespace OrvaneTest
