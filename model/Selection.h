#pragma once

#include <cstdint>

#include "model/CheckedArray.h"
#include "model/Instance.h"

namespace knapsack {

// A subset of one instance's items, a flag per item, with the total cost and weight of the chosen
// items: what a method answers and the reports print. It keeps no copy of the instance; add is
// given the instance the selection was made for. The totals are 64-bit: the sum of any number of
// 32-bit values fits, so they never wrap.
class Selection {
  public:
    Selection() = default;
    // Chooses none of the instance's items.
    explicit Selection(const Instance& instance);

    uint8_t contains(int32_t item) const { return chosen[item]; }
    int32_t itemCount() const { return itemCount_; }

    // Chooses the item of the instance, adding its cost and weight. Throws ItemAddedTwice when the
    // item is already chosen.
    void add(const Instance& instance, int32_t item) {
        uint8_t& flag = chosen[item];
        if (flag != 0) [[unlikely]] {
            throwAddedTwice();
        }
        flag = 1;
        cost_ += instance.costOf(item);
        weight_ += instance.weightOf(item);
    }

    int64_t cost() const { return cost_; }
    int64_t weight() const { return weight_; }

  private:
    // The failure of add, out of line so that add stays small.
    [[noreturn]] static void throwAddedTwice();

    CheckedArray<uint8_t> chosen;
    int32_t itemCount_ = 0;
    int64_t cost_ = 0;
    int64_t weight_ = 0;
};

}  // namespace knapsack
