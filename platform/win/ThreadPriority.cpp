#include "platform/win/ThreadPriority.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace fp {

bool SetCurrentThreadPriority(int priority)
{
    const int nice = std::clamp(-5 * priority, -20, 19);
    // On Linux the nice value belongs to the thread named by its id.
    return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) == 0;
}

} // namespace fp
