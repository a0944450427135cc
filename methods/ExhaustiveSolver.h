#pragma once

#include <cstdint>

#include "methods/Method.h"
#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack {

// Method 1: a depth-first walk over taking or leaving each item in index order, abandoning a
// branch once its selection is overweight. Exact when no weight is negative; among selections of
// equal cost the first one met (taking before leaving) wins.
class ExhaustiveSolver : public Method {
  public:
    Answer solve(const Instance& instance) override;

  protected:
    // Makes the walk's instance, selections and step count those of a new solve.
    void start(const Instance& instanceToSolve);
    // Hands the best selection and the steps over to the caller.
    Answer finish();

    // Decides item level and every item after it; counts one step per node it expands.
    void search(int32_t level);
    // Copies current to best when it costs strictly more and is not overweight. Runs at every
    // step, and best improves rarely, so only the tests are inline.
    void updateBest() {
        if (current.cost() > best.cost() && !current.isOverweight()) [[unlikely]] {
            replaceBest();
        }
    }
    void countStep() { ++steps; }

    Instance instance;
    Selection current;
    Selection best;

  private:
    // One node of the walk: one step, then the branch that takes item level and the one that
    // leaves it.
    void expand(int32_t level);
    void replaceBest();

    int64_t steps = 0;
};

}  // namespace knapsack
