#pragma once

#include <cstdint>
#include <functional>

namespace knapsack {

// The two clocks a solve is timed with, in nanoseconds from an arbitrary start: the wall clock
// (steady, never set back) and the processor time of the reading thread. The tests give fake ones.
struct TimingClock {
    std::function<int64_t()> wall;
    std::function<int64_t()> processor;

    // The machine's clocks. The processor clock is a system call, far dearer than the wall clock
    // (microseconds against tens of nanoseconds on a virtual machine).
    static TimingClock ofMachine();
};

// The wall time of reading a clock twice, the cost that timing a batch with it adds: measured
// over many readings back to back, so that the wall clock's own resolution does not count.
double readingPairCost(const TimingClock& clock, const std::function<int64_t()>& reading);

}  // namespace knapsack
