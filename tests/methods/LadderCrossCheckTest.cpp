// Every exact method of the table on thousands of random and adversarial small instances, against
// the brute force (method 1), an independent table of the optimum and each other; and the
// guarantee of method 7, made from its row with its accuracy, as a property of random instances.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "RandomInstances.h"
#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "methods/MethodParameter.h"
#include "methods/MethodTable.h"
#include "model/Instance.h"

namespace knapsack {
namespace {

using testing_methods::chosenItems;
using testing_methods::RandomShape;
using testing_methods::solveWith;

constexpr int32_t kExhaustive = 1;
constexpr int32_t kCostTable = 6;
constexpr int32_t kApproximationScheme = 7;

// Method 7 made as the programs make it, from its row with the accuracy's text, which its
// parameter must take as that very number.
Answer approximate(double epsilon, const Instance& instance) {
    MemoryBudget budget(uint64_t{1} << 30);
    const MethodRow* row = MethodTable::find(kApproximationScheme);
    const std::string accuracy = decimalText(epsilon);
    EXPECT_EQ(row->parameter->valueOf(accuracy), epsilon) << accuracy;
    return row->create(MethodSettings{budget, accuracy})->solve(instance);
}

// The totals of a selection agree with its items, and it fits.
void expectConsistentAndFitting(const Selection& selection, const Instance& instance) {
    int64_t cost = 0;
    int64_t weight = 0;
    for (int32_t item : chosenItems(selection)) {
        cost += instance.costOf(item);
        weight += instance.weightOf(item);
    }
    EXPECT_EQ(selection.cost(), cost);
    EXPECT_EQ(selection.weight(), weight);
    EXPECT_LE(weight, instance.capacity());
}

// The line with another capacity.
std::string withCapacity(const std::string& line, int64_t capacity) {
    const Instance instance(line);
    std::string changed = std::to_string(instance.id()) + ' ' +
                          std::to_string(instance.itemCount()) + ' ' + std::to_string(capacity);
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        changed +=
            ' ' + std::to_string(instance.weightOf(i)) + ' ' + std::to_string(instance.costOf(i));
    }
    return changed;
}

int64_t totalWeight(const Instance& instance) {
    int64_t total = 0;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        total += instance.weightOf(i);
    }
    return total;
}

struct Shape {
    const char* name;
    RandomShape shape;
    uint32_t seed;
};

class LadderCrossCheck : public testing::TestWithParam<Shape> {};

void crossCheck(const Instance& instance) {
    const int64_t optimum = testing_methods::tableOptimum(instance);
    const Answer exhaustive = solveWith(kExhaustive, instance);
    ASSERT_EQ(exhaustive.best.cost(), optimum);
    const Answer byCost = solveWith(kCostTable, instance);
    for (const MethodRow& row : MethodTable::rows()) {
        if (!row.exact) {
            continue;
        }
        SCOPED_TRACE("method " + std::to_string(row.number));
        const Answer answer = solveWith(row.number, instance);
        expectConsistentAndFitting(answer.best, instance);
        EXPECT_EQ(answer.best.cost(), optimum);
        // Method 6 reports the lightest of the optima.
        EXPECT_LE(byCost.best.weight(), answer.best.weight());
    }
    for (const double epsilon : {0.9, 0.5, 0.1}) {
        SCOPED_TRACE("method 7 with epsilon " + std::to_string(epsilon));
        const Answer answer = approximate(epsilon, instance);
        expectConsistentAndFitting(answer.best, instance);
        EXPECT_GE(static_cast<double>(answer.best.cost()),
                  (1 - epsilon) * static_cast<double>(optimum));
    }
    // Without scaling (K below 1) method 7 is method 6 without the rows of the items that do not
    // fit alone.
    const Answer unscaled = approximate(1e-12, instance);
    EXPECT_EQ(chosenItems(unscaled.best), chosenItems(byCost.best));
    EXPECT_LE(unscaled.steps, byCost.steps);
}

TEST_P(LadderCrossCheck, EveryExactMethodReachesTheOptimumAndMethod7ItsGuarantee) {
    std::mt19937 random(GetParam().seed);
    for (int32_t id = 1; id <= 1000; ++id) {
        const std::string line = testing_methods::randomLine(random, id, GetParam().shape);
        const Instance drawn(line);
        // The drawn capacity, nothing fitting but weightless items, and everything fitting.
        for (const int64_t capacity : {int64_t{drawn.capacity()}, int64_t{0}, totalWeight(drawn)}) {
            const std::string changed = withCapacity(line, capacity);
            SCOPED_TRACE(changed);
            crossCheck(Instance(changed));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, LadderCrossCheck,
    testing::Values(Shape{"PositiveWeightsAndCosts", RandomShape{1, 60, 14, 10}, 20261212},
                    Shape{"ZeroWeightsAndCosts", RandomShape{0, 60, 14, 10}, 11},
                    // Few values: many equal items and ties between selections.
                    Shape{"ManyTies", RandomShape{1, 3, 14, 2}, 12},
                    Shape{"LargeValues", RandomShape{1, 100000, 12, 1000}, 13}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Costs up to 10,000 and up to 30 items, so that the costs are scaled for every epsilon.
TEST(ApproximationSchemeGuarantee, NeverOverweightNeverBelowOneMinusEpsilonOfTheOptimum) {
    std::mt19937 random(2026);
    std::uniform_int_distribution<int32_t> itemCount(1, 30);
    std::uniform_int_distribution<int32_t> weight(1, 100);
    std::uniform_int_distribution<int32_t> cost(0, 10000);
    constexpr std::array kEpsilons{0.01, 0.1, 0.5};
    std::array<int64_t, kEpsilons.size()> stepsByEpsilon{};
    for (int32_t id = 1; id <= 1000; ++id) {
        const int32_t count = itemCount(random);
        std::string items;
        int64_t weightSum = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t itemWeight = weight(random);
            weightSum += itemWeight;
            items += ' ' + std::to_string(itemWeight) + ' ' + std::to_string(cost(random));
        }
        std::uniform_int_distribution<int64_t> capacity(0, weightSum);
        const std::string line = std::to_string(id) + ' ' + std::to_string(count) + ' ' +
                                 std::to_string(capacity(random)) + items;
        SCOPED_TRACE(line);
        const Instance instance(line);
        const int64_t optimum = testing_methods::tableOptimum(instance);
        for (size_t e = 0; e < kEpsilons.size(); ++e) {
            const Answer answer = approximate(kEpsilons[e], instance);
            expectConsistentAndFitting(answer.best, instance);
            EXPECT_GE(static_cast<double>(answer.best.cost()),
                      (1 - kEpsilons[e]) * static_cast<double>(optimum))
                << "epsilon " << kEpsilons[e];
            stepsByEpsilon[e] += answer.steps;
        }
    }
    // A coarser scale reaches fewer costs.
    EXPECT_GT(stepsByEpsilon[0], stepsByEpsilon[1]);
    EXPECT_GT(stepsByEpsilon[1], stepsByEpsilon[2]);
}

}  // namespace
}  // namespace knapsack
