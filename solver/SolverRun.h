#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "solver/Clock.h"
#include "solver/MethodChoice.h"

namespace knapsack {

// The method of the given number, or nullptr, with the memory of the methods that keep tables
// budgeted to what this process may take on this machine.
std::unique_ptr<Method> createMethodOfThisMachine(int32_t methodNumber,
                                                  const MethodParameters& parameters = {});

// What a solver run uses besides its command line; tests replace either. The defaults are plain
// functions, so that making the settings allocates nothing.
struct SolverSettings {
    MethodFactory methods = createMethodOfThisMachine;
    Clock clock = TimeStamp::now;  // read right before and right after every solve
};

// The solver program: solves every instance line of the instance file with the chosen method and
// writes one line per instance to each of the three report files.
//
// argv holds the program's name, then the instance file, the solution file, the cost file, the
// statistics file and the method number, then the accuracy epsilon for the approximation scheme
// (method 7); later arguments are ignored. A failure ends the run
// with the line "Exception : <text> \n" on messages. Returns the exit status: 0 after a complete
// run, 1 after a failure.
int runSolver(int argc, const char* const argv[], std::FILE* messages,
              const SolverSettings& settings = {});

}  // namespace knapsack
