#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "solver/SolverRun.h"
#include "support/TempDir.h"

namespace testing_support {

// What a solver run in this process ended with.
struct RunOutcome {
    int exitStatus = -1;
    std::string messages;  // what it printed: nothing, or its failure line
};

// The lines of the three report files; the statistics lines without their elapsed time, which
// depends on the clock.
struct Reports {
    std::vector<std::string> solution;
    std::vector<std::string> cost;
    std::vector<std::string> statistics;

    bool operator==(const Reports&) const = default;
};

// What a test does right before and right after the solver runs, with nothing of the test's own in
// between: arming an allocation countdown, setting a file size limit, and taking them back.
struct AroundRun {
    std::function<void()> before = [] {};
    std::function<void()> after = [] {};
};

// An instance file and three report files in a fresh folder, and solver runs over them in this
// process.
class InProcessSolver {
  public:
    explicit InProcessSolver(const std::string& instances);

    // Makes the next runs use the method with this number, and the accuracy as the sixth argument
    // when one is given.
    void useMethod(int method, const std::string& epsilon = "");
    // Makes the next runs write the report at position 1, 2 or 3 (solution, cost, statistics)
    // to this path instead.
    void redirectReport(int position, const std::string& path);

    // Runs the solver with the settings; messages go to memory, not to a file.
    RunOutcome run(const AroundRun& around = {}, const knapsack::SolverSettings& settings = {});
    Reports reports() const;
    // The path of the report at position 1, 2 or 3 (solution, cost, statistics).
    const std::string& reportPath(int position) const;

  private:
    TempDir directory;
    std::vector<std::string> arguments;
    std::vector<const char*> argv;
};

// "Exception : <text> \n"
std::string failureLine(const char* text);

}  // namespace testing_support
