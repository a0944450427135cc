#pragma once

#include <chrono>
#include <cstdint>

namespace knapsack {

// The whole milliseconds from the reading `start` of a clock to its reading `end` (each the time
// since the clock's start), as the statistics report counts them: each reading cut to whole
// milliseconds, then the difference; negative when end comes first.
int64_t elapsedMilliseconds(std::chrono::nanoseconds start, std::chrono::nanoseconds end);

}  // namespace knapsack
