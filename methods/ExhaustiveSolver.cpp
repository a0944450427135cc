/*
 * Solves an instance by running a depth-first search from item 0.
 */
#include "methods/ExhaustiveSolver.h"

#include "methods/DepthFirstSearch.h"

namespace knapsack {

Answer ExhaustiveSolver::solve(const Instance& instance) {
    return DepthFirstSearch<false>(instance).run(instance, 0);
}

}  // namespace knapsack
