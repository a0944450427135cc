#pragma once

#include <cstdint>
#include <functional>

namespace knapsack {

// A reading of a monotonic clock in whole seconds and the milliseconds past them.
struct TimeStamp {
    int64_t seconds = 0;
    uint16_t milliseconds = 0;

    static TimeStamp now();
};

// What the driver reads around every solve; tests give it readings of their own.
using Clock = std::function<TimeStamp()>;

// Milliseconds from start to end; negative when end comes first.
int64_t elapsedMilliseconds(TimeStamp start, TimeStamp end);

}  // namespace knapsack
