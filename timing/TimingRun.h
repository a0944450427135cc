#pragma once

#include <cstdio>

#include "running/MethodRunner.h"
#include "timing/TimingClocks.h"

namespace knapsack {

// The timing program:
//
//   timing [--min-time SECONDS] [--warmup N] [--cpu-time] INSTANCES METHOD REPETITIONS [COUNT]
//
// For each of the first COUNT instances of the file (all without COUNT) it times the solves of
// the instance with the method (SolveTimer, at least REPETITIONS batches) and writes the line
// "id cost steps median mean sd min max cpu solves" to `out`: the answer's cost and steps, the
// figures of the wall time of one solve, the processor time of one solve and the solves timed.
// Each line is flushed at once, so a run that is stopped leaves complete lines. Returns the exit
// status: 0 when every line was written, 1 after a failure (one line "timing: ..." to
// `messages`), 2 for bad arguments (a line "timing: ..." naming the argument and what it may be,
// then the usage, to `messages`). `timing --help` writes the usage to `out`; `timing
// --timer-cost` writes the nanoseconds of a pair of wall clock readings and of a pair of
// processor clock readings. The methods run on the given machine and are timed with `clocks`.
int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MachineAccess& machine = MachineAccess::ofThisProcess(),
              const TimingClocks& clocks = TimingClocks::ofMachine());

}  // namespace knapsack
