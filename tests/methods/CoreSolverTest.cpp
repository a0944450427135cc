#include "methods/CoreSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

// One step per state: the break solution's, then two per state that a stage's bound keeps.
INSTANTIATE_TEST_SUITE_P(
    CoreSolver, WorkedExamples,
    examplesOf(9,
               {Example{"NoItems", "1 0 10", {}, 0, 0, 1},
                Example{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
                // By cost per weight: items 3, 1, 2, 0; the break solution 3 and 1 (7, 90) is the
                // optimum. Stage 1 adds item 2 to it, stage 2 removes item 1 from (7, 90) alone
                // (the bound of (13, 120) is 90), stage 3 adds item 0 to (7, 90) alone, and stage 4
                // finds no state whose bound exceeds 90.
                Example{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 1 + 2 + 2 + 2},
                // Weightless items are always taken, items heavier than the capacity never.
                Example{"WeightlessItemsTaken", "1 3 4 0 1 0 0 0 2", {0, 1, 2}, 3, 0, 1},
                Example{"HeavyItemLeftOut", "1 2 3 5 100 2 1", {1}, 1, 2, 1},
                // Every item fits: the break solution takes them all.
                Example{"AllFit", "1 3 100 1 1 2 2 3 3", {0, 1, 2}, 6, 6, 1}}),
    exampleName);

TEST(CoreSolverMemory, ABudgetOfNothingRefusesTheStates) {
    MemoryBudget budget(0);
    CoreSolver solver{budget};
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack::testing_methods
