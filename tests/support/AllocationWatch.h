#pragma once

#include <cstddef>
#include <cstdint>

// The one replacement of the global operator new and new[] for the programs that link it: the
// fault tests make allocations fail on demand and count the blocks left behind, the model tests
// see the largest single request, and the benchmarks count what a solve allocates. Outside a
// tally and an armed countdown it costs a few plain counters per allocation.
namespace allocation_watch {

enum class Failing {
    kEveryOneAfter,  // once the countdown has run out, every allocation fails
    kOnlyOne,        // only the allocation at the end of the countdown fails
};

// Lets `successes` more allocations succeed, then makes them fail as the mode says.
void arm(uint64_t successes, Failing mode);
// Lets every allocation succeed again.
void disarm();
// Whether an allocation was refused since the last arm().
bool fired();

// Arms the countdown for the scope of the object.
class Armed {
  public:
    Armed(uint64_t successes, Failing mode) { arm(successes, mode); }
    ~Armed() { disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

// Blocks handed out by operator new or new[] and not yet deleted.
int64_t liveBlocks();

// The largest single request since the last reset.
void resetLargestRequest();
size_t largestRequest();

// What the heap gave out while a tally was open. Bytes are those of the blocks the allocator
// handed out (malloc_usable_size), so they include its rounding but not its headers.
struct Tally {
    int64_t allocations = 0;
    int64_t allocatedBytes = 0;  // all blocks handed out, whether given back or not
    int64_t peakBytes = 0;       // the most held at once above what was held at the start
};

void startTally();
Tally stopTally();

}  // namespace allocation_watch
