/*
 * Runs the depth-first walk with pruning on; the first bound is the sum of all costs.
 */
#include "methods/BranchAndBoundSolver.h"

#include "methods/DepthFirstSearch.h"

namespace knapsack {

Answer BranchAndBoundSolver::solve(const Instance& instance) {
    return DepthFirstSearch<true>(instance).run(instance, instance.costSum());
}

}  // namespace knapsack
