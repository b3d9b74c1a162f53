/*
 * Writes the new contents to "<path>.new", syncs and closes it, then renames it over the target;
 * any failed step unlinks the temporary file and returns false.
 */
#include "platform/linux/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace Orvane {

bool ReplaceFile(const std::string& path, std::string_view data, mode_t mode) {
  std::string temp = path + ".new";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace Orvane
