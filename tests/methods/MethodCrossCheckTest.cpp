// Every method of the table on many random instances, against each other and against an
// independent computation of the optimum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "RandomInstances.h"
#include "WorkedExamples.h"
#include "methods/MethodTable.h"
#include "model/Instance.h"

namespace knapsack {
namespace {

// One parameter of the cross-check. The name becomes the test's name, and the seed fixes the
// random stream, so every run draws the same 400 lines and a failure can be replayed from its
// trace.
struct RandomInstances {
    const char* name;
    int32_t smallestValue;  // of weights and costs alike; the largest is 60
    uint32_t seed;
};

// Each instance of the suite runs the one test below with its own RandomInstances.
class MethodCrossCheck : public testing::TestWithParam<RandomInstances> {};

// The totals of a selection agree with its items, and it fits.
void expectConsistentAndFitting(const Selection& selection, const Instance& instance,
                                int32_t method) {
    // The totals are summed again from the chosen items, so a selection whose stored cost or
    // weight drifted from its items is caught.
    int64_t cost = 0;
    int64_t weight = 0;
    for (int32_t item : testing_methods::chosenItems(selection)) {
        cost += instance.costOf(item);
        weight += instance.weightOf(item);
    }
    EXPECT_EQ(selection.cost(), cost) << "method " << method;
    EXPECT_EQ(selection.weight(), weight) << "method " << method;
    EXPECT_LE(weight, instance.capacity()) << "method " << method;
}

TEST_P(MethodCrossCheck, ExactMethodsAgreeOnTheOptimumAndTheOthersStayBelowIt) {
    std::mt19937 random(GetParam().seed);
    for (int32_t id = 1; id <= 400; ++id) {
        const std::string line = testing_methods::randomLine(
            random, id, testing_methods::RandomShape{GetParam().smallestValue, 60, 15, 10});
        SCOPED_TRACE(line);
        const Instance instance(line);
        // The optimum comes from the test's own table, not from any method of MethodTable, so a
        // fault shared by all exact methods still shows.
        const int64_t optimum = testing_methods::tableOptimum(instance);
        // Answers are kept by method number for the pairwise checks below. at() throws if a row
        // numbered 1 to 5 is absent, which fails the test.
        std::map<int32_t, Answer> byMethod;
        for (const MethodRow& row : MethodTable::rows()) {
            const Answer answer = testing_methods::solveWith(row.number, instance);
            expectConsistentAndFitting(answer.best, instance, row.number);
            if (row.exact) {
                EXPECT_EQ(answer.best.cost(), optimum) << "method " << row.number;
            } else {
                EXPECT_LE(answer.best.cost(), optimum) << "method " << row.number;
            }
            byMethod.emplace(row.number, answer);
        }
        const Answer& exhaustive = byMethod.at(1);
        const Answer& greedy = byMethod.at(2);
        const Answer& bounded = byMethod.at(3);
        const Answer& dynamic = byMethod.at(4);
        const Answer& improved = byMethod.at(5);

        // The bounded search must pick the very same items as the brute force, not merely an equal
        // cost, and its pruning may only save steps.
        EXPECT_EQ(testing_methods::chosenItems(bounded.best),
                  testing_methods::chosenItems(exhaustive.best));
        EXPECT_LE(bounded.steps, exhaustive.steps);
        // The table method takes at most one step per item and capacity value. With 3 items and
        // capacity 10 that is 3 * 11 = 33.
        EXPECT_LE(dynamic.steps, instance.itemCount() * (instance.capacity() + 1));

        EXPECT_GE(improved.best.cost(), greedy.best.cost());
        // Exactly one step per item is added to the greedy's, the search for the most costly item,
        // as in the worked examples (6 + 2).
        EXPECT_EQ(improved.steps, greedy.steps + instance.itemCount());
    }
}

// Fixed seeds, one for each set of values, and test names taken from the parameter's name.
INSTANTIATE_TEST_SUITE_P(Methods, MethodCrossCheck,
                         testing::Values(RandomInstances{"PositiveWeightsAndCosts", 1, 20240611},
                                         // Zero weights give infinite ratios, zero over zero a NaN.
                                         RandomInstances{"ZeroWeightsAndCosts", 0, 7}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace knapsack
