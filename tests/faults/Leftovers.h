#pragma once

#include <cstddef>
#include <cstdint>

#include "support/InProcessSolver.h"

namespace faults {

// The fault tests run the solver in this process.
using testing_support::AroundRun;
using testing_support::failureLine;
using testing_support::InProcessSolver;
using testing_support::Reports;
using testing_support::RunOutcome;

// The number of file descriptors that this process has open.
size_t openDescriptors();

// What a run left allocated or open: the blocks of operator new and the file descriptors, counted
// right before the solver starts and right after it ends.
struct Leftovers {
    int64_t blocks = 0;
    int64_t descriptors = 0;
};

// Counts the leftovers of a run into `leftovers`, around whatever else `inner` does.
testing_support::AroundRun countingLeftovers(Leftovers& leftovers,
                                             const testing_support::AroundRun& inner = {});

}  // namespace faults
