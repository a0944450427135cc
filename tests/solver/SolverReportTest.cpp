#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
#include "running/MethodRunner.h"
#include "solver/Clock.h"
#include "solver/ReportLines.h"

namespace knapsack {
namespace {

// The answer that chooses the given items of the instance after the given steps.
Answer answerOf(const Instance& instance, const std::vector<int32_t>& items, int64_t steps) {
    Answer answer{Selection(instance), steps};
    for (int32_t item : items) {
        answer.best.add(instance, item);
    }
    return answer;
}

struct ReportCase {
    const char* name;
    const char* line;
    std::vector<int32_t> items;
    int64_t steps;
    int64_t milliseconds;
    const char* solution;
    const char* cost;
    const char* statistics;
};

class ReportLineCases : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportLineCases, PrintEveryNumberInFull) {
    const ReportCase& expected = GetParam();
    const Instance instance(expected.line);
    const Answer answer = answerOf(instance, expected.items, expected.steps);
    EXPECT_EQ(solutionLine(instance, answer), expected.solution);
    EXPECT_EQ(costLine(instance, answer), expected.cost);
    EXPECT_EQ(statisticsLine(instance, answer, expected.milliseconds), expected.statistics);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportLineCases,
    testing::Values(
        ReportCase{"WorkedExample",
                   "7 4 100 1 10 1 5 1 10 1 10",
                   {0, 2, 3},
                   15,
                   30,
                   "7 4 30  1 0 1 1\n",
                   "7 30 15\n",
                   "7 4 30 30 15\n"},
        // The header's blanks stay: a trailing one before the line end.
        ReportCase{
            "InstanceWithoutItems", "7 0 10", {}, 0, 0, "7 0 0 \n", "7 0 0\n", "7 0 0 0 0\n"},
        ReportCase{"NegativeItemCountIsPrintedUnchanged",
                   "3 -2 10",
                   {},
                   1,
                   1,
                   "3 -2 0 \n",
                   "3 0 1\n",
                   "3 -2 0 1 1\n"},
        ReportCase{"NothingChosenCostsZero",
                   "-4 3 10 1 1 1 1 1 1",
                   {},
                   2,
                   0,
                   "-4 3 0  0 0 0\n",
                   "-4 0 2\n",
                   "-4 3 0 0 2\n"},
        // Totals, steps and times beyond 32 bits are printed as they are.
        ReportCase{"NumbersBeyond32Bits",
                   "9 2 2147483647 1 2147483647 1 2147483647",
                   {0, 1},
                   4294967295,
                   5000000000,
                   "9 2 4294967294  1 1\n",
                   "9 4294967294 4294967295\n",
                   "9 2 4294967294 5000000000 4294967295\n"}),
    [](const testing::TestParamInfo<ReportCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

// A reading of a clock: seconds and milliseconds since its start, and nanoseconds past them.
std::chrono::nanoseconds reading(int64_t seconds, int64_t milliseconds, int64_t nanoseconds = 0) {
    return std::chrono::seconds(seconds) + std::chrono::milliseconds(milliseconds) +
           std::chrono::nanoseconds(nanoseconds);
}

TEST(ElapsedMilliseconds, TheDifferenceOfTheReadingsCutToWholeMilliseconds) {
    const struct {
        std::chrono::nanoseconds start;
        std::chrono::nanoseconds end;
        int64_t milliseconds;
    } cases[] = {
        {reading(1000, 990), reading(1001, 20), 30},   // the worked example
        {reading(1000, 900), reading(1001, 50), 150},  // straddling a second
        {reading(1000, 5), reading(1000, 5), 0},       // within the clock's resolution
        {reading(1000, 0), reading(1003, 999), 3999},
        {reading(1001, 0), reading(1000, 500), -500},      // readings in reverse order
        {reading(0, 0), reading(2147484, 0), 2147484000},  // beyond 32 bits
        // Each reading is cut, not their difference: 0.2 ms apart across a millisecond counts
        // one, 0.8 ms apart within one counts none.
        {reading(1000, 4, 900000), reading(1000, 5, 100000), 1},
        {reading(1000, 5, 100000), reading(1000, 5, 900000), 0},
    };
    for (const auto& elapsed : cases) {
        EXPECT_EQ(elapsedMilliseconds(elapsed.start, elapsed.end), elapsed.milliseconds)
            << elapsed.start.count() << " -> " << elapsed.end.count();
    }
}

TEST(ElapsedMilliseconds, TheMachinesClockNeverGoesBack) {
    const Clock clock = MachineAccess::ofThisProcess().clock;
    std::chrono::nanoseconds previous = clock();
    for (int i = 0; i < 1000; ++i) {
        const std::chrono::nanoseconds next = clock();
        EXPECT_GE(elapsedMilliseconds(previous, next), 0);
        previous = next;
    }
}

}  // namespace
}  // namespace knapsack
