#include "platform/process_control.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace Orvane {

void EndProcessNow(int code) {
  fflush(stdout);
  fflush(stderr);
  _exit(code);
}

void ReturnFreedMemory() { malloc_trim(0); }

bool TouchFile(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace Orvane
