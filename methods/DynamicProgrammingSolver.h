#pragma once

#include <cstdint>

#include "methods/BudgetedMethod.h"
#include "model/Instance.h"

namespace knapsack {

// Method 4: exact, by the recursion over (item, remaining capacity) that asks for the best cost
// of items 0 to i within capacity c, each cell (i, c) that the recursion reaches from (last item,
// capacity) computed once and counted as one step. Weights are never negative (an instance refuses
// them), so every capacity asked for lies between 0 and the instance's. On equal cost taking the
// item wins, so among equally good selections the one with items of higher index is reported.
//
// Nothing recurses. A first pass finds, row by row from the last item down, the capacities the
// recursion reaches (row i - 1 reaches those of row i and those less the weight of item i), which
// also counts the steps. A second pass computes the costs row by row from item 0 up, keeping only
// two rows of costs and, per cell, whether taking the item wins; the chosen items are then traced
// back from (last item, capacity). A row is kept as its sorted reached capacities while they are
// few, and as the whole range from its lowest reached capacity up to the capacity once a list
// would take more memory than one bit per capacity; rows only grow going down, so the rows below
// some item are kept whole and those above it as lists. Memory thus follows the reached cells
// when they are few (few items, or a huge capacity), and is about a bit per cell of the range
// otherwise.
//
// All memory is charged to the budget before it is taken (the whole table ahead, as its first
// rows show it): when it would run out, the solve ends with MemoryBudgetExceeded instead of
// exhausting the machine, and gives back all it charged.
class DynamicProgrammingSolver final : public BudgetedMethod {
  public:
    using BudgetedMethod::BudgetedMethod;

    // At most how many bytes a solve of the instance charges.
    static uint64_t memoryBound(const Instance& instance);

  private:
    Answer solveFitting(const Instance& instance) override;
};

}  // namespace knapsack
