/*
 * Answers an instance by handing its items, as weight and cost pairs, to solveByLeastWeight and
 * adding the chosen items to a Selection; memoryBound sizes the same table from the item count and
 * the sum of the costs.
 */
#include "methods/CostDynamicProgrammingSolver.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "methods/LeastWeightTable.h"
#include "model/Selection.h"

namespace knapsack {

uint64_t CostDynamicProgrammingSolver::memoryBound(const Instance& instance) {
    // A negative item count is clamped to 0, so it counts as no items.
    return leastWeightTableBound(std::max(instance.itemCount(), 0), instance.costSum());
}

Answer CostDynamicProgrammingSolver::solveFitting(const Instance& instance) {
    std::vector<CostedItem> items;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        // Items are pushed in index order, so a position in items is the instance index that
        // result.chosen gives back.
        items.push_back({instance.weightOf(i), instance.costOf(i)});
    }
    const CostTableResult result = solveByLeastWeight(items, instance.capacity(), budget());
    Selection best(instance);
    for (const int32_t item : result.chosen) {
        best.add(instance, item);
    }
    return Answer{std::move(best), result.steps};
}

}  // namespace knapsack
