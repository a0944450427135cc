#pragma once

#include <cstdint>

#include "methods/BudgetedMethod.h"
#include "model/Instance.h"

namespace knapsack {

// Method 7: the fully polynomial approximation scheme with the accuracy epsilon (0 < epsilon < 1).
// Items that do not fit alone are left out; the costs of the n items left are scaled down by
// K = epsilon * cmax / n (cmax the largest cost among them; K below 1 is taken as 1, which solves
// the instance exactly) and rounded down, and method 6's table over costs solves the scaled
// instance. The reports give the true cost of the chosen items. A step is one reached cell of the
// scaled table, so the steps fall as epsilon grows.
//
// The guarantee: the chosen items fit, and their cost is at least (1 - epsilon) times the optimum.
// Each rounding loses less than K, so the optimum's scaled cost is above (optimum - n K) / K; the
// chosen items have the highest scaled cost, at least that, and their true cost is at least K
// times their scaled cost: at least optimum - n K = optimum - epsilon cmax, and cmax is at most the
// optimum, as every item left fits alone. The table has at most n * n / epsilon + 1 costs a row,
// and never more memory than method 6 takes for the same instance.
class ApproximationSchemeSolver final : public BudgetedMethod {
  public:
    ApproximationSchemeSolver(double epsilon, MemoryBudget& memoryBudget);

  private:
    Answer solveFitting(const Instance& instance) override;

    double accuracy;
};

}  // namespace knapsack
