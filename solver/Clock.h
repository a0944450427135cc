#pragma once

#include <chrono>
#include <cstdint>

namespace knapsack {

// A reading of a monotonic clock in whole seconds and the milliseconds past them.
struct TimeStamp {
    int64_t seconds = 0;
    uint16_t milliseconds = 0;

    // The reading of a clock that gave the time since its start in nanoseconds, cut to whole
    // milliseconds.
    static TimeStamp of(std::chrono::nanoseconds sinceStart);
    static TimeStamp now();
};

// Milliseconds from start to end; negative when end comes first.
int64_t elapsedMilliseconds(TimeStamp start, TimeStamp end);

}  // namespace knapsack
