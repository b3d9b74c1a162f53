// The process itself: ending it at once, handing freed memory back, and the
// marker files start-up benchmarks wait for. Any thread.
#pragma once

#include <string>
#include <vector>

namespace Orvane {

// Flushes standard output and error and ends the process with `code` at once:
// no destructor and no exit handler runs.
[[noreturn]] void EndProcessNow(int code);
// Returns the heap's free memory to the system (after a window went to the tray).
void ReturnFreedMemory();
// Creates the file (empty, mode 0600) or truncates it; false when it cannot.
bool TouchFile(const std::string& path);
// Starts this program's executable again with `args`, in a session of its
// own with its standard streams on /dev/null (it outlives this process and
// holds none of its pipes), without waiting; false when it could not start.
bool StartSelfDetached(const std::vector<std::string>& args);

}  // namespace Orvane
