// Replacing a small file of the user's as one step.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace Orvane {

// Writes `data` beside `path` (as "<path>.new", with `mode` narrowed by the
// umask), flushes it to the disk and renames it over `path`, so a crash or a
// full disk leaves the previous file (or none) rather than a cut one. False
// when any step failed; the file is then as it was.
bool ReplaceFile(const std::string& path, std::string_view data, mode_t mode);

}  // namespace Orvane
