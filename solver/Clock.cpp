/*
 * Counts the whole milliseconds between two clock readings.
 */
#include "solver/Clock.h"

namespace knapsack {

int64_t elapsedMilliseconds(std::chrono::nanoseconds start, std::chrono::nanoseconds end) {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // Each reading is truncated first: from 1.9 ms to 2.1 ms gives 2 − 1 = 1.
    return (duration_cast<milliseconds>(end) - duration_cast<milliseconds>(start)).count();
}

}  // namespace knapsack
