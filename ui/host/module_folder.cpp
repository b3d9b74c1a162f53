/*
 * Finds the folder of the running executable by reading the /proc/self/exe link and cutting the
 * path after its last slash, falling back to "./".
 */
#include "ui/host/module_folder.h"

#include <unistd.h>

#include <climits>

#include "ui/text.h"

namespace Velum {

std::u16string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return u"./";
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return Utf8ToUtf16(slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1));
}

}  // namespace Velum
