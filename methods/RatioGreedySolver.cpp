/*
 * Runs the shared ratio greedy once and turns its per-item flags into a selection, keeping its
 * step count.
 */
#include "methods/RatioGreedySolver.h"

#include "methods/RatioTaking.h"

namespace knapsack {

Answer RatioGreedySolver::solve(const Instance& instance) {
    const Taken taken = takeByRatio(instance);
    return Answer{selectionOf(instance, taken.chosen), taken.steps};
}

}  // namespace knapsack
