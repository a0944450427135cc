#include <cstdio>

#include "platform/Signals.h"
#include "solver/SolverRun.h"

int main(int argc, char* argv[]) {
    // Past the file-size limit a report write fails and is reported like a full disk. A closed
    // pipe still ends the program quietly on SIGPIPE.
    knapsack::ignoreFileSizeLimitSignal();
    return knapsack::runSolver(argc, argv, stdout);
}
