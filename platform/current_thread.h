// Operations on the calling thread.
#pragma once

namespace Orvane {

// The name the thread shows in the system's process lists and debuggers (at
// most 15 characters are kept).
void SetThreadName(const char* name);

// Asks for the scheduling a thread that must not lag behind sound gets: a
// low real-time priority where the user may have one (as a sound server's
// threads do); otherwise the thread stays as it is. True when granted.
bool RequestTimeCriticalScheduling();

}  // namespace Orvane
