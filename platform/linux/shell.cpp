#include "platform/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "ui/text.h"

extern char** environ;

namespace Orvane {
namespace {

// Waits for a child that nobody waits for, so that it leaves no zombie behind.
void ReapLater(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

bool Spawn(const std::string& program, const std::vector<std::string>& args, bool wait, int* exit_code) {
  if (program.empty()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The child starts with the default signal mask, whatever this thread blocks.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  bool has_slash = program.find('/') != std::string::npos;
  int rc = has_slash ? posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ)
                     : posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;

  if (!wait) {
    ReapLater(pid);
    return true;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  if (exit_code) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool Exists(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0;
}

bool HasScheme(const std::string& target) {
  size_t colon = target.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = target[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

class SystemShell final : public Shell {
 public:
  bool Open(const std::u16string& target) override {
    if (target.empty()) return false;
    std::string path = Velum::NativePath(target);
    // The "open" action runs a program; the desktop opener would show its bytes instead.
    if (IsExecutableFile(path)) return Spawn(path, {}, false, nullptr);
    std::string what = Exists(path) ? path : Velum::Utf16ToUtf8(target);
    // "www.example.com" names a web page, as the Windows shell takes it; the
    // desktop opener wants a scheme to tell it from a file name.
    if (!Exists(path) && !HasScheme(what) && what.rfind("www.", 0) == 0) what = "http://" + what;
    return Spawn("xdg-open", {what}, false, nullptr);
  }

  bool Run(const std::u16string& program, const std::vector<std::u16string>& args, bool wait,
           int* exit_code) override {
    std::vector<std::string> native;
    for (const std::u16string& arg : args) native.push_back(Velum::Utf16ToUtf8(arg));
    return Spawn(Velum::NativePath(program), native, wait, exit_code);
  }
};

}  // namespace

std::unique_ptr<Shell> CreateSystemShell() { return std::make_unique<SystemShell>(); }

}  // namespace Orvane
