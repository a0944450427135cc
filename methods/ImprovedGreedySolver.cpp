#include "methods/ImprovedGreedySolver.h"

#include <utility>
#include <vector>

#include "methods/RatioTaking.h"

namespace knapsack {

namespace {

// The first item of the highest cost above 0, or item 0.
int32_t mostCostlyItem(const Instance& instance) {
    int32_t item = 0;
    int32_t highestCost = 0;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        if (instance.costOf(i) > highestCost) {
            highestCost = instance.costOf(i);
            item = i;
        }
    }
    return item;
}

}  // namespace

Answer ImprovedGreedySolver::solve(const Instance& instance) {
    Taken taken = takeByRatio(instance);
    // An instance without items has no single item to try.
    if (instance.itemCount() > 0) {
        taken.steps += instance.itemCount();
        const int32_t item = mostCostlyItem(instance);
        // The item alone, when it fits and is worth more than all the greedy took.
        if (instance.weightOf(item) <= instance.capacity() && instance.costOf(item) > taken.cost) {
            std::vector<uint8_t> candidate(static_cast<size_t>(instance.itemCount()), 0);
            candidate[static_cast<size_t>(item)] = 1;
            taken.chosen = std::move(candidate);
        }
    }
    return Answer{selectionOf(instance, taken.chosen), taken.steps};
}

}  // namespace knapsack
