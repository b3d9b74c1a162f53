/*
 * Reads thread and process counters from the Linux /proc tree for tests. A thread of this process
 * is found by scanning /proc/self/task for the first task whose comm file holds exactly the given
 * name. Context switches are the sum of the voluntary and nonvoluntary lines of its status file,
 * and processor time is the user plus system ticks of a stat file. Every call rereads /proc, and a
 * missing thread or a stat text without ')' yields -1.
 */
#include "support/thread_activity.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace OrvaneTest {
namespace {

std::string TaskOf(const std::string& name) {
  std::error_code ignored;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
    std::ifstream comm(task.path() / "comm");
    std::string found;
    std::getline(comm, found);
    if (found == name) return task.path().string();
  }
  return {};
}

// utime + stime of a stat file: fields 14 and 15, counted after the command's
// closing parenthesis (the command may hold spaces).
long StatTicks(const std::string& path) {
  std::ifstream stat(path);
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // close + 2 skips the ')' and the space after it, so the first token read is field 3, which is
  // where the loop's count starts.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long total = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i)
    if (i == 14 || i == 15) total += std::atol(field.c_str());
  return total;
}

}  // namespace

long ThreadSwitches(const std::string& name) {
  const std::string task = TaskOf(name);
  if (task.empty()) return -1;
  std::ifstream status(task + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::atol(line.substr(line.find(':') + 1).c_str());
    }
  }
  return total;
}

long ThreadCpuTicks(const std::string& name) {
  const std::string task = TaskOf(name);
  return task.empty() ? -1 : StatTicks(task + "/stat");
}

long ProcessCpuTicks(pid_t pid) { return StatTicks("/proc/" + std::to_string(pid) + "/stat"); }

}  // namespace OrvaneTest
