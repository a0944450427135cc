#pragma once

#include <cstdint>

#include "methods/Method.h"
#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack {

// Method 2: takes again and again the unchosen item of the highest cost-to-weight ratio, and
// stops for good at the first item that does not fit. Ratios are single-precision; among equal
// ratios the lowest index wins.
class RatioGreedySolver : public Method {
  public:
    Answer solve(const Instance& instance) override;

  protected:
    // Fills current by the greedy rule, counting from zero steps.
    void takeByRatio(const Instance& instanceToSolve);
    void countStep() { ++steps; }

    Instance instance;
    Selection current;
    int64_t steps = 0;

  private:
    // The unchosen item of the highest ratio above 0.0, or item 0 (chosen or not) when no
    // unchosen item has one; counts one step per item examined.
    int32_t pickBestRatio();
    float ratioOf(int32_t item) const;
};

}  // namespace knapsack
