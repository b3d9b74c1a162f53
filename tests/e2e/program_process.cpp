/*
 * Starts a program as a child process with posix_spawnp and watches it without blocking. Its
 * environment is the parent's with overrides, and its standard output and error are appended to
 * one log file. Running() is the one place a ProgramProcess polls waitpid: once the child is
 * reaped it caches the exit code and sets pid_ to -1, so later Running, Kill and WaitForExit calls
 * see it ended. The first frame is noticed by polling for a file the child creates, and RunToEnd
 * does the same spawn and polling for a one-off command.
 */
#include "program_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace OrvaneTest {

namespace {

using Clock = std::chrono::steady_clock;

// The environment with `extra` added; later entries win.
std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
  // An inherited variable is dropped when `extra` names it, so each overridden name appears once:
  // parent XDG_CONFIG_HOME=/a with extra XDG_CONFIG_HOME=/b yields only the /b entry.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    if (extra.count(name) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!log.empty()) {
    // The log becomes the child's descriptor 1 first, and only then is 1 duplicated onto 2, so
    // standard error lands in the same file.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  // Any non-zero return means no child was created, and the caller gets -1.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

std::optional<int> Reap(pid_t pid, bool wait) {
  int status = 0;
  // With WNOHANG a live child gives 0, which like an error fails the pid check and yields nullopt;
  // a child ended by a signal gives -1.
  pid_t got = waitpid(pid, &status, wait ? 0 : WNOHANG);
  if (got != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProgramProcess::~ProgramProcess() { Kill(); }

bool ProgramProcess::Start(const std::string& program_dir, const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& log,
                           const std::string& first_frame_file) {
  first_frame_file_ = first_frame_file;
  std::map<std::string, std::string> extra = env;
  if (!first_frame_file.empty()) {
    // Removing a stale file keeps an earlier run's file from counting as this run's first frame at
    // once.
    unlink(first_frame_file.c_str());
    extra["ORVANE_FIRST_FRAME_FILE"] = first_frame_file;
  }
  std::vector<std::string> argv{program_dir + "/Orvane"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> environment = Environment(extra);
  started_ = Clock::now();
  pid_ = Spawn(argv, environment, log);
  // Clears the previous child's code so WaitForExit cannot report it for this one.
  exit_code_.reset();
  return pid_ > 0;
}

// The child touches the file once; polling a file's existence is how the
// benchmark learns the moment, at a 1 ms granularity.
std::optional<double> ProgramProcess::WaitForFirstFrame(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  struct stat st;
  while (Clock::now() < deadline) {
    if (stat(first_frame_file_.c_str(), &st) == 0) {
      return std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
    }
    // A child that has ended will never create the file, so waiting on is pointless.
    if (!Running()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return std::nullopt;
}

std::optional<int> ProgramProcess::WaitForExit(std::chrono::milliseconds bound) {
  auto deadline = Clock::now() + bound;
  while (true) {
    if (!Running()) return exit_code_;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool ProgramProcess::Running() {
  if (pid_ <= 0) return false;
  // After this reap the pid cannot be waited on again, which is why the code is cached and pid_
  // cleared.
  if (std::optional<int> code = Reap(pid_, false)) {
    exit_code_ = code;
    pid_ = -1;
    return false;
  }
  return true;
}

void ProgramProcess::Kill() {
  if (!Running()) return;
  kill(pid_, SIGKILL);
  // The blocking reap after SIGKILL records -1, since the child ended by a signal.
  exit_code_ = Reap(pid_, true);
  pid_ = -1;
}

std::optional<int> RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds bound,
                            std::string* output) {
  // mkstemp creates the file and fills in the X's; the descriptor is closed because the child
  // reopens the file by name.
  char log[] = "/tmp/orvane-run-XXXXXX";
  int fd = mkstemp(log);
  if (fd >= 0) close(fd);
  pid_t pid = Spawn(argv, Environment({}), log);
  std::optional<int> code;
  if (pid > 0) {
    auto deadline = Clock::now() + bound;
    // On timeout `code` stays empty, so the killed program reports nothing while its output is
    // still read.
    while (!(code = Reap(pid, false))) {
      if (Clock::now() >= deadline) {
        kill(pid, SIGKILL);
        Reap(pid, true);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (output != nullptr) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
  }
  unlink(log);
  return code;
}

}  // namespace OrvaneTest
