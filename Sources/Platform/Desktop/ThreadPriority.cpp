#include "Platform/Desktop/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace vi::platform {

namespace {

// Against a thread at the default 0 this leaves about a tenth of a shared core.
constexpr int backgroundNiceness = 10;

} // namespace

void yieldToInterface() {
    // On Linux the nice value of a thread id is that thread's alone, not the process's.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNiceness);
}

} // namespace vi::platform
