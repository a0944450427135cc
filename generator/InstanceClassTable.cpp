#include "generator/InstanceClassTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace generator {

namespace {

// The band of weights of the similar-weights class and the range of its costs.
constexpr std::int32_t kSimilarWeightLow = 100000;
constexpr std::int32_t kSimilarWeightHigh = 100100;
constexpr std::int32_t kSimilarCostHigh = 1000;
constexpr std::int32_t kLargestSpannerMultiplier = 10;

// The offset of the strongly correlated classes; the divisions of the classes truncate.
std::int32_t tenthOf(std::int32_t range) {
    return range / 10;
}

std::int64_t integerSquareRoot(std::int64_t value) {
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
    while (root * root > value) {
        --root;
    }
    while ((root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}

// ⌊(2/3)·√(4R² − (w − 2R)²)⌋, exactly: it is ⌊√x⌋ for x = 4(4R² − (w − 2R)²)/9, and ⌊√x⌋ is the
// integer square root of ⌊x⌋.
std::int32_t circleCost(std::int32_t weight, std::int32_t range) {
    const std::int64_t radius = 2 * std::int64_t{range};
    const std::int64_t offset = weight - radius;
    return static_cast<std::int32_t>(
        integerSquareRoot(4 * (radius * radius - offset * offset) / 9));
}

// The items of the classes whose one more draw is part of the item.

// The cost from 1..R with -R, from 1..C without it (whose 15-bit draws reach 1..min(|C|, 32768)).
Item uncorrelatedItem(RandomSequence& random, std::int32_t drawn, const ItemShape& shape) {
    return {drawn, random.uniformDraw(1, shape.dataRange.value_or(shape.largestCost))};
}

Item weaklyCorrelatedItem(RandomSequence& random, std::int32_t drawn, const ItemShape& shape) {
    const std::int32_t offset = tenthOf(dataRangeOf(shape));
    return {drawn, std::max(1, drawn + random.uniformDraw(-offset, offset))};
}

Item almostStronglyCorrelatedItem(RandomSequence& random, std::int32_t drawn,
                                  const ItemShape& shape) {
    const std::int32_t range = dataRangeOf(shape);
    return {drawn, drawn + tenthOf(range) + random.uniformDraw(-range / 500, range / 500)};
}

Item similarWeightsItem(RandomSequence& random, std::int32_t drawn, const ItemShape&) {
    return {drawn, random.uniformDraw(1, kSimilarCostHigh)};
}

// The items of the classes that follow from the first draw w and the data range R alone.

Item stronglyCorrelated(std::int32_t drawn, std::int32_t range) {
    return {drawn, drawn + tenthOf(range)};
}

Item subsetSum(std::int32_t drawn, std::int32_t) {
    return {drawn, drawn};
}

// The first draw is the cost.
Item inverseStronglyCorrelated(std::int32_t drawn, std::int32_t range) {
    return {drawn + tenthOf(range), drawn};
}

Item multipleStronglyCorrelated(std::int32_t drawn, std::int32_t range) {
    return {drawn, drawn + (drawn % 6 == 0 ? 3 * range / 10 : 2 * range / 10)};
}

Item profitCeiling(std::int32_t drawn, std::int32_t) {
    return {drawn, 3 * ((drawn + 2) / 3)};
}

Item circle(std::int32_t drawn, std::int32_t range) {
    return {drawn, circleCost(drawn, range)};
}

// Such a class still takes its one more draw, and discards it, so that every class keeps the same
// first draws for the same seed.
template <Item (*itemOf)(std::int32_t drawn, std::int32_t range)>
Item afterADiscardedDraw(RandomSequence& random, std::int32_t drawn, const ItemShape& shape) {
    random.randomDraw();
    return itemOf(drawn, dataRangeOf(shape));
}

std::int32_t similarWeightsTop(std::int32_t) {
    return kSimilarWeightHigh;
}

FirstDraws similarWeightsFirstDraws(const ItemShape& shape) {
    const std::int32_t top = similarWeightsTop(dataRangeOf(shape));
    return {kSimilarWeightLow, top, top};
}

// ⌈2v/10⌉: a spanner item's weight or cost scaled down.
std::int32_t scaledDown(std::int32_t value) {
    return (2 * value + 9) / 10;
}

// The spanner class: two strongly correlated spanner items scaled down, and every item one of
// them taken 1 to 10 times.
std::int64_t spannerInstance(RandomSequence& random, std::span<std::int32_t> weights,
                             std::span<std::int32_t> costs, const ItemShape& shape) {
    const FirstDraws first = dataRangeFirstDraws(shape);
    std::array<Item, 2> spanners{};
    for (Item& spanner : spanners) {
        std::int32_t weight = 0;
        do {
            weight = random.uniformDraw(first.low, first.high);
        } while (!passesBias(random, weight, first, shape));
        spanner = {scaledDown(weight), scaledDown(weight + tenthOf(first.high))};
    }
    std::int64_t total = 0;
    for (std::size_t item = 0; item < weights.size(); ++item) {
        const Item& spanner = spanners[static_cast<std::size_t>(random.uniformDraw(0, 1))];
        const std::int32_t multiplier = random.uniformDraw(1, kLargestSpannerMultiplier);
        weights[item] = multiplier * spanner.weight;
        costs[item] = multiplier * spanner.cost;
        total += weights[item];
    }
    return total;
}

// The largest weights, from the same pieces as the draws.

std::int32_t dataRange(std::int32_t range) {
    return range;
}

std::int32_t rangeAndATenth(std::int32_t range) {
    return range + tenthOf(range);
}

std::int32_t largestSpannerMultiple(std::int32_t range) {
    return kLargestSpannerMultiplier * scaledDown(range);
}

constexpr LargestWeight kUpToR{&dataRange, "R"};

// One row per class, in the order of their numbers; a new class is a new row.
// clang-format off
constexpr std::array kClasses{
    InstanceClassRow{0, "uncorrelated",
                     "uncorrelated: cost drawn from 1..min(|C|, 32768) (1..R with -R)",
                     true, kUpToR, {.item = &uncorrelatedItem, .costsUpToC = true}},
    InstanceClassRow{1, "weakly",
                     "weakly correlated: weight + a draw from -R/10..R/10, at least 1",
                     true, kUpToR, {.item = &weaklyCorrelatedItem}},
    InstanceClassRow{2, "strongly", "strongly correlated: weight + R/10",
                     true, kUpToR, {.item = &afterADiscardedDraw<&stronglyCorrelated>}},
    InstanceClassRow{3, "almost-strongly",
                     "almost strongly correlated: weight + R/10 + a draw from -R/500..R/500",
                     true, kUpToR, {.item = &almostStronglyCorrelatedItem}},
    InstanceClassRow{4, "subset-sum", "subset sum: the weight itself",
                     true, kUpToR, {.item = &afterADiscardedDraw<&subsetSum>}},
    InstanceClassRow{5, "inverse-strongly",
                     "inverse strongly correlated: cost from 1..R, weight = cost + R/10",
                     true, {&rangeAndATenth, "R+R/10"},
                     {.item = &afterADiscardedDraw<&inverseStronglyCorrelated>}},
    InstanceClassRow{6, "similar-weights",
                     "similar weights: weight from 100000..100100, cost from 1..1000",
                     false, {&similarWeightsTop, "100100"},
                     {.item = &similarWeightsItem, .firstDraws = &similarWeightsFirstDraws}},
    InstanceClassRow{7, "spanner",
                     "spanner: each item a multiple 1..10 of one of two strongly\n"
                     "correlated items scaled down to 2/10",
                     false, {&largestSpannerMultiple, "10*((2*R+9)/10)"},
                     {.wholeInstance = &spannerInstance}},
    InstanceClassRow{8, "multiple-strongly",
                     "multiple strongly correlated: weight + 3R/10 when 6 divides it,\n"
                     "else weight + 2R/10",
                     true, kUpToR, {.item = &afterADiscardedDraw<&multipleStronglyCorrelated>}},
    InstanceClassRow{9, "profit-ceiling", "profit ceiling: the weight rounded up to a multiple of 3",
                     true, kUpToR, {.item = &afterADiscardedDraw<&profitCeiling>}},
    InstanceClassRow{10, "circle", "circle: (2/3) sqrt(4R^2 - (weight - 2R)^2)",
                     true, kUpToR, {.item = &afterADiscardedDraw<&circle>}},
};
// clang-format on

}  // namespace

std::span<const InstanceClassRow> InstanceClassTable::rows() {
    return kClasses;
}

const InstanceClassRow* InstanceClassTable::find(std::int32_t classNumber) {
    for (const InstanceClassRow& row : kClasses) {
        if (row.number == classNumber) {
            return &row;
        }
    }
    return nullptr;
}

std::int32_t InstanceClassTable::lastNumber() {
    return kClasses.back().number;
}

}  // namespace generator
