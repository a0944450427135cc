#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "generator/Options.h"
#include "generator/RandomSource.h"

namespace generator {

// What shapes the items of every instance: the largest weight W, the largest cost C, the weight
// bias (its exponent k and direction d) and the cost class.
struct ItemShape {
    std::int32_t largestWeight = 0;
    std::int32_t largestCost = 0;
    double biasExponent = 0.0;
    std::int32_t biasDirection = 0;
    CostClass costClass = CostClass::kUncorrelated;
};

// Why instances of this many items cannot be generated with this shape, or nothing when they can.
// With at least one item, weights need W >= 1, uncorrelated costs need C != 0 (the other classes
// take their costs from the weights and ignore C), and the items need as many distinct reachable
// weights as there are items: at most min(W, 32768). The text is the message line without its
// newline.
std::optional<std::string> unusableValues(std::int32_t itemCount, const ItemShape& shape);

// The cost of an accepted item of weight w, with R = min(W, 32768). Uses exactly one draw in every
// class, so that the same seed gives the same weights whatever the class:
//   uncorrelated: uniformInt(1, C);
//   weakly correlated: w + uniformInt(-R/10, R/10), raised to 1 when below;
//   strongly correlated: w + R/10 (the draw is discarded);
//   almost strongly correlated: w + R/10 + uniformInt(-R/500, R/500);
//   subset sum: w (the draw is discarded).
// The divisions truncate. No cost exceeds 32768 + 3276 + 65, so none leaves the 32-bit range.
std::int32_t drawCost(RandomSource& random, std::int32_t weight, const ItemShape& shape);

// Fills weights and costs (the same length: the item count) with one random instance and returns
// its total weight. Weights within the instance are distinct. Items are kept in the order they
// were accepted. For every candidate the draws are: the weight; the acceptance test only when the
// weight is not yet taken; the cost draw (drawCost) only when the candidate was accepted.
// Throws std::invalid_argument when the arrays differ in length or unusableValues finds a fault,
// instead of looping forever.
std::int32_t generateInstance(RandomSource& random, std::span<std::int32_t> weights,
                              std::span<std::int32_t> costs, const ItemShape& shape);

}  // namespace generator
