#include "methods/DynamicProgrammingSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "support/AllocationWatch.h"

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
            // Item 0 is asked for at capacities 10 and 9 from (1, 10), and at 9 and 8 from (1, 9):
            // 1 + 2 + 3 cells, cell (0, 9) computed once.
            Example{"ACellReachedTwiceIsComputedOnce", "1 3 10 1 4 1 5 1 6", {0, 1, 2}, 15, 3, 6},
            // One cell per row, whatever the capacity.
            Example{"OneItemAndTheLargestCapacity", "1 1 2147483647 5 7", {0}, 7, 5, 1},
            Example{"FewItemsAndAHugeCapacity", "1 3 2000000000 1 1 2 2 3 3", {0, 1, 2}, 6, 6, 7},
            // Zero weights: both moves reach the same cell.
            Example{"WeightlessItemsReachOneCellPerRow", "1 3 4 0 1 0 0 0 2", {0, 1, 2}, 3, 0, 3}}),
    exampleName);

// The memory is charged to a budget before it is taken.

// The answer of a new solver with a fixed budget of that many bytes.
Answer solveWithin(uint64_t limit, const Instance& instance) {
    MemoryBudget budget(limit);
    return DynamicProgrammingSolver(budget).solve(instance);
}

TEST(DynamicProgrammingMemory, ABudgetOfNothingRefusesTheTable) {
    MemoryBudget fixedBudget(0);
    DynamicProgrammingSolver solver(fixedBudget);
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

TEST(DynamicProgrammingMemory, InstancesWithoutATableNeedNoMemory) {
    for (const char* line : {"1 0 10", "1 2 -3 1 4 2 5"}) {
        const Answer answer = solveWithin(0, Instance(line));
        EXPECT_EQ(answer.best.cost(), 0) << line;
        EXPECT_EQ(answer.steps, 0) << line;
    }
}

// The smallest fixed budget under which a new solver solves the instance.
uint64_t smallestBudgetFor(const Instance& instance) {
    uint64_t enough = kGibibyte;
    uint64_t tooLittle = 0;
    while (enough - tooLittle > 1) {
        const uint64_t middle = tooLittle + (enough - tooLittle) / 2;
        try {
            solveWithin(middle, instance);
            enough = middle;
        } catch (const MemoryBudgetExceeded&) {
            tooLittle = middle;
        }
    }
    return enough;
}

// n items of weight 1 and cost 1.
std::string unitItems(int32_t count, int32_t capacity) {
    std::string line = "1 " + std::to_string(count) + " " + std::to_string(capacity);
    for (int32_t i = 0; i < count; ++i) {
        line += " 1 1";
    }
    return line;
}

TEST(DynamicProgrammingMemory, MemoryFollowsTheReachedCellsNotTheCapacity) {
    // Rows of 1, 2 and 3 reached capacities, kept as lists: a few hundred bytes, the same for a
    // capacity of a hundred or of two billion.
    const uint64_t small = smallestBudgetFor(Instance(unitItems(3, 100)));
    EXPECT_EQ(smallestBudgetFor(Instance(unitItems(3, 2000000000))), small);
    EXPECT_LE(small, 400u);
    // 20,000 rows of the one capacity 0 each: a few bytes per row.
    EXPECT_LE(smallestBudgetFor(Instance(unitItems(20000, 0))), 20000u * 100);
}

TEST(DynamicProgrammingMemory, SolvingAgainGivesBackWhatTheLastSolveTook) {
    const Instance instance(kMixedItems);
    const uint64_t budget = smallestBudgetFor(instance);
    ASSERT_GT(budget, 0u);
    EXPECT_THROW(solveWithin(budget - 1, instance), MemoryBudgetExceeded);
    MemoryBudget fixedBudget(budget);
    DynamicProgrammingSolver solver(fixedBudget);
    // An instance that needs more fails; what it took before failing is given back as well.
    EXPECT_THROW(solver.solve(Instance(unitItems(40, 40))), MemoryBudgetExceeded);
    for (const char* line : {kMixedItems, "2 2 3 1 4 2 5", kMixedItems, kMixedItems}) {
        EXPECT_NO_THROW(solver.solve(Instance(line))) << line;
    }
    const Answer again = solver.solve(instance);
    EXPECT_EQ(again.best.cost(), 90);
    EXPECT_EQ(again.steps, 14);
}

TEST(DynamicProgrammingMemory, MemoryTakenByOthersDuringTheSolveEndsIt) {
    // 200 items of weight 1 and capacity 10,000: rows of 1 to 200 capacities, kept as lists of
    // about 80 KiB in all. The probe allows plenty at first, then nothing once 16 KiB are taken.
    int probes = 0;
    MemoryBudget budget(
        [&probes] {
            ++probes;
            return probes == 1 ? kGibibyte : 0;
        },
        16 * 1024);
    DynamicProgrammingSolver solver(budget);
    EXPECT_THROW(solver.solve(Instance(unitItems(200, 10000))), MemoryBudgetExceeded);
    EXPECT_EQ(probes, 2);
}

// Items of weights 1, 2, 4, ... 2^19 reach every capacity below 2^20 from 2^20: the rows become
// dense, and the costs of 2^20 capacities and a bit per capacity for each of the 1,000 rows below
// take about 140 MB. That is refused when the rows turn dense, before the long work.
TEST(DynamicProgrammingMemory, DenseRowsBeyondTheBudgetAreRefusedBeforeTheyAreComputed) {
    MemoryBudget fixedBudget(64 << 20);
    DynamicProgrammingSolver solver(fixedBudget);
    EXPECT_THROW(solver.solve(Instance(everyCapacityReachedLine(1000, 20))), MemoryBudgetExceeded);
}

// The budget's own accounting: the smallest budget that solves an instance is what its table
// takes, neither charged twice nor taken before it is charged.

// An instance line of count items of weights and costs 1..1000 drawn from the seed.
std::string randomItems(int32_t count, int32_t capacity, uint32_t seed) {
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int32_t> value(1, 1000);
    std::string line = "1 " + std::to_string(count) + " " + std::to_string(capacity);
    for (int32_t i = 0; i < 2 * count; ++i) {
        line += ' ';
        line += std::to_string(value(engine));
    }
    return line;
}

TEST(DynamicProgrammingMemory, TheSmallestBudgetThatSolvesIsWhatTheSolveTakes) {
    for (const std::string& line :
         {unitItems(300, 1000000), randomItems(40, 5000, 1), randomItems(60, 20000, 2),
          everyCapacityReachedLine(50, 14), std::string(kMixedItems)}) {
        SCOPED_TRACE(line.substr(0, 40));
        const Instance instance(line);
        const uint64_t budget = smallestBudgetFor(instance);
        allocation_watch::startTally();
        solveWithin(budget, instance);
        const allocation_watch::Tally taken = allocation_watch::stopTally();
        // The allocator rounds every block up, and the answer holds a copy of the items.
        const auto slack = static_cast<uint64_t>(taken.allocations) * 32 +
                           static_cast<uint64_t>(instance.itemCount()) * 16 + 1024;
        EXPECT_LE(budget, static_cast<uint64_t>(taken.peakBytes) + slack);
        EXPECT_GE(budget + slack, static_cast<uint64_t>(taken.peakBytes));
    }
}

// 3,000 items of weights 1..1000 and the capacity 100,000,000: the rows of reached capacities grow
// by hundreds of cells a row, to gigabytes in all. The first rows show it: the solve is refused
// before it has taken a fraction of the budget.
TEST(DynamicProgrammingMemory, ATableBeyondTheBudgetIsRefusedBeforeItsRowsAreTaken) {
    const Instance instance(randomItems(3000, 100000000, 3));
    allocation_watch::startTally();
    EXPECT_THROW(solveWithin(64 << 20, instance), MemoryBudgetExceeded);
    const allocation_watch::Tally taken = allocation_watch::stopTally();
    EXPECT_LT(taken.peakBytes, 1 << 20);
}

}  // namespace
}  // namespace knapsack::testing_methods
