// What the benchmarks that run the whole main window in their own process
// share: scratch per-user folders, a shell that starts nothing, the program
// folder of the build tree, and a pump that looks at its condition every few
// milliseconds (a wait for the next message alone may outlast the bound).
// Header only; each benchmark's main thread is the window's thread.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/folders.h"
#include "files/language_texts.h"
#include "platform/shell.h"
#include "ui/host/headless/headless_input.h"
#include "ui/host/window_system.h"
#include "ui/manager.h"
#include "ui/text.h"

namespace BenchWindow {

class NullShell final : public Orvane::Shell {
 public:
  bool Open(const std::u16string&) override { return false; }
  bool Run(const std::u16string&, const std::vector<std::u16string>&, bool, int* exit_code) override {
    if (exit_code != nullptr) *exit_code = 1;
    return false;
  }
};

// Settings, data and the runtime channel in a fresh folder, removed at the end.
struct ScratchUserFolders {
  explicit ScratchUserFolders(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root = pattern;
    for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(root / sub);
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
  }
  ~ScratchUserFolders() {
    std::error_code ignored;
    if (!root.empty()) std::filesystem::remove_all(root, ignored);
  }
  std::filesystem::path root;
};

// The build tree's program folder and the interface in English; returns the folder.
inline std::u16string UseProgramFolder() {
  const std::u16string folder = Velum::Utf8ToUtf16(std::string(ORVANE_PROGRAM_DIR) + "/");
  Orvane::SetCurrentLanguage(1033);
  Orvane::SetProgramFolder(folder);
  Velum::Manager::SetProgramFolder(folder);
  Velum::Manager::SetDeviceName(u"Orvane");
  return folder;
}

// `poll_ms` bounds each wait for a message: how soon a condition set by
// another thread is seen, and how often the window thread wakes for it.
inline bool Pump(const std::function<bool()>& done, int bound_ms, int poll_ms = 2) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
  for (;;) {
    if (!Velum::Headless::PumpMessages()) return false;
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Velum::WaitMessage(static_cast<Velum::DWORD>(poll_ms));
  }
}

}  // namespace BenchWindow
