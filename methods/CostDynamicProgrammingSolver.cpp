#include "methods/CostDynamicProgrammingSolver.h"

#include <utility>
#include <vector>

#include "methods/LeastWeightTable.h"
#include "model/Selection.h"

namespace knapsack {

CostDynamicProgrammingSolver::CostDynamicProgrammingSolver(MemoryBudget memoryBudget)
    : budget(std::move(memoryBudget)) {}

Answer CostDynamicProgrammingSolver::solve(const Instance& instance) {
    // What the last solve took is free again: its storage went when it ended.
    budget.releaseAll();
    std::vector<CostedItem> items;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        items.push_back({instance.weightOf(i), instance.costOf(i)});
    }
    const CostTableResult result = solveByLeastWeight(items, instance.capacity(), budget);
    Selection best(instance);
    for (const int32_t item : result.chosen) {
        best.add(item);
    }
    return Answer{std::move(best), result.steps};
}

}  // namespace knapsack
