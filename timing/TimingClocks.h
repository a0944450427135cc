#pragma once

#include <chrono>

#include "platform/Clocks.h"

namespace knapsack {

// The two clocks a solve is timed with: the wall clock (steady, never set back) and the processor
// time of the reading thread. The tests give fake ones.
struct TimingClocks {
    Clock wall;
    Clock processor;

    // The machine's clocks: std::chrono::steady_clock and ThreadProcessorClock.
    static TimingClocks ofMachine();
};

// A time in nanoseconds with a fraction, such as one solve's share of a batch.
using FractionalNanoseconds = std::chrono::duration<double, std::nano>;

// The wall time of reading a clock twice, the cost that timing a batch with it adds: measured
// over many readings back to back, so that the wall clock's own resolution does not count.
FractionalNanoseconds readingPairCost(const Clock& wall, const Clock& reading);

}  // namespace knapsack
