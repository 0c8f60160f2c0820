#pragma once
// Thread priorities as the station names them, mapped onto the calling thread's nice value: a lower priority
// gives up the processor to the station's other work, a higher one needs privileges and is otherwise left as
// it is.

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

namespace fp {

// Nice value 5 per step below normal (-1: 5, -2: 10, idle: 19) and -5 per step above; false when refused.
bool SetCurrentThreadPriority(int priority);

} // namespace fp
