#pragma once

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// Method 5: the ratio greedy, then the single most costly item on its own when it fits and is
// worth strictly more than the greedy's whole selection. Finding that item counts one step per
// item.
class ImprovedGreedySolver : public Method {
  public:
    Answer solve(const Instance& instance) override;
};

}  // namespace knapsack
