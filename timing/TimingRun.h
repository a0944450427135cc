#pragma once

#include <cstdio>

#include "running/MethodRunner.h"

namespace knapsack {

// The timing program:
//
//   timing INSTANCES METHOD REPETITIONS [COUNT]
//
// For each of the first COUNT instances of the file (all without COUNT) it solves the instance
// REPETITIONS times with the method and writes the line "id cost steps nanoseconds" to `out`:
// the answer's cost and steps and the median time of one solve. Each line is flushed at once, so
// a run that is stopped leaves complete lines. Returns the exit status: 0 when every line was
// written, 1 after a failure (one line "timing: ..." to `messages`), 2 for bad arguments (a line
// "timing: ..." naming the argument and what it may be, then the usage, to `messages`).
// `timing --help` writes the usage to `out` and returns 0. The methods run on the given machine.
int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MachineAccess& machine = MachineAccess::ofThisProcess());

}  // namespace knapsack
