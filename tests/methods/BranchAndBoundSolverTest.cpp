#include "methods/BranchAndBoundSolver.h"

#include <gtest/gtest.h>

#include "WorkedExamples.h"
#include "methods/ExhaustiveSolver.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

INSTANTIATE_TEST_SUITE_P(
    BranchAndBoundSolver, WorkedExamples,
    examplesOf(
        3, {Example{"NoItems", "1 0 10", {}, 0, 0, 0},
            Example{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
            // After all three are taken every branch that leaves one is cut (the search walks 7).
            Example{"AllFit", "1 3 100 10 1 20 2 30 3", {0, 1, 2}, 6, 60, 3},
            Example{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 10},
            // A bound equal to the best cost is still walked, and the first of equals stays.
            Example{"EqualItemsFirstWins", "1 2 1 1 5 1 5", {0}, 5, 1, 3},
            Example{"PairBeforeSingleOfEqualCost", "1 3 4 2 6 2 6 4 12", {0, 1}, 12, 4, 7},
            // Items of cost 0 are never taken: only a strictly higher cost replaces the best.
            Example{"ZeroCostsAreNeverTaken", "1 2 10 1 0 1 0", {}, 0, 0, 3}}),
    exampleName);

TEST(BranchAndBoundSolver, NeverTakesMoreStepsThanTheSearchItShortens) {
    // Costs that rise with the weights, so many selections come close to the best.
    const Instance instance("1 6 10 2 3 3 4 4 5 5 6 6 7 2 3");
    const Answer exhaustive = ExhaustiveSolver().solve(instance);
    const Answer bounded = BranchAndBoundSolver().solve(instance);
    EXPECT_EQ(chosenItems(bounded.best), chosenItems(exhaustive.best));
    EXPECT_LT(bounded.steps, exhaustive.steps);
}

}  // namespace
}  // namespace knapsack::testing_methods
