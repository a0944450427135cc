// Every method on thousands of small random instances whose weights and costs reach the largest
// 32-bit number, so that sums pass 2^31, against a brute force that shares no code with them:
// methods 1, 3 and 4 reach the optimum (1 and 3 with the selection their order meets first), and
// no method is overweight, above the optimum, or below the empty selection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "WorkedExamples.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

constexpr int32_t kLargest = 2147483647;

struct Item64 {
    int64_t weight;
    int64_t cost;
};

struct RandomInstance {
    std::string line;
    int64_t capacity;
    std::vector<Item64> items;
};

// A value of one of three kinds, so that an instance mixes items that fit with ones that do not
// and costs that pass 2^31 when added.
int32_t randomValue(std::mt19937& random, int32_t smallest, int32_t small) {
    switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0:
            return std::uniform_int_distribution<int32_t>(smallest, small)(random);
        case 1:
            return std::uniform_int_distribution<int32_t>(kLargest - small, kLargest)(random);
        default:
            return std::uniform_int_distribution<int32_t>(0, kLargest)(random);
    }
}

// Up to 12 items; the capacity is at most largestCapacity, now and then negative.
RandomInstance randomInstance(std::mt19937& random, int32_t id, int32_t largestCapacity) {
    RandomInstance instance;
    const int32_t count = std::uniform_int_distribution<int32_t>(0, 12)(random);
    const int32_t smallWeight = std::min(largestCapacity, 1000);
    std::string items;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t weight = randomValue(random, 0, smallWeight);
        const int32_t cost = randomValue(random, 0, 1000);
        instance.items.push_back({weight, cost});
        items += ' ' + std::to_string(weight) + ' ' + std::to_string(cost);
    }
    const int32_t capacity =
        std::uniform_int_distribution<int32_t>(0, 19)(random) == 0
            ? -1
            : std::uniform_int_distribution<int32_t>(0, largestCapacity)(random);
    instance.capacity = capacity;
    instance.line =
        std::to_string(id) + ' ' + std::to_string(count) + ' ' + std::to_string(capacity) + items;
    return instance;
}

// The highest cost of a subset that fits, over every subset of the items.
int64_t optimumOf(const RandomInstance& instance) {
    const auto count = static_cast<uint32_t>(instance.items.size());
    int64_t optimum = 0;
    for (uint32_t subset = 0; subset < (uint32_t{1} << count); ++subset) {
        int64_t weight = 0;
        int64_t cost = 0;
        for (uint32_t i = 0; i < count; ++i) {
            if ((subset >> i & 1) != 0) {
                weight += instance.items[i].weight;
                cost += instance.items[i].cost;
            }
        }
        if (weight <= instance.capacity) {
            optimum = std::max(optimum, cost);
        }
    }
    return optimum;
}

// The first subset of the given cost that fits, in the order of the exhaustive search: taking an
// item before leaving it, a subset being met when its last item is taken. Nothing when none is.
std::vector<int32_t> firstMetOfCost(const RandomInstance& instance, int64_t cost) {
    std::vector<int32_t> chosen;
    std::vector<int32_t> found;
    bool done = cost == 0;  // the empty subset comes before all others
    const auto visit = [&](const auto& self, size_t level, int64_t weight, int64_t sum) -> void {
        if (done || level == instance.items.size()) {
            return;
        }
        const Item64 item = instance.items[level];
        chosen.push_back(static_cast<int32_t>(level));
        if (weight + item.weight <= instance.capacity && sum + item.cost == cost) {
            found = chosen;
            done = true;
            return;
        }
        self(self, level + 1, weight + item.weight, sum + item.cost);
        chosen.pop_back();
        self(self, level + 1, weight, sum);
    };
    visit(visit, 0, 0, 0);
    return found;
}

// The answer describes a subset of the instance that fits: its totals are those of its items.
void expectFittingSelection(const Answer& answer, const RandomInstance& instance, int32_t method) {
    int64_t weight = 0;
    int64_t cost = 0;
    for (int32_t item : chosenItems(answer.best)) {
        weight += instance.items[static_cast<size_t>(item)].weight;
        cost += instance.items[static_cast<size_t>(item)].cost;
    }
    EXPECT_EQ(answer.best.cost(), cost) << "method " << method;
    EXPECT_EQ(answer.best.weight(), weight) << "method " << method;
    if (instance.capacity < 0) {
        EXPECT_TRUE(chosenItems(answer.best).empty()) << "method " << method;
    } else {
        EXPECT_LE(weight, instance.capacity) << "method " << method;
    }
}

void checkAgainstBruteForce(const RandomInstance& random, const std::vector<int32_t>& methods) {
    SCOPED_TRACE(random.line);
    const Instance instance(random.line);
    const int64_t optimum = optimumOf(random);
    for (int32_t method : methods) {
        const Answer answer = solveWith(method, instance);
        expectFittingSelection(answer, random, method);
        if (method == 1 || method == 3) {
            EXPECT_EQ(chosenItems(answer.best), firstMetOfCost(random, optimum))
                << "method " << method;
        }
        if (method == 1 || method == 3 || method == 4) {
            EXPECT_EQ(answer.best.cost(), optimum) << "method " << method;
        } else {
            EXPECT_LE(answer.best.cost(), optimum) << "method " << method;
            EXPECT_GE(answer.best.cost(), 0) << "method " << method;
        }
    }
}

// Capacities up to the largest 32-bit number: every method but the dynamic programming, whose
// table grows with the capacity.
TEST(OptimumProperty, TheSearchesAreExactAndTheGreedyMethodsStayBelowAtAnySize) {
    std::mt19937 random(20261212);
    for (int32_t id = 1; id <= 3000 && !HasFailure(); ++id) {
        checkAgainstBruteForce(randomInstance(random, id, kLargest), {1, 2, 3, 5});
    }
}

// Capacities up to 300, so that the dynamic programming's table stays small.
TEST(OptimumProperty, EveryMethodOnSmallCapacitiesWithHugeCosts) {
    std::mt19937 random(1212);
    for (int32_t id = 1; id <= 2000 && !HasFailure(); ++id) {
        checkAgainstBruteForce(randomInstance(random, id, 300), {1, 2, 3, 4, 5});
    }
}

}  // namespace
}  // namespace knapsack::testing_methods
