#include "platform/current_thread.h"

#include <pthread.h>
#include <sched.h>

namespace Orvane {

void SetThreadName(const char* name) { pthread_setname_np(pthread_self(), name); }

bool RequestTimeCriticalScheduling() {
  // Low among real-time priorities, below the sound server's own threads; the
  // thread only ever runs briefly (a block to copy, a report to send) and then
  // waits. Refused (EPERM) where RLIMIT_RTPRIO allows no real-time priority.
  constexpr int kPriority = 5;
  sched_param param{};
  param.sched_priority = kPriority;
  return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
}

}  // namespace Orvane
