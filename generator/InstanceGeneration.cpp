#include "generator/InstanceGeneration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace generator {

namespace {

// The band of weights of the similar-weights class and the range of its costs.
constexpr std::int32_t kSimilarWeightLow = 100000;
constexpr std::int32_t kSimilarWeightHigh = 100100;
constexpr std::int32_t kSimilarCostHigh = 1000;
// The most items of an instance whose weights need not be distinct.
constexpr std::int32_t kLargestItemCount = kLargestDataRange;
constexpr std::int32_t kLargestSpannerMultiplier = 10;

struct Item {
    std::int32_t weight;
    std::int32_t cost;
};

// Where the first draw of a candidate comes from, and the top its bias test measures it against.
struct FirstDraw {
    std::int32_t low;
    std::int32_t high;
    std::int32_t biasTop;
};

FirstDraw firstDrawOf(const ItemShape& shape) {
    if (shape.instanceClass == InstanceClass::kSimilarWeights) {
        return {kSimilarWeightLow, kSimilarWeightHigh, kSimilarWeightHigh};
    }
    const std::int32_t range = dataRangeOf(shape);
    // Without -R the bias keeps measuring against W, as it always has.
    return {1, range, shape.dataRange ? range : shape.largestWeight};
}

// The bias test on the first draw's place in its range: 1 at its bottom.
bool passesBias(RandomSequence& random, std::int32_t drawn, const FirstDraw& first,
                const ItemShape& shape) {
    return acceptWeight(random, drawn - first.low + 1, first.biasTop - first.low + 1,
                        shape.biasExponent, shape.biasDirection);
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

// The item of a candidate whose first draw is `drawn`, with exactly one more draw in every class,
// so that the classes share their first draws for the same seed. R is the data range; the
// divisions truncate.
Item drawItem(RandomSequence& random, std::int32_t drawn, const ItemShape& shape) {
    const std::int32_t range = dataRangeOf(shape);
    const std::int32_t strongOffset = range / 10;
    const std::int32_t weight = drawn;
    switch (shape.instanceClass) {
        case InstanceClass::kUncorrelated:
            return {weight, shape.dataRange ? random.uniformDraw(1, range)
                                            : random.uniformDraw(1, shape.largestCost)};
        case InstanceClass::kWeaklyCorrelated:
            return {weight, std::max(1, weight + random.uniformDraw(-strongOffset, strongOffset))};
        case InstanceClass::kStronglyCorrelated:
            random.randomDraw();
            return {weight, weight + strongOffset};
        case InstanceClass::kAlmostStronglyCorrelated:
            return {weight, weight + strongOffset + random.uniformDraw(-range / 500, range / 500)};
        case InstanceClass::kSubsetSum:
            random.randomDraw();
            return {weight, weight};
        case InstanceClass::kInverseStronglyCorrelated:
            random.randomDraw();
            return {drawn + strongOffset, drawn};
        case InstanceClass::kSimilarWeights:
            return {weight, random.uniformDraw(1, kSimilarCostHigh)};
        case InstanceClass::kMultipleStronglyCorrelated:
            random.randomDraw();
            return {weight, weight + (weight % 6 == 0 ? 3 * range / 10 : 2 * range / 10)};
        case InstanceClass::kProfitCeiling:
            random.randomDraw();
            return {weight, 3 * ((weight + 2) / 3)};
        case InstanceClass::kCircle:
            random.randomDraw();
            return {weight, circleCost(weight, range)};
        case InstanceClass::kSpanner:
            break;
    }
    throw std::logic_error("the spanner class takes its items from its spanner items");
}

// Every class but the spanner: candidates drawn one by one until the instance is full.
std::int64_t drawCandidates(RandomSequence& random, std::span<std::int32_t> weights,
                            std::span<std::int32_t> costs, const ItemShape& shape) {
    const FirstDraw first = firstDrawOf(shape);
    const bool distinct = keepsWeightsDistinct(shape.instanceClass);
    // The first draws the items of the instance have taken; distinct first draws make distinct
    // weights. The table needs no more room than R + 1 entries whatever W is.
    std::vector<bool> taken(distinct ? static_cast<std::size_t>(first.high) + 1 : 0, false);
    std::int64_t total = 0;
    std::size_t accepted = 0;
    while (accepted < weights.size()) {
        const std::int32_t drawn = random.uniformDraw(first.low, first.high);
        if (distinct && taken[static_cast<std::size_t>(drawn)]) {
            continue;
        }
        if (!passesBias(random, drawn, first, shape)) {
            continue;
        }
        const Item item = drawItem(random, drawn, shape);
        if (distinct) {
            taken[static_cast<std::size_t>(drawn)] = true;
        }
        weights[accepted] = item.weight;
        costs[accepted] = item.cost;
        total += item.weight;
        ++accepted;
    }
    return total;
}

// ⌈2v/10⌉: a spanner item's weight or cost scaled down.
std::int32_t scaledDown(std::int32_t value) {
    return (2 * value + 9) / 10;
}

// The spanner class: two strongly correlated spanner items scaled down, and every item one of
// them taken 1 to 10 times.
std::int64_t drawSpannerItems(RandomSequence& random, std::span<std::int32_t> weights,
                              std::span<std::int32_t> costs, const ItemShape& shape) {
    const FirstDraw first = firstDrawOf(shape);
    const std::int32_t strongOffset = first.high / 10;
    std::array<Item, 2> spanners{};
    for (Item& spanner : spanners) {
        std::int32_t weight = 0;
        do {
            weight = random.uniformDraw(first.low, first.high);
        } while (!passesBias(random, weight, first, shape));
        spanner = {scaledDown(weight), scaledDown(weight + strongOffset)};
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

}  // namespace

std::int32_t dataRangeOf(const ItemShape& shape) {
    return shape.dataRange.value_or(std::min(shape.largestWeight, kLargestReachable));
}

bool keepsWeightsDistinct(InstanceClass instanceClass) {
    return instanceClass != InstanceClass::kSimilarWeights &&
           instanceClass != InstanceClass::kSpanner;
}

std::optional<std::string> unusableValues(std::int32_t itemCount, const ItemShape& shape) {
    if (itemCount <= 0) {
        return std::nullopt;
    }
    if (shape.largestWeight < 1) {
        return "-W option value should be at least 1";
    }
    if (shape.instanceClass == InstanceClass::kUncorrelated && shape.largestCost == 0) {
        return "-C option value should not be 0";
    }
    const std::int32_t largestItemCount =
        keepsWeightsDistinct(shape.instanceClass) ? dataRangeOf(shape) : kLargestItemCount;
    if (itemCount > largestItemCount) {
        return "-n option value should be at most " + std::to_string(largestItemCount);
    }
    return std::nullopt;
}

std::int64_t generateInstance(RandomSequence& random, std::span<std::int32_t> weights,
                              std::span<std::int32_t> costs, const ItemShape& shape) {
    if (weights.size() != costs.size()) {
        throw std::invalid_argument("weights and costs differ in length");
    }
    if (weights.size() > static_cast<std::size_t>(kLargestItemCount)) {
        throw std::invalid_argument("more items than an instance can hold");
    }
    if (const auto fault = unusableValues(static_cast<std::int32_t>(weights.size()), shape)) {
        throw std::invalid_argument(*fault);
    }
    if (weights.empty()) {
        return 0;
    }
    if (shape.instanceClass == InstanceClass::kSpanner) {
        return drawSpannerItems(random, weights, costs, shape);
    }
    return drawCandidates(random, weights, costs, shape);
}

}  // namespace generator
