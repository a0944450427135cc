#include "model/Selection.h"

#include <utility>

#include "model/ModelErrors.h"

namespace knapsack {

Selection::Selection(Instance instance) : instance_(std::move(instance)) {
    chosen.resize(instance_.itemCount());
    for (int32_t i = 0; i < instance_.itemCount(); ++i) {
        chosen[i] = 0;
    }
}

void Selection::throwAddedTwice() {
    throw ItemAddedTwice();
}

}  // namespace knapsack
