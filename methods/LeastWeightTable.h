#pragma once

#include <cstdint>
#include <vector>

#include "methods/MemoryBudget.h"

namespace knapsack {

// An item as the table over costs sees it: the cost may be a scaled one, wider than an item's.
struct CostedItem {
    int32_t weight;
    int64_t cost;
};

// What the table found: the items of the best selection, in ascending order, and its steps.
struct CostTableResult {
    std::vector<int32_t> chosen;
    int64_t steps = 0;
};

// The dynamic programme over costs: for items 0 to i and every total cost that a selection of
// them reaches within the capacity, the least weight that reaches it. A cell (i, cost) is reached
// when some selection of items 0 to i has that cost and fits; each reached cell is one step (the
// empty selection before item 0 is not a cell). The answer is the largest cost of the last row,
// its items traced back from the last item down. Costs, weights and the capacity must not be
// negative, and the capacity must be below 2^62.
//
// Which optimum: among the selections of the highest cost, one of the least weight; and where
// taking an item and leaving it reach a cost with the same least weight, taking it wins, so that
// items of higher index are preferred (as the dynamic programming over the capacity does).
//
// A row is kept as the sorted list of its reached costs (8 bytes a cell) while they are few (less
// than one cost in four of its range), and as one bit per cost from 0 to the row's total cost
// after; rows only grow, so the rows from some item on are dense, and the least weights of all
// costs (8 bytes each) are then kept too. Memory thus follows the reached cells while they are
// sparse, and is a bit per cost of the range once they are dense.
//
// All memory is charged to the budget before it is taken (ChargedVector, and an advance for the
// dense rows), so that a table that cannot be had is refused (MemoryBudgetExceeded) before the
// long work; a solve gives back all it charged.
CostTableResult solveByLeastWeight(const std::vector<CostedItem>& items, int64_t capacity,
                                   MemoryBudget& budget);

// At most how many bytes solveByLeastWeight charges for itemCount items of costs that sum to
// costSum: every row at most as many cells as costs from 0 to the total cost, kept as a list or as
// bits, and the weights of two rows.
uint64_t leastWeightTableBound(int32_t itemCount, int64_t costSum);

}  // namespace knapsack
