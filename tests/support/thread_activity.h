// What a thread or process did, from /proc: for checks that a thread sleeps
// and for the benchmarks' processor time.
#pragma once

#include <sys/types.h>

#include <string>

namespace OrvaneTest {

// How often a thread of this process (found by its name) was switched off its
// processor; -1 when there is no such thread.
long ThreadSwitches(const std::string& name);
// Processor time (user and system) in clock ticks of a thread of this
// process, found by its name, or of a whole process; -1 when there is none.
long ThreadCpuTicks(const std::string& name);
long ProcessCpuTicks(pid_t pid);

}  // namespace OrvaneTest
