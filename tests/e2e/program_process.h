// ProgramProcess: the real Orvane binary as a child process, for the tests
// and the start-up benchmark: started with arguments and extra environment,
// its first frame awaited through ORVANE_FIRST_FRAME_FILE, its exit awaited
// with a bound, killed when it outlives the test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace OrvaneTest {

class ProgramProcess {
 public:
  ProgramProcess() = default;
  ~ProgramProcess();  // kills a child still running
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Starts program_dir/Orvane; `env` is added to (and overrides) this
  // process's environment. Standard output and error go to `log` (appended).
  // `first_frame_file` (may be empty) is removed first and named to the
  // child. False when it could not be started.
  bool Start(const std::string& program_dir, const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env, const std::string& log,
             const std::string& first_frame_file);

  // Waits until the first frame file exists; the milliseconds from Start, or
  // nothing when the bound passed or the child ended first.
  std::optional<double> WaitForFirstFrame(std::chrono::milliseconds bound);
  // Waits for the child's end; its exit code (-1 for a signal), or nothing
  // when the bound passed.
  std::optional<int> WaitForExit(std::chrono::milliseconds bound);
  bool Running();
  void Kill();
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string first_frame_file_;
  std::chrono::steady_clock::time_point started_;
  std::optional<int> exit_code_;
};

// Runs a program to its end with a bound; its exit code, or nothing (then killed).
std::optional<int> RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds bound,
                            std::string* output = nullptr);

}  // namespace OrvaneTest
