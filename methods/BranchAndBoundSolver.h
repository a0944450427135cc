#pragma once

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// Method 3: the exhaustive walk in the same order, which also abandons a branch whose bound (the
// cost so far plus the costs of all items not yet decided) is below the best cost found so far.
// With costs that are never negative it reports the same selection as method 1.
class BranchAndBoundSolver : public Method {
  public:
    Answer solve(const Instance& instance) override;
};

}  // namespace knapsack
