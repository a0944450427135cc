#include "methods/RatioTaking.h"

#include <algorithm>

namespace knapsack {

namespace {

// The ratio of an item: the cost rounded to single precision, over the weight in double
// precision, the quotient rounded to single precision; a zero weight gives an infinity or a NaN.
float ratioOf(const Instance& instance, int32_t item) {
    const double quotient =
        static_cast<double>(static_cast<float>(instance.costOf(item))) / instance.weightOf(item);
    return static_cast<float>(quotient);
}

// The index of the first highest ratio above 0.0, or 0 when none is above it. A NaN compares
// false and so never wins.
int32_t highestRatio(const std::vector<float>& ratios) {
    const float* first = ratios.data();
    const float* end = first + ratios.size();
    const float* picked = first;
    float bestRatio = 0.0F;
    // A search for the next ratio above the best so far: new highest ratios are rare after the
    // first few items, and the search's loop does nothing else per item.
    for (const float* ratio = first;; ++ratio) {
        ratio = std::find_if(ratio, end, [bestRatio](float r) { return r > bestRatio; });
        if (ratio == end) {
            return static_cast<int32_t>(picked - first);
        }
        bestRatio = *ratio;
        picked = ratio;
    }
}

}  // namespace

Taken takeByRatio(const Instance& instance) {
    const int32_t itemCount = instance.itemCount();
    Taken taken;
    if (itemCount <= 0) {
        return taken;
    }
    const auto count = static_cast<size_t>(itemCount);
    taken.chosen.assign(count, 0);
    // Each ratio is computed once; a chosen item's ratio becomes 0.0, which never wins, so a pick
    // scans the ratios alone.
    std::vector<float> ratios(count);
    for (int32_t i = 0; i < itemCount; ++i) {
        ratios[static_cast<size_t>(i)] = ratioOf(instance, i);
    }
    for (int32_t chosenCount = 0; chosenCount < itemCount; ++chosenCount) {
        // One step for the pick and one for every item it examines, chosen or not.
        taken.steps += 1 + int64_t{itemCount};
        const int32_t item = highestRatio(ratios);
        // The pick falls back on item 0 when nothing unchosen is worth taking; when item 0 is
        // already in, the greedy has nothing more to add and ends as if the pick did not fit.
        if (taken.chosen[static_cast<size_t>(item)] != 0) {
            break;
        }
        const int64_t weight = taken.weight + instance.weightOf(item);
        if (weight > instance.capacity()) {
            break;
        }
        taken.chosen[static_cast<size_t>(item)] = 1;
        taken.weight = weight;
        taken.cost += instance.costOf(item);
        ratios[static_cast<size_t>(item)] = 0.0F;
    }
    return taken;
}

Selection selectionOf(const Instance& instance, const std::vector<uint8_t>& chosen) {
    Selection selection(instance);
    for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] != 0) {
            selection.add(instance, static_cast<int32_t>(i));
        }
    }
    return selection;
}

}  // namespace knapsack
