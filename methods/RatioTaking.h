#pragma once

#include <cstdint>
#include <vector>

#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack {

// The ratio greedy's work, shared by methods 2 and 5: what the greedy took, a flag per item and
// the totals.
struct Taken {
    std::vector<uint8_t> chosen;
    int64_t cost = 0;
    int64_t weight = 0;
    int64_t steps = 0;
};

// Takes items by the greedy rule of method 2, counting from zero steps.
Taken takeByRatio(const Instance& instance);

// The selection of the items flagged in chosen.
Selection selectionOf(const Instance& instance, const std::vector<uint8_t>& chosen);

}  // namespace knapsack
