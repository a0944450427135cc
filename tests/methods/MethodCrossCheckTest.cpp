// The five methods on many random instances, against each other and against an independent
// computation of the optimum.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

struct RandomInstances {
    const char* name;
    int32_t smallestValue;  // of weights and costs alike; the largest is 60
    uint32_t seed;
};

class MethodCrossCheck : public testing::TestWithParam<RandomInstances> {};

// The totals of a selection agree with its items, and it fits.
void expectConsistentAndFitting(const Selection& selection, const Instance& instance,
                                int32_t method) {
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

TEST_P(MethodCrossCheck, ExactMethodsAgreeOnTheOptimumAndGreedyOnesStayBelowIt) {
    std::mt19937 random(GetParam().seed);
    for (int32_t id = 1; id <= 400; ++id) {
        const std::string line = testing_methods::randomLine(
            random, id, testing_methods::RandomShape{GetParam().smallestValue, 60, 15, 10});
        SCOPED_TRACE(line);
        const Instance instance(line);
        std::vector<Answer> byMethod(6);
        for (int32_t method = 1; method <= 5; ++method) {
            byMethod[method] = testing_methods::solveWith(method, instance);
            expectConsistentAndFitting(byMethod[method].best, instance, method);
        }
        const Answer& exhaustive = byMethod[1];
        const Answer& greedy = byMethod[2];
        const Answer& bounded = byMethod[3];
        const Answer& dynamic = byMethod[4];
        const Answer& improved = byMethod[5];

        const int64_t optimum = testing_methods::tableOptimum(instance);
        EXPECT_EQ(exhaustive.best.cost(), optimum);
        EXPECT_EQ(bounded.best.cost(), optimum);
        EXPECT_EQ(dynamic.best.cost(), optimum);
        EXPECT_EQ(testing_methods::chosenItems(bounded.best),
                  testing_methods::chosenItems(exhaustive.best));
        EXPECT_LE(bounded.steps, exhaustive.steps);
        EXPECT_LE(dynamic.steps, instance.itemCount() * (instance.capacity() + 1));

        EXPECT_LE(greedy.best.cost(), optimum);
        EXPECT_LE(improved.best.cost(), optimum);
        EXPECT_GE(improved.best.cost(), greedy.best.cost());
        EXPECT_EQ(improved.steps, greedy.steps + instance.itemCount());
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, MethodCrossCheck,
                         testing::Values(RandomInstances{"PositiveWeightsAndCosts", 1, 20240611},
                                         // Zero weights give infinite ratios, zero over zero a NaN.
                                         RandomInstances{"ZeroWeightsAndCosts", 0, 7}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace knapsack
