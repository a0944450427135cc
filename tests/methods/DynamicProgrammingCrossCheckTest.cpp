// The dynamic programming against independent computations on many small random instances: the
// textbook table of best costs, the exhaustive search, a brute force over all selections for the
// chosen items, and a plain walk of the recursion for the steps. Small weights and costs make
// equally good selections common, so the tie rule is checked often.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RandomInstances.h"
#include "WorkedExamples.h"
#include "model/Instance.h"

namespace knapsack {
namespace {

struct ItemValues {
    const char* name;
    int32_t largestValue;  // weights and costs are drawn from 0 to it
    int32_t largestCount;
    uint32_t seed;
};

class DynamicProgrammingCrossCheck : public testing::TestWithParam<ItemValues> {};

// Of all selections of the highest cost that fit, the one that holds the highest item where they
// differ: taking an item wins a tie, decided from the last item down.
std::vector<int32_t> optimumPreferringHigherItems(const Instance& instance) {
    const int32_t count = instance.itemCount();
    int64_t bestCost = -1;
    uint32_t bestMask = 0;
    for (uint32_t mask = 0; mask < (uint32_t{1} << count); ++mask) {
        int64_t cost = 0;
        int64_t weight = 0;
        for (int32_t i = 0; i < count; ++i) {
            if ((mask >> i & 1U) != 0) {
                cost += instance.costOf(i);
                weight += instance.weightOf(i);
            }
        }
        // Masks come in ascending order, and a higher mask holds the higher item where it differs.
        if (weight <= instance.capacity() && cost >= bestCost) {
            bestCost = cost;
            bestMask = mask;
        }
    }
    std::vector<int32_t> items;
    for (int32_t i = 0; i < count; ++i) {
        if ((bestMask >> i & 1U) != 0) {
            items.push_back(i);
        }
    }
    return items;
}

// The cells (item, capacity) reached from (last item, capacity) by leaving or taking an item.
void reach(const Instance& instance, int32_t item, int32_t capacity,
           std::set<std::pair<int32_t, int32_t>>& cells) {
    if (item < 0 || !cells.emplace(item, capacity).second) {
        return;
    }
    reach(instance, item - 1, capacity, cells);
    if (instance.weightOf(item) <= capacity) {
        reach(instance, item - 1, capacity - instance.weightOf(item), cells);
    }
}

int64_t reachedCells(const Instance& instance) {
    std::set<std::pair<int32_t, int32_t>> cells;
    if (instance.capacity() >= 0) {
        reach(instance, instance.itemCount() - 1, instance.capacity(), cells);
    }
    return static_cast<int64_t>(cells.size());
}

TEST_P(DynamicProgrammingCrossCheck, AgreesWithIndependentComputations) {
    std::mt19937 random(GetParam().seed);
    for (int32_t round = 0; round < 300; ++round) {
        const std::string line = testing_methods::randomLine(
            random, 1, {0, GetParam().largestValue, GetParam().largestCount, 3});
        SCOPED_TRACE(line);
        const Instance instance(line);
        const Answer dynamic = testing_methods::solveWith(4, instance);
        const int64_t optimum = testing_methods::tableOptimum(instance);
        EXPECT_EQ(dynamic.best.cost(), optimum);
        EXPECT_EQ(testing_methods::solveWith(1, instance).best.cost(), optimum);
        EXPECT_LE(dynamic.best.weight(), instance.capacity());
        EXPECT_EQ(testing_methods::chosenItems(dynamic.best),
                  optimumPreferringHigherItems(instance));
        EXPECT_EQ(dynamic.steps, reachedCells(instance));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Methods, DynamicProgrammingCrossCheck,
    testing::Values(
        // Values 0 to 3: many equally good selections, zero weights and zero costs.
        ItemValues{"ManyTies", 3, 10, 11}, ItemValues{"SmallValues", 12, 12, 5},
        // Larger capacities: rows kept as lists of capacities above dense rows.
        ItemValues{"WideCapacities", 5000, 12, 3}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace knapsack
