/*
 * Builds a selection with no item chosen, sized to an instance, and holds the throw behind add's
 * duplicate check.
 */
#include "model/Selection.h"

#include "model/ModelErrors.h"

namespace knapsack {

Selection::Selection(const Instance& instance) : itemCount_(instance.itemCount()) {
    chosen.resize(itemCount_);
    // A resize leaves byte flags unset, so each one is zeroed here.
    for (int32_t i = 0; i < itemCount_; ++i) {
        chosen[i] = 0;
    }
}

void Selection::throwAddedTwice() {
    throw ItemAddedTwice();
}

}  // namespace knapsack
