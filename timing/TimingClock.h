#pragma once

#include <cstdint>
#include <functional>

namespace knapsack {

// One reading of both clocks a solve is timed with, in nanoseconds from an arbitrary start: the
// wall clock (steady, never set back) and the processor time of the reading thread.
struct ClockReading {
    int64_t wall = 0;
    int64_t processor = 0;
};

// Where the timing takes its readings from; the tests give a fake one.
using TimingClock = std::function<ClockReading()>;

// The machine's clocks, read on the calling thread.
ClockReading readMachineClocks();

// The wall time of a pair of readings of the clock, the cost that timing a batch adds to it:
// measured over many readings back to back, so that the clock's own resolution does not count.
double clockPairCost(const TimingClock& clock);

}  // namespace knapsack
