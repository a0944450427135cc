/*
 * Checks the exhaustive solver on worked instances: each case's line is parsed into an Instance
 * and solved, and the best selection's items, cost and weight and the answer's step count must
 * match the case exactly. Two further tests trace the step count by hand: one where a node that
 * does not fit counts nothing, and one where every node counts.
 */
#include "methods/ExhaustiveSolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Instance.h"

namespace knapsack {
namespace {

struct SearchCase {
    const char* name;
    const char* line;
    std::vector<int> chosen;  // the items expected in best, in index order
    int64_t cost;
    int64_t weight;
    // The solver's count of nodes whose selection fits within the capacity.
    int64_t steps;
};

// Scans indices 0 to itemCount - 1, so the items come out in index order, as SearchCase::chosen
// expects.
std::vector<int> chosenItems(const Selection& selection, int32_t itemCount) {
    std::vector<int> items;
    for (int32_t i = 0; i < itemCount; ++i) {
        if (selection.contains(i) != 0) {
            items.push_back(i);
        }
    }
    return items;
}

class ExhaustiveSearchCases : public testing::TestWithParam<SearchCase> {};

TEST_P(ExhaustiveSearchCases, FindsTheFirstBestSelectionWithTheExactStepCount) {
    const SearchCase& expected = GetParam();
    const Instance instance(expected.line);
    const Answer answer = ExhaustiveSolver().solve(instance);

    const Selection& best = answer.best;
    EXPECT_EQ(chosenItems(best, instance.itemCount()), expected.chosen);
    EXPECT_EQ(best.cost(), expected.cost);
    EXPECT_EQ(best.weight(), expected.weight);
    EXPECT_EQ(answer.steps, expected.steps);
}

// Where all n items fit, every node is a step, 2^n - 1 of them: 7 for AllFit's three items. In
// EqualItemsFirstWins, {0} is kept over the equally costly {1}.
INSTANTIATE_TEST_SUITE_P(
    ExhaustiveSolver, ExhaustiveSearchCases,
    testing::Values(SearchCase{"NoItems", "1 0 10", {}, 0, 0, 0},
                    SearchCase{"NegativeCapacity", "1 2 -1 1 5 2 6", {}, 0, 0, 0},
                    SearchCase{"AllFit", "1 3 100 10 1 20 2 30 3", {0, 1, 2}, 6, 60, 7},
                    SearchCase{"MixedItems", "1 4 10 5 10 4 40 6 30 3 50", {1, 3}, 90, 7, 13},
                    SearchCase{"EqualItemsFirstWins", "1 2 1 1 5 1 5", {0}, 5, 1, 3},
                    SearchCase{
                        "PairBeforeSingleOfEqualCost", "1 3 4 2 6 2 6 4 12", {0, 1}, 12, 4, 7},
                    SearchCase{"ZeroCostsAreNeverTaken", "1 3 100 1 0 2 0 3 0", {}, 0, 0, 7},
                    // Weight equal to the capacity fits; one more does not.
                    SearchCase{"ExactFit", "1 2 5 5 9 6 20", {0}, 9, 5, 3}),
    [](const testing::TestParamInfo<SearchCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST(ExhaustiveSolver, StepsCountOnlyTheNodesWhoseSelectionFits) {
    // Capacity 2, weights 1, 2, 2. Level 0: {}; level 1: {0}, {}; level 2: {0}, {1}, {}, while
    // {0,1} weighs 3 and counts nothing: 6 steps. Among the one-item selections of cost 1, {0}
    // comes first.
    const Answer answer = ExhaustiveSolver().solve(Instance("1 3 2 1 1 2 1 2 1"));
    EXPECT_EQ(answer.steps, 6);
    EXPECT_EQ(chosenItems(answer.best, 3), std::vector<int>{0});
}

// Twenty items of weight 1 against capacity 1000 all fit, so no node is skipped: 2^20 - 1 steps,
// and the best takes all twenty for cost 20.
TEST(ExhaustiveSolver, ItemsThatAllFitVisitEveryNodeOfTheTree) {
    std::string line = "1 20 1000";
    for (int i = 0; i < 20; ++i) {
        line += " 1 1";
    }
    const Answer answer = ExhaustiveSolver().solve(Instance(line));
    EXPECT_EQ(answer.steps, (1 << 20) - 1);
    EXPECT_EQ(answer.best.cost(), 20);
}

}  // namespace
}  // namespace knapsack
