#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "generator/RandomSource.h"

namespace generator {

// What shapes the items of every instance: the largest weight W, the largest cost C, the weight
// bias (its exponent k and direction d), the number of the instance class (a row of the class
// table) and the data range -R.
struct ItemShape {
    std::int32_t largestWeight = 0;
    std::int32_t largestCost = 0;
    double biasExponent = 0.0;
    std::int32_t biasDirection = 0;
    std::int32_t instanceClass = 0;
    std::optional<std::int32_t> dataRange = std::nullopt;  // -R
};

// The data range R of the classes: -R, or min(W, 32768) without it.
inline std::int32_t dataRangeOf(const ItemShape& shape) {
    return shape.dataRange.value_or(std::min(shape.largestWeight, kLargestReachable));
}

}  // namespace generator
