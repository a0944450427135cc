#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "methods/Method.h"
#include "timing/SolveTimer.h"

namespace knapsack {

// Makes a new object of the method with the given number, or nullptr when no method has it.
using MethodMaker = std::function<std::unique_ptr<Method>(int32_t methodNumber)>;

// The methods of this machine, with the memory budget of this process.
MethodMaker methodsOfThisProcess();

// The timing program:
//
//   timing [--min-time SECONDS] [--warmup N] [--cpu-time] INSTANCES METHOD REPETITIONS [COUNT]
//
// For each of the first COUNT instances of the file (all without COUNT) it times the solves of
// the instance with the method (SolveTimer, at least REPETITIONS batches) and writes the line
// "id cost steps median mean sd min max cpu solves" to `out`: the answer's cost and steps, the
// figures of the wall time of one solve, the processor time of one solve and the solves
// timed. Each line is flushed at once, so a run that is stopped leaves complete lines. Returns
// the exit status: 0 when every line was written, 1 after a failure (one line "timing: ..." to
// `messages`), 2 for bad arguments (the synopsis and a line naming the bad argument to
// `messages`). `timing --help` writes the usage to `out`; `timing --timer-cost` writes the
// nanoseconds of a pair of wall clock readings and of a pair of processor clock readings.
int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MethodMaker& methods, const TimingClock& clock = TimingClock::ofMachine());

}  // namespace knapsack
