#pragma once

#include <cstdint>

#include "methods/BudgetedMethod.h"
#include "model/Instance.h"

namespace knapsack {

// Method 8: exact, by meeting in the middle. The items split into a first half (items 0 to
// n / 2 - 1) and a second half (the rest). Every subset of each half is enumerated as a pair
// (weight, cost), item by item, each list kept sorted by weight (the subsets with an item are
// merged into those without it); the second half's list is then reduced to the lightest subset
// of each higher cost (its best cost at or below each weight), and the first half's subsets are
// matched, lightest first, with the best partner that fits, the partner's position walking down
// as the first half's weight grows.
//
// A step is one subset enumerated (2^(n/2) + 2^(n - n/2) of them, the empty subsets included) or
// one comparison of the match (of a partner's weight with the room a first-half subset leaves).
// Among equally good selections the first met wins: the lightest first-half subset, then its
// lightest partner of that cost. The chosen subsets are found again by splitting each half into
// quarters and matching their subsets (2^(n/4) each). Memory: two lists of 2^(n - n/2) entries of
// 16 bytes and one of 2^(n/2), all made (and charged to the budget) before the work, so that
// beyond the machine the solve is refused at once.
class MeetInTheMiddleSolver final : public BudgetedMethod {
  public:
    using BudgetedMethod::BudgetedMethod;

    // At most how many bytes a solve of the instance charges: what its lists take.
    static uint64_t memoryBound(const Instance& instance);

  private:
    Answer solveFitting(const Instance& instance) override;
};

}  // namespace knapsack
