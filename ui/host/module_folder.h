// The folder of the running executable, as the toolkit's program folder.
#pragma once

#include <string>

namespace Velum {

// With a trailing '/'; "./" when it cannot be read.
std::u16string ExecutableFolder();

}  // namespace Velum
