#pragma once

#include <cstdint>

namespace knapsack {

// The processor time the calling thread has used so far, in nanoseconds: unlike a wall clock, it
// does not run while the thread waits for a processor that other programs hold.
int64_t threadProcessorNanoseconds();

}  // namespace knapsack
