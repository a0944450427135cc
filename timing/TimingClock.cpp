#include "timing/TimingClock.h"

#include <chrono>

#include "platform/ProcessorClock.h"

namespace knapsack {

ClockReading readMachineClocks() {
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    return {std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count(),
            threadProcessorNanoseconds()};
}

double clockPairCost(const TimingClock& clock) {
    constexpr int kReadings = 2000;
    const int64_t start = clock().wall;
    for (int reading = 1; reading < kReadings; ++reading) {
        clock();
    }
    const int64_t end = clock().wall;
    return 2.0 * static_cast<double>(end - start) / kReadings;
}

}  // namespace knapsack
