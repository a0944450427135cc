/*
 * Approximates a knapsack optimum. It keeps only the items that fit alone, scales their costs down
 * by one factor and rounds them down. The scaled items go to solveByLeastWeight under the same
 * capacity and budget, and the chosen positions are mapped back to instance items so that the
 * Selection carries true costs.
 */
#include "methods/ApproximationSchemeSolver.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "methods/LeastWeightTable.h"
#include "model/Selection.h"

namespace knapsack {

ApproximationSchemeSolver::ApproximationSchemeSolver(double epsilon, MemoryBudget& memoryBudget)
    : BudgetedMethod(memoryBudget), accuracy(epsilon) {}

Answer ApproximationSchemeSolver::solveFitting(const Instance& instance) {
    std::vector<int32_t> fitting;  // the items that fit alone, by their index in the instance
    int64_t largestCost = 0;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        if (instance.weightOf(i) <= instance.capacity()) {
            fitting.push_back(i);
            largestCost = std::max<int64_t>(largestCost, instance.costOf(i));
        }
    }
    // With epsilon 0.5, cmax 1000 and 10 fitting items, the scale is 50, and a cost of 1234
    // becomes 24. With no fitting item the scale stays 1 and an empty list is solved.
    const double scale = fitting.empty()
                             ? 1.0
                             : std::max(1.0, accuracy * static_cast<double>(largestCost) /
                                                 static_cast<double>(fitting.size()));
    std::vector<CostedItem> scaled;
    for (const int32_t item : fitting) {
        scaled.push_back(
            {instance.weightOf(item),
             static_cast<int64_t>(std::floor(static_cast<double>(instance.costOf(item)) / scale))});
    }
    const CostTableResult result = solveByLeastWeight(scaled, instance.capacity(), budget());
    Selection best(instance);
    for (const int32_t item : result.chosen) {
        // result.chosen counts positions in scaled, which follows fitting's order, so fitting
        // gives back the instance index.
        best.add(instance, fitting[static_cast<size_t>(item)]);
    }
    return Answer{std::move(best), result.steps};
}

}  // namespace knapsack
