#pragma once

#include <cstdint>

#include "model/CheckedArray.h"
#include "model/Instance.h"

namespace knapsack {

// A subset of one instance's items with running totals of the chosen items' cost and weight. It
// holds its own copy of the instance. The totals are 64-bit: the sum of any number of 32-bit values
// fits, so they never wrap.
class Selection {
  public:
    Selection() = default;
    // Chooses nothing.
    explicit Selection(Instance instance);

    uint8_t contains(int32_t item) const { return chosen[item]; }

    // Throws ItemAddedTwice when the item is already chosen.
    void add(int32_t item) {
        uint8_t& flag = chosen[item];
        if (flag != 0) [[unlikely]] {
            throwAddedTwice();
        }
        flag = 1;
        cost_ += instance_.costOf(item);
        weight_ += instance_.weightOf(item);
    }

    bool isOverweight() const { return weight_ > instance_.capacity(); }

    int64_t cost() const { return cost_; }
    int64_t weight() const { return weight_; }
    const Instance& instance() const { return instance_; }

  private:
    // The failure of add, out of line so that add stays small.
    [[noreturn]] static void throwAddedTwice();

    Instance instance_;
    CheckedArray<uint8_t> chosen;
    int64_t cost_ = 0;
    int64_t weight_ = 0;
};

}  // namespace knapsack
