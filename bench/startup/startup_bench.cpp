// bench_startup: how soon Orvane --simulate shows its main window, and what it
// costs while it waits hidden in the tray.
//
//   first frame   wall time from the process's start to its first presented
//                 frame (the program touches ORVANE_FIRST_FRAME_FILE then),
//                 median of five runs after one warm-up, headless and under Xvfb
//   idle          under Xvfb, after the close button hid the window in the tray
//                 ("exit_mode" 1): CPU percent of one core, voluntary context
//                 switches per second of all threads, private resident memory
//
// Usage: bench_startup [--settle SECONDS] [--measure SECONDS] (20 and 60).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "e2e/program_process.h"
#include "platform/instance_channel.h"
#include "ui/host/xvfb_server.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using OrvaneTest::ProgramProcess;
using OrvaneTest::RunToEnd;

struct Folders {
  std::filesystem::path root;
  std::map<std::string, std::string> Env(const std::string& host) const {
    return {{"VELUM_HOST", host},
            {"XDG_CONFIG_HOME", (root / "config").string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"XDG_RUNTIME_DIR", (root / "runtime").string()}};
  }
};

Folders MakeFolders() {
  char pattern[] = "/tmp/orvane-bench-XXXXXX";
  Folders f{mkdtemp(pattern)};
  for (const char* sub : {"config", "data", "runtime"}) std::filesystem::create_directories(f.root / sub);
  std::filesystem::permissions(f.root / "runtime", std::filesystem::perms::owner_all);
  // This process talks to the program through the same runtime folder.
  setenv("XDG_RUNTIME_DIR", (f.root / "runtime").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (f.root / "config").c_str(), 1);
  return f;
}

bool Exit(ProgramProcess& program) {
  Orvane::SendToInstance(u"Orvane", "message 1691 0 610");
  return program.WaitForExit(10s) == 0;
}

// One start to the first frame; nothing when it failed.
std::optional<double> FirstFrame(const Folders& f, const std::string& host) {
  ProgramProcess program;
  std::string frame = (f.root / "first-frame").string();
  if (!program.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, f.Env(host), (f.root / "log").string(), frame)) return {};
  std::optional<double> ms = program.WaitForFirstFrame(20s);
  if (!Exit(program)) program.Kill();
  return ms;
}

double MedianFirstFrame(const Folders& f, const std::string& host) {
  FirstFrame(f, host);  // warm-up: the database is created, the caches filled
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    if (std::optional<double> ms = FirstFrame(f, host)) runs.push_back(*ms);
  }
  if (runs.empty()) return -1;
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

struct Sample {
  double cpu_seconds = 0;
  long long voluntary = 0;
};

Sample Take(pid_t pid) {
  Sample s;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  size_t close = text.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> f;
    std::string field;
    while (fields >> field) f.push_back(field);
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    if (f.size() > 12) s.cpu_seconds = (std::stod(f[11]) + std::stod(f[12])) / sysconf(_SC_CLK_TCK);
  }
  std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream status(tasks + "/" + e->d_name + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.voluntary += std::stoll(line.substr(24));
      }
    }
    closedir(dir);
  }
  return s;
}

double PrivateMegabytes(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  double kb = 0;
  while (std::getline(rollup, line)) {
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0) {
      kb += std::stod(line.substr(line.find(':') + 1));
    }
  }
  return kb / 1024.0;
}

// A tray for the icon: without one the window minimises instead of hiding.
class TrayHost {
 public:
  bool Start() {
    char* argv[] = {const_cast<char*>("trayer"), const_cast<char*>("--edge"), const_cast<char*>("bottom"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawnp(&pid_, "trayer", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    for (int i = 0; i < 100; ++i) {
      if (RunToEnd({"xdotool", "search", "--class", "trayer"}, 5s) == 0) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  ~TrayHost() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

// Whether the main window (by its X id) is mapped; the docked tray icon bears
// the program's name too.
bool WindowVisible(const std::string& id) {
  std::string visible;
  RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$"}, 5s, &visible);
  std::istringstream lines(visible);
  for (std::string line; std::getline(lines, line);)
    if (line == id) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  int settle = 20, measure = 60;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--settle")) settle = atoi(argv[i + 1]);
    if (!strcmp(argv[i], "--measure")) measure = atoi(argv[i + 1]);
  }

  Folders headless = MakeFolders();
  printf("first frame: %.1f ms (headless)\n", MedianFirstFrame(headless, "headless"));
  fflush(stdout);

  Velum::Testing::XvfbServer x;
  if (!x.Start(1280, 800)) {
    fprintf(stderr, "bench_startup: %s\n", x.Error().c_str());
    return 1;
  }
  Folders f = MakeFolders();
  printf("first frame: %.1f ms (Xvfb, gtk)\n", MedianFirstFrame(f, "gtk"));
  fflush(stdout);

  TrayHost tray;
  if (!tray.Start()) {
    fprintf(stderr, "bench_startup: no tray host (trayer) could be started\n");
    return 1;
  }
  // Hidden in the tray: the close button with the choice already made.
  Orvane::ReadSetting(u"exit_mode");  // creates the key
  Orvane::WriteSetting(u"exit_mode", u"1");
  ProgramProcess program;
  if (!program.Start(ORVANE_PROGRAM_DIR, {"--simulate"}, f.Env("gtk"), (f.root / "log").string(),
                     (f.root / "first-frame").string()) ||
      !program.WaitForFirstFrame(20s)) {
    fprintf(stderr, "bench_startup: the program did not start\n");
    return 1;
  }
  std::string geometry;
  RunToEnd({"xdotool", "search", "--onlyvisible", "--name", "^Orvane$", "getwindowgeometry", "--shell"}, 5s, &geometry);
  int wx = 0, wy = 0;
  std::string window;
  if (const char* at = strstr(geometry.c_str(), "WINDOW=")) window = std::to_string(atol(at + 7));
  if (const char* at = strstr(geometry.c_str(), "X=")) wx = atoi(at + 2);
  if (const char* at = strstr(geometry.c_str(), "Y=")) wy = atoi(at + 2);
  // The icon docks a moment after the window shows; until then a close only
  // minimises (which does nothing without a window manager), so try again.
  for (int attempt = 0; attempt < 20 && WindowVisible(window); ++attempt) {
    RunToEnd({"xdotool", "mousemove", std::to_string(wx + 1245), std::to_string(wy + 35), "click", "1"}, 5s);
    for (int i = 0; i < 10 && WindowVisible(window); ++i) std::this_thread::sleep_for(50ms);
  }
  if (WindowVisible(window)) {
    fprintf(stderr, "bench_startup: the window did not go to the tray\n");
    return 1;
  }
  // The pointer leaves the screen's middle, so that nothing hovers.
  RunToEnd({"xdotool", "mousemove", "0", "799"}, 5s);

  std::this_thread::sleep_for(std::chrono::seconds(settle));
  Sample before = Take(program.Pid());
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(measure));
  Sample after = Take(program.Pid());
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  printf("idle cpu: %.3f %%\n", 100.0 * (after.cpu_seconds - before.cpu_seconds) / seconds);
  printf("wakeups: %.2f/s\n", static_cast<double>(after.voluntary - before.voluntary) / seconds);
  printf("private rss: %.1f MB\n", PrivateMegabytes(program.Pid()));
  printf("(idle measured over %d s after %d s, under Xvfb with the window hidden in the tray)\n", measure, settle);
  if (!Exit(program)) program.Kill();
  std::error_code ignored;
  std::filesystem::remove_all(headless.root, ignored);
  std::filesystem::remove_all(f.root, ignored);
  return 0;
}
