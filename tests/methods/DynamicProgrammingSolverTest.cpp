#include "methods/DynamicProgrammingSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"

namespace knapsack::testing_methods {
namespace {

constexpr uint64_t kGibibyte = uint64_t{1} << 30;
constexpr const char* kMixedItems = "1 4 10 5 10 4 40 6 30 3 50";

// One step per cell (item, capacity) reached from (last item, capacity).
INSTANTIATE_TEST_SUITE_P(
    DynamicProgrammingSolver, WorkedExamples,
    examplesOf(
        4, {Example{"NoItems", "1 0 10", {}, 0, 0, 0},
            Example{"NoItemsAndNegativeCapacity", "1 0 -5", {}, 0, 0, 0},
            // Not even the empty selection fits: nothing is chosen, and no table is made.
            Example{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
            Example{"CapacityZeroTakesWeightlessItems", "1 2 0 0 5 1 7", {0}, 5, 0, 2},
            Example{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 14},
            Example{"EqualItemsLastWins", "1 2 1 1 5 1 5", {1}, 5, 1, 3},
            Example{"SingleBeforePairOfEqualCost", "1 3 4 2 6 2 6 4 12", {2}, 12, 4, 6},
            // Item 0 is heavier than both capacities asked of it: only its selection without it.
            Example{"ItemHeavierThanTheCapacity", "1 2 3 5 100 2 1", {1}, 1, 2, 3},
            // Asking for item 0 at capacity 3 - (-2) = 5 is the base case: no cell is touched.
            // Item 0 is asked for at capacities 10 and 9 from (1, 10), and at 9 and 8 from (1, 9):
            // 1 + 2 + 3 cells, cell (0, 9) computed once.
            Example{"ACellReachedTwiceIsComputedOnce", "1 3 10 1 4 1 5 1 6", {0, 1, 2}, 15, 3, 6},
            Example{"NegativeWeightOfTheFirstItem", "1 1 3 -2 5", {0}, 5, -2, 1}}),
    exampleName);

TEST(DynamicProgrammingSolver, ANegativeWeightAskingPastTheCapacityIsOutOfBounds) {
    // Item 1 of weight -2 asks for item 0 at capacity 5, beyond the table's columns 0 to 3.
    DynamicProgrammingSolver solver{MemoryBudget(kGibibyte)};
    EXPECT_THROW(solver.solve(Instance("1 2 3 1 1 -2 5")), IndexOutOfBounds);
}

// The memory of the table and of the computed cells is charged to a budget before it is taken.

TEST(DynamicProgrammingMemory, ABudgetOfNothingRefusesTheTable) {
    DynamicProgrammingSolver solver{MemoryBudget(0)};
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

TEST(DynamicProgrammingMemory, InstancesWithoutATableNeedNoMemory) {
    for (const char* line : {"1 0 10", "1 2 -3 1 4 2 5"}) {
        const Answer answer = DynamicProgrammingSolver{MemoryBudget(0)}.solve(Instance(line));
        EXPECT_EQ(answer.best.cost(), 0) << line;
        EXPECT_EQ(answer.steps, 0) << line;
    }
}

TEST(DynamicProgrammingMemory, AnAmpleBudgetChangesNothing) {
    const Answer answer =
        DynamicProgrammingSolver{MemoryBudget(kGibibyte)}.solve(Instance(kMixedItems));
    EXPECT_EQ(answer.best.cost(), 90);
    EXPECT_EQ(answer.steps, 14);
}

// The smallest fixed budget under which a new solver solves the instance.
uint64_t smallestBudgetFor(const Instance& instance) {
    uint64_t enough = kGibibyte;
    uint64_t tooLittle = 0;
    while (enough - tooLittle > 1) {
        const uint64_t middle = tooLittle + (enough - tooLittle) / 2;
        try {
            DynamicProgrammingSolver{MemoryBudget(middle)}.solve(instance);
            enough = middle;
        } catch (const MemoryBudgetExceeded&) {
            tooLittle = middle;
        }
    }
    return enough;
}

TEST(DynamicProgrammingMemory, SolvingAgainGivesBackWhatTheLastSolveTook) {
    const Instance instance(kMixedItems);
    const uint64_t budget = smallestBudgetFor(instance);
    ASSERT_GT(budget, 0u);
    EXPECT_THROW(DynamicProgrammingSolver{MemoryBudget(budget - 1)}.solve(instance),
                 MemoryBudgetExceeded);
    DynamicProgrammingSolver solver{MemoryBudget(budget)};
    for (const char* line : {kMixedItems, "2 2 3 1 4 2 5", kMixedItems, kMixedItems}) {
        EXPECT_NO_THROW(solver.solve(Instance(line))) << line;
    }
    const Answer again = solver.solve(instance);
    EXPECT_EQ(again.best.cost(), 90);
    EXPECT_EQ(again.steps, 14);
}

TEST(DynamicProgrammingMemory, MemoryTakenByOthersDuringTheSolveEndsIt) {
    // 40 items of weight 1 and capacity 40: a small table, then 820 cells of 40 items each. The
    // probe allows plenty for the table, then nothing once the cells have taken 16 KiB more.
    std::string line = "1 40 40";
    for (int i = 0; i < 40; ++i) {
        line += " 1 1";
    }
    int probes = 0;
    MemoryBudget budget(
        [&probes] {
            ++probes;
            return probes == 1 ? kGibibyte : 0;
        },
        16 * 1024);
    DynamicProgrammingSolver solver(std::move(budget));
    EXPECT_THROW(solver.solve(Instance(line)), MemoryBudgetExceeded);
    EXPECT_EQ(probes, 2);
}

// A table of 3 x 2,000,000,001 cells needs hundreds of gigabytes, more than this machine has;
// the cell count must not overflow on the way, and nothing is allocated before the refusal.
TEST(DynamicProgrammingMemory, AHugeCapacityIsRefusedBeforeAnythingIsTaken) {
    for (const char* line : {"1 3 2000000000 1 1 2 2 3 3", "1 1 2147483647 1 1"}) {
        DynamicProgrammingSolver solver{MemoryBudget::ofMachine([] { return kGibibyte; })};
        EXPECT_THROW(solver.solve(Instance(line)), MemoryBudgetExceeded) << line;
    }
}

}  // namespace
}  // namespace knapsack::testing_methods
