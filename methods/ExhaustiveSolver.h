#pragma once

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// Method 1: a depth-first walk over taking or leaving each item in index order, abandoning a
// branch once its selection is overweight. Exact when no weight is negative; among selections of
// equal cost the first one met (taking before leaving) wins. One step per node expanded.
class ExhaustiveSolver : public Method {
  public:
    Answer solve(const Instance& instance) override;
};

}  // namespace knapsack
