#include "methods/BranchAndBoundSolver.h"

namespace knapsack {

Answer BranchAndBoundSolver::solve(const Instance& instanceToSolve) {
    start(instanceToSolve);
    search(0, instance.costSum());
    return finish();
}

// As in the exhaustive search, only the tests are here, so that they are inlined where expand
// calls search and a branch that is cut costs no call.
void BranchAndBoundSolver::search(int32_t level, int64_t bound) {
    // A bound equal to the best cost is still walked: only a strictly higher cost replaces best.
    if (level >= instance.itemCount() || current.isOverweight() || bound < best.cost()) {
        return;
    }
    expand(level, bound);
}

[[gnu::noinline]] void BranchAndBoundSolver::expand(int32_t level, int64_t bound) {
    countStep();
    current.add(level);
    updateBest();
    search(level + 1, bound);
    // current is again the selection this node began with, which was weighed when it was made.
    current.remove(level);
    search(level + 1, bound - instance.costOf(level));
}

}  // namespace knapsack
