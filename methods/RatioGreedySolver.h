#pragma once

#include <cstdint>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// Method 2: takes again and again the unchosen item of the highest cost-to-weight ratio, and
// stops for good at the first item that does not fit. Ratios are single-precision; among equal
// ratios the lowest index wins. Each pick counts one step, and one for each item it examines.
class RatioGreedySolver : public Method {
  public:
    Answer solve(const Instance& instance) override;

  protected:
    // What the greedy took: a flag per item and the totals.
    struct Taken {
        std::vector<uint8_t> chosen;
        int64_t cost = 0;
        int64_t weight = 0;
        int64_t steps = 0;
    };

    // Fills a selection by the greedy rule, counting from zero steps.
    static Taken takeByRatio(const Instance& instance);
    // The selection of the items flagged in chosen.
    static Selection selectionOf(const Instance& instance, const std::vector<uint8_t>& chosen);
};

}  // namespace knapsack
