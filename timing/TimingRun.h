#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "methods/Method.h"
#include "methods/MethodTable.h"
#include "timing/SolveTimer.h"

namespace knapsack {

// Makes a new object of the method with the given number, or nullptr when no method has it.
using MethodMaker =
    std::function<std::unique_ptr<Method>(int32_t methodNumber, const MethodParameters&)>;

// The methods of this machine, with the memory budget of this process.
MethodMaker methodsOfThisProcess();

// The timing program:
//
//   timing INSTANCES METHOD REPETITIONS [COUNT]
//
// METHOD is a method's number; the approximation scheme's is followed by its accuracy, 7:0.1.
// For each of the first COUNT instances of the file (all without COUNT) it solves the instance
// REPETITIONS times with the method and writes the line "id cost steps nanoseconds" to `out`:
// the answer's cost and steps and the median time of one solve. Each line is flushed at once, so
// a run that is stopped leaves complete lines. Returns the exit status: 0 when every line was
// written, 1 after a failure (one line "timing: ..." to `messages`), 2 for bad arguments (the
// usage to `messages`). `timing --help` writes the usage to `out` and returns 0.
int runTiming(int argc, const char* const argv[], std::FILE* out, std::FILE* messages,
              const MethodMaker& methods, const SolveTimer::Clock& clock = SolveTimer::steadyClock);

}  // namespace knapsack
