#include "methods/CostDynamicProgrammingSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

// One step per reached cell (item, cost): a cost that some selection of items 0 to item reaches
// within the capacity.
INSTANTIATE_TEST_SUITE_P(
    CostDynamicProgrammingSolver, WorkedExamples,
    examplesOf(
        6, {Example{"NoItems", "1 0 10", {}, 0, 0, 0},
            Example{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
            // Rows of costs {0, 10}, {0, 10, 40, 50}, {0, 10, 30, 40, 50, 70} and
            // {0, 10, 30, 40, 50, 60, 70, 80, 90}.
            Example{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 21},
            Example{"CapacityZeroTakesWeightlessItems", "1 2 0 0 5 1 7", {0}, 5, 0, 4},
            Example{"EqualItemsLastWins", "1 2 1 1 5 1 5", {1}, 5, 1, 4},
            Example{"SingleBeforePairOfEqualCostAndWeight", "1 3 4 2 6 2 6 4 12", {2}, 12, 4, 8},
            // Of equal cost, the lighter selection wins whatever the index.
            Example{"LighterOfEqualCostWins", "1 2 5 2 7 4 7", {0}, 7, 2, 4},
            Example{"LighterOfEqualCostWinsAfter", "1 2 5 4 7 2 7", {1}, 7, 2, 4},
            // Item 0 reaches no cost within the capacity but 0.
            Example{"ItemHeavierThanTheCapacity", "1 2 3 5 100 2 1", {1}, 1, 2, 3},
            // Costs 0: one cell a row, and the empty selection is the lightest.
            Example{"ZeroCosts", "1 2 3 1 0 1 0", {}, 0, 0, 2},
            // A huge capacity does not matter, only the costs do.
            Example{"HugeCapacity", "1 3 2147483647 5 1 6 2 7 3", {0, 1, 2}, 6, 18, 2 + 4 + 7},
            // Costs of up to 2^31 - 1 are kept as a list of the reached ones.
            Example{"HugeCosts", "1 2 10 5 2147483647 6 2147483646", {0}, 2147483647, 5, 5}}),
    exampleName);

TEST(CostDynamicProgrammingMemory, ABudgetOfNothingRefusesTheTable) {
    MemoryBudget budget(0);
    CostDynamicProgrammingSolver solver{budget};
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

// 40 items of cost 2^26 and more: nearly every subset reaches its own cost, and the budget of a
// mebibyte refuses the table long before it is whole.
TEST(CostDynamicProgrammingMemory, ATableBeyondTheBudgetIsRefused) {
    std::string line = "1 40 2000000000";
    for (int32_t i = 0; i < 40; ++i) {
        line += " 1 " + std::to_string((1 << 26) + (1 << (i % 26)) + i);
    }
    MemoryBudget budget(uint64_t{1} << 20);
    CostDynamicProgrammingSolver solver{budget};
    EXPECT_THROW(solver.solve(Instance(line)), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack::testing_methods
