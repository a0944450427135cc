// Every method of the table on thousands of small random instances whose weights and costs reach
// the largest 32-bit number, so that sums pass 2^31, against a brute force that shares no code
// with them: the exact methods reach the optimum (the searches 1 and 3 with the selection their
// order meets first), and no method is overweight, above the optimum, or below the empty
// selection. A method runs on an instance when its memory bound for the instance lets it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "WorkedExamples.h"
#include "methods/MethodTable.h"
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

constexpr int32_t kExhaustive = 1;
constexpr int32_t kBranchAndBound = 3;
// A table or list that the memory bound of its method puts above this is not made.
constexpr uint64_t kLargestTable = uint64_t{1} << 26;

bool fitsTheTestsMemory(const MethodRow& row, const Instance& instance) {
    return row.needs.memoryBound == nullptr || row.needs.memoryBound(instance) <= kLargestTable;
}

// Checks every method whose memory bound lets it solve the instance; the methods that solved it.
std::vector<int32_t> checkAgainstBruteForce(const RandomInstance& random) {
    SCOPED_TRACE(random.line);
    const Instance instance(random.line);
    const int64_t optimum = optimumOf(random);
    std::vector<int32_t> solvedBy;
    for (const MethodRow& row : MethodTable::rows()) {
        if (!fitsTheTestsMemory(row, instance)) {
            continue;
        }
        const int32_t method = row.number;
        solvedBy.push_back(method);
        const Answer answer = solveWith(method, instance);
        expectFittingSelection(answer, random, method);
        if (method == kExhaustive || method == kBranchAndBound) {
            EXPECT_EQ(chosenItems(answer.best), firstMetOfCost(random, optimum))
                << "method " << method;
        }
        if (row.exact) {
            EXPECT_EQ(answer.best.cost(), optimum) << "method " << method;
        } else {
            EXPECT_LE(answer.best.cost(), optimum) << "method " << method;
            EXPECT_GE(answer.best.cost(), 0) << "method " << method;
        }
    }
    return solvedBy;
}

// The methods that solved at least one of the instances.
using Solvers = std::set<int32_t>;

// Capacities up to the largest 32-bit number: the tables over the capacity or the costs grow too
// large for most instances.
TEST(OptimumProperty, TheSearchesAreExactAndTheGreedyMethodsStayBelowAtAnySize) {
    std::mt19937 random(20261212);
    Solvers solvers;
    for (int32_t id = 1; id <= 3000 && !HasFailure(); ++id) {
        for (int32_t method : checkAgainstBruteForce(randomInstance(random, id, kLargest))) {
            solvers.insert(method);
        }
    }
    EXPECT_TRUE(solvers.contains(kExhaustive) && solvers.contains(kBranchAndBound));
}

// Capacities up to 300, so that the dynamic programming's table stays small.
TEST(OptimumProperty, EveryMethodOnSmallCapacitiesWithHugeCosts) {
    std::mt19937 random(1212);
    Solvers solvers;
    for (int32_t id = 1; id <= 2000 && !HasFailure(); ++id) {
        for (int32_t method : checkAgainstBruteForce(randomInstance(random, id, 300))) {
            solvers.insert(method);
        }
    }
    EXPECT_TRUE(solvers.contains(4)) << "the dynamic programming over the capacity never ran";
}

}  // namespace
}  // namespace knapsack::testing_methods
