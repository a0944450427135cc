#include "platform/Clocks.h"

#include <time.h>

namespace knapsack {

ThreadProcessorClock::time_point ThreadProcessorClock::now() noexcept {
    timespec now{};
    // Cannot fail for the calling thread's own clock on Linux.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace knapsack
