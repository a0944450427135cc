#include "methods/ApproximationSchemeSolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

Answer approximate(double epsilon, const char* line) {
    MemoryBudget budget(uint64_t{1} << 30);
    return ApproximationSchemeSolver(epsilon, budget).solve(Instance(line));
}

// Costs 100, 60, 60 and capacity 2 (items of weight 1, 1, 1): with epsilon 0.5, K = 0.5 * 100 / 3
// = 16.67, the scaled costs 6, 3, 3; the scaled optimum takes item 0 and one item of cost 60
// (taking wins the tie: the last). The steps are the scaled table's reached cells: rows {0, 6},
// {0, 3, 6, 9}, {0, 3, 6, 9} (12 is out of reach).
TEST(ApproximationScheme, ScalesTheCostsDownAndReportsTheTrueCost) {
    const Answer answer = approximate(0.5, "1 3 2 1 100 1 60 1 60");
    EXPECT_EQ(chosenItems(answer.best), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(answer.best.cost(), 160);
    EXPECT_EQ(answer.steps, 2 + 4 + 4);
}

// Item 0 does not fit alone: it is left out, and cmax and n are those of the two others.
// K = 0.9 * 50 / 2 = 22.5: scaled costs 2 and 0, rows {0, 2} and {0, 2}.
TEST(ApproximationScheme, LeavesOutItemsThatDoNotFitAlone) {
    const Answer answer = approximate(0.9, "1 3 5 6 1000 2 50 3 10");
    EXPECT_EQ(chosenItems(answer.best), (std::vector<int32_t>{1}));
    EXPECT_EQ(answer.best.cost(), 50);
    EXPECT_EQ(answer.steps, 2 + 2);
}

// K below 1 is taken as 1: the costs stay as they are and the answer is exact.
TEST(ApproximationScheme, ASmallScaleSolvesExactly) {
    const Answer answer = approximate(0.1, "1 4 10 5 10 4 40 6 30 3 50");
    EXPECT_EQ(chosenItems(answer.best), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(answer.steps, 21);
}

TEST(ApproximationScheme, NothingToChoose) {
    for (const char* line : {"1 0 10", "1 2 -1 1 5 2 6", "1 2 3 4 5 6 7"}) {
        const Answer answer = approximate(0.5, line);
        EXPECT_EQ(answer.best.cost(), 0) << line;
        EXPECT_EQ(answer.steps, 0) << line;
    }
}

TEST(ApproximationScheme, ABudgetOfNothingRefusesTheTable) {
    MemoryBudget budget(0);
    ApproximationSchemeSolver solver(0.5, budget);
    EXPECT_THROW(solver.solve(Instance("1 2 10 1 4 2 5")), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack::testing_methods
