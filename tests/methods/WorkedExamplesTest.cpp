/*
 * Solves each worked example with the method in its parameter, then checks the chosen items, the
 * cost, the weight and the step count against what the example records.
 */
#include "WorkedExamples.h"

#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

TEST_P(WorkedExamples, SolveAsWorkedOut) {
    const Example& expected = GetParam().example;
    const Answer answer = solveWith(GetParam().method, Instance(expected.line));

    const Selection& best = answer.best;
    EXPECT_EQ(chosenItems(best), expected.chosen);
    EXPECT_EQ(best.cost(), expected.cost);
    EXPECT_EQ(best.weight(), expected.weight);
    EXPECT_EQ(answer.steps, expected.steps);
}

}  // namespace
}  // namespace knapsack::testing_methods
