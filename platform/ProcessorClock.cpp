#include "platform/ProcessorClock.h"

#include <time.h>

namespace knapsack {

int64_t threadProcessorNanoseconds() {
    timespec now{};
    // Cannot fail for the calling thread's own clock on Linux.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace knapsack
