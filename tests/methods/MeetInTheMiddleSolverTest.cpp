#include "methods/MeetInTheMiddleSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

// One step per subset of each half, the empty ones included, and per comparison of a partner's
// weight with the room left by a first-half subset.
INSTANTIATE_TEST_SUITE_P(
    MeetInTheMiddleSolver, WorkedExamples,
    examplesOf(
        8, {Example{"NoItems", "1 0 10", {}, 0, 0, 1 + 1 + 1},
            Example{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
            // Halves {0, 1} and {2, 3}: 4 + 4 subsets; the second reduced to (0, 0), (3, 50),
            // (9, 80); the first half's (0, 0), (4, 40), (5, 10), (9, 50) compared 1, 2, 1 and
            // 2 times.
            Example{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 8 + 6},
            // The lightest first-half subset met first wins: the empty one, with item 1 as its
            // partner, before item 0 with the empty partner.
            Example{"EqualItemsLightestFirstHalfWins", "1 2 1 1 5 1 5", {1}, 5, 1, 2 + 2 + 1 + 2},
            Example{"CapacityZeroTakesWeightlessItems", "1 2 0 0 5 1 7", {0}, 5, 0, 4 + 2 + 1},
            // An odd count: the second half holds the extra item.
            Example{"OddCount", "1 3 5 3 4 2 3 4 5", {0, 1}, 7, 5, 2 + 4 + 2 + 2},
            // The first half's (5, 100) is too heavy: the match ends before it.
            Example{"HeavyItemsAlone", "1 2 3 5 100 7 200", {}, 0, 0, 2 + 2 + 2}}),
    exampleName);

TEST(MeetInTheMiddleMemory, ABudgetOfNothingRefusesTheLists) {
    MemoryBudget budget(0);
    MeetInTheMiddleSolver solver{budget};
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

// 2^40 subsets a half: refused at once, before anything is taken.
TEST(MeetInTheMiddleMemory, HalvesBeyondTheMachineAreRefused) {
    std::string line = "1 80 100";
    for (int32_t i = 0; i < 80; ++i) {
        line += " 1 1";
    }
    MemoryBudget budget(uint64_t{1} << 30);
    MeetInTheMiddleSolver solver{budget};
    EXPECT_THROW(solver.solve(Instance(line)), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack::testing_methods
