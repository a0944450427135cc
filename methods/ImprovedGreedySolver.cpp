#include "methods/ImprovedGreedySolver.h"

#include <utility>
#include <vector>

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
        // The item alone, or nothing when it does not fit.
        const bool fits = instance.weightOf(item) <= instance.capacity();
        const int64_t candidateCost = fits ? instance.costOf(item) : 0;
        if (candidateCost > taken.cost) {
            std::vector<uint8_t> candidate(static_cast<size_t>(instance.itemCount()), 0);
            candidate[static_cast<size_t>(item)] = fits ? 1 : 0;
            taken.chosen = std::move(candidate);
        }
    }
    return Answer{selectionOf(instance, taken.chosen), taken.steps};
}

}  // namespace knapsack
