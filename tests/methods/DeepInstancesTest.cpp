// Instances that make the recursive methods go one level deeper per item, solved by the solver
// program as a user runs it.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "WorkedExamples.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace knapsack {
namespace {

using testing_support::ProgramResult;
using testing_support::readFile;

class DeepInstances : public testing::Test {
  protected:
    ProgramResult solve(const std::string& line, const std::string& method) {
        testing_support::writeFile(directory.file("in.txt"), line);
        return testing_support::runProgram(
            SOLVER_PROGRAM,
            {directory.file("in.txt"), solution, cost, directory.file("statistics.txt"), method});
    }

    void expectEmptyAnswerAfterSteps(const ProgramResult& result, int32_t steps) {
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(readFile(cost), "1 0 " + std::to_string(steps) + "\n");
    }

    testing_support::TempDir directory;
    const std::string solution = directory.file("solution.txt");
    const std::string cost = directory.file("cost.txt");
};

TEST_F(DeepInstances, BranchAndBoundGoesAMillionLevelsDeep) {
    expectEmptyAnswerAfterSteps(solve(testing_support::deepLine(1, 1000000), "3"), 1000000);
}

// 200,000 items of weight 1 and cost 1 that all fit: the first descent improves the best at every
// level, and the walk then leaves the search at every level on the bound. The best is copied as it
// changes, not whole at each level, so this takes a moment.
TEST_F(DeepInstances, BranchAndBoundTakesEveryItemOfADeepInstanceThatAllFits) {
    std::string line = testing_support::deepLine(1, 200000);
    line.replace(line.find(" 0 "), 3, " 200000 ");
    const ProgramResult result = solve(line, "3");
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_EQ(readFile(cost), "1 200000 200000\n");
    std::string chosen;
    for (int i = 0; i < 200000; ++i) {
        chosen += " 1";
    }
    EXPECT_EQ(readFile(solution), "1 200000 200000 " + chosen + "\n");
}

// The dynamic programming computes the one cell of capacity 0 in every row, row by row without
// going deeper, in a few bytes per row.
TEST_F(DeepInstances, DynamicProgrammingSolvesHundredsOfThousandsOfRows) {
    expectEmptyAnswerAfterSteps(solve(testing_support::deepLine(1, 200000), "4"), 200000);
    EXPECT_EQ(readFile(solution).size(), std::string("1 200000 0 ").size() + 2 * 200000 + 1);
}

TEST_F(DeepInstances, DynamicProgrammingSolvesHugeCapacitiesOfFewItems) {
    expectEmptyAnswerAfterSteps(solve("1 1 2147483647 1 0\n", "4"), 1);
    const ProgramResult result = solve("1 3 2000000000 1 1 2 2 3 3\n", "4");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(readFile(cost), "1 6 7\n");
}

// Weights 1, 2, 4, ... 2^23 reach every capacity below 2^24: a table of a bit per capacity for
// each of the 100,000 rows, hundreds of gigabytes, which the method refuses with the out-of-memory
// failure rather than being killed. The line before keeps its report.
TEST_F(DeepInstances, DynamicProgrammingBeyondTheMachineRunsOutOfMemoryCleanly) {
    const ProgramResult result =
        solve("1 1 5 1 1\n" + testing_methods::everyCapacityReachedLine(100000, 24) + "\n", "4");
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "Exception : Nedostatek pameti \n");
    EXPECT_EQ(readFile(cost), "1 1 1\n");
}

// Every node of the search over 32 items that all fit is a step: 2^32 - 1 of them, one more than
// 32 bits hold unsigned. A few tens of seconds, so it runs only when asked for (see
// docs/testing.md).
TEST(LongRuns, DISABLED_ExhaustiveSearchOf32ItemsThatAllFitCounts4294967295Steps) {
    std::string line = "1 32 1000000000";
    for (int i = 0; i < 32; ++i) {
        line += " 1 1";
    }
    testing_support::TempDir directory;
    testing_support::writeFile(directory.file("in.txt"), line + "\n");
    const ProgramResult result = testing_support::runProgram(
        SOLVER_PROGRAM, {directory.file("in.txt"), directory.file("solution.txt"),
                         directory.file("cost.txt"), directory.file("statistics.txt"), "1"});
    EXPECT_EQ(result.exitStatus, 0) << result.standardOutput;
    EXPECT_EQ(readFile(directory.file("cost.txt")), "1 32 4294967295\n");
}

}  // namespace
}  // namespace knapsack
