/*
 * Linux process helpers: ending at once after flushing stdio, returning freed heap to the system,
 * creating or truncating a file, and launching a new copy of the running executable detached from
 * this session.
 */
#include "platform/process_control.h"

#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace Orvane {

void EndProcessNow(int code) {
  fflush(stdout);
  fflush(stderr);
  // _exit skips atexit handlers and static destructors, so only the explicit flushes keep buffered
  // output.
  _exit(code);
}

void ReturnFreedMemory() { malloc_trim(0); }

bool TouchFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool StartSelfDetached(const std::vector<std::string>& args) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  std::vector<char*> argv{path};
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The child's standard input, output and error all open /dev/null, and SETSID gives it a session
  // of its own.
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, path, &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // True means only that the child started; it is never waited for.
  return rc == 0;
}

}  // namespace Orvane
