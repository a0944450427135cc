/*
 * Builds the machine's clocks and measures a clock's reading cost by timing 1000 readings back to
 * back with the wall clock.
 */
#include "timing/TimingClocks.h"

namespace knapsack {

TimingClocks TimingClocks::ofMachine() {
    return {clockOf<std::chrono::steady_clock>(), clockOf<ThreadProcessorClock>()};
}

FractionalNanoseconds readingPairCost(const Clock& wall, const Clock& reading) {
    constexpr int kReadings = 1000;
    const std::chrono::nanoseconds start = wall();
    for (int count = 0; count < kReadings; ++count) {
        reading();
    }
    const std::chrono::nanoseconds end = wall();
    // Kept fractional, so a pair cheaper than a nanosecond still shows.
    return 2.0 * FractionalNanoseconds(end - start) / kReadings;
}

}  // namespace knapsack
