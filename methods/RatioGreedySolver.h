#pragma once

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// Method 2: takes again and again the unchosen item of the highest cost-to-weight ratio, and
// stops for good at the first item that does not fit. Ratios are single-precision; among equal
// ratios the lowest index wins. Each pick counts one step, and one for each item it examines.
class RatioGreedySolver : public Method {
  public:
    Answer solve(const Instance& instance) override;
};

}  // namespace knapsack
