#pragma once

#include <cstdint>

#include "methods/BudgetedMethod.h"
#include "model/Instance.h"

namespace knapsack {

// Method 6: exact, by the dynamic programme over costs (methods/LeastWeightTable.h): for items 0
// to i and every total cost reached within the capacity, the least weight that reaches it. A step
// is one reached cell (item, cost), each counted once. Among the selections of the highest cost
// the lightest is reported, and on equal weight the one with items of higher index. It pays where
// costs are small and capacities large: the table grows with the sum of the costs, not with the
// capacity. Its memory is charged to the budget before it is taken.
class CostDynamicProgrammingSolver final : public BudgetedMethod {
  public:
    using BudgetedMethod::BudgetedMethod;

    // At most how many bytes a solve of the instance charges.
    static uint64_t memoryBound(const Instance& instance);

  private:
    Answer solveFitting(const Instance& instance) override;
};

}  // namespace knapsack
