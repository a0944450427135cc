/*
 * Builds the machine's pair of clocks as integer-nanosecond readings and measures what a pair of
 * readings of a clock costs in wall time.
 */
#include "timing/TimingClock.h"

#include <chrono>

#include "platform/ProcessorClock.h"

namespace knapsack {

TimingClock TimingClock::ofMachine() {
    return {[] {
                return std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                    .count();
            },
            threadProcessorNanoseconds};
}

double readingPairCost(const TimingClock& clock, const std::function<int64_t()>& reading) {
    constexpr int kReadings = 1000;
    const int64_t start = clock.wall();
    for (int count = 0; count < kReadings; ++count) {
        reading();
    }
    const int64_t end = clock.wall();
    // For example, 1000 readings over 5000 ns cost 5 ns each, so a pair costs 10 ns.
    return 2.0 * static_cast<double>(end - start) / kReadings;
}

}  // namespace knapsack
