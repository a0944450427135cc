/*
 * Checks an item count against a shape and fills an instance's weight and cost arrays.
 * generateInstance checks the lengths and values through unusableValues, then gives the whole fill
 * to the class row's wholeInstance when it has one. Otherwise drawCandidates repeats the first
 * draw, the duplicate check, the bias test and the item draw from the row's ClassDraw until every
 * slot is filled. unusableValues keeps that loop from running without end.
 */
#include "generator/InstanceGeneration.h"

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "generator/InstanceClassTable.h"
#include "generator/Options.h"

namespace generator {

namespace {

// The most items of an instance whose weights need not be distinct.
constexpr std::int32_t kLargestItemCount = kLargestDataRange;

// Both entry points find the row here, so an unknown class number becomes std::invalid_argument
// instead of a null row.
const InstanceClassRow& classRowOf(const ItemShape& shape) {
    const InstanceClassRow* row = InstanceClassTable::find(shape.instanceClass);
    if (row == nullptr) {
        throw std::invalid_argument("no instance class " + std::to_string(shape.instanceClass));
    }
    return *row;
}

// The classes of candidates: drawn one by one until the instance is full.
std::int64_t drawCandidates(RandomSequence& random, std::span<std::int32_t> weights,
                            std::span<std::int32_t> costs, const ItemShape& shape,
                            const InstanceClassRow& row) {
    const FirstDraws first = row.draw.firstDraws(shape);
    const bool distinct = row.distinctWeights;
    // The first draws the items of the instance have taken; distinct first draws make distinct
    // weights. The table needs no more room than R + 1 entries whatever W is.
    std::vector<bool> taken(distinct ? static_cast<std::size_t>(first.high) + 1 : 0, false);
    std::int64_t total = 0;
    std::size_t accepted = 0;
    while (accepted < weights.size()) {
        const std::int32_t drawn = random.uniformDraw(first.low, first.high);
        // A repeated first draw is dropped before the bias test, so it takes no bias draw and no
        // item draw.
        if (distinct && taken[static_cast<std::size_t>(drawn)]) {
            continue;
        }
        if (!passesBias(random, drawn, first, shape)) {
            continue;
        }
        const Item item = row.draw.item(random, drawn, shape);
        // Marked only once the candidate is accepted, so a value the bias test rejected can still
        // be drawn and kept later.
        if (distinct) {
            taken[static_cast<std::size_t>(drawn)] = true;
        }
        weights[accepted] = item.weight;
        costs[accepted] = item.cost;
        // Summed in 64 bits, because many weights near the 32-bit limit would pass it.
        total += item.weight;
        ++accepted;
    }
    return total;
}

}  // namespace

std::optional<std::string> unusableValues(std::int32_t itemCount, const ItemShape& shape) {
    // A count of zero or less needs no values, so nothing is checked, and even a class number that
    // no row has passes.
    if (itemCount <= 0) {
        return std::nullopt;
    }
    if (shape.largestWeight < 1) {
        return "-W option value should be at least 1";
    }
    const InstanceClassRow& row = classRowOf(shape);
    if (row.draw.costsUpToC && shape.largestCost == 0) {
        return "-C option value should not be 0";
    }
    // Distinct classes need one first draw of their own per item. For example, W = 100 without -R
    // gives R = 100, so -n 101 is refused.
    const std::int32_t largestItemCount =
        row.distinctWeights ? dataRangeOf(shape) : kLargestItemCount;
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
    // Checked before the size is narrowed to 32 bits in the next call, so a larger size cannot
    // wrap into a small count.
    if (weights.size() > static_cast<std::size_t>(kLargestItemCount)) {
        throw std::invalid_argument("more items than an instance can hold");
    }
    if (const auto fault = unusableValues(static_cast<std::int32_t>(weights.size()), shape)) {
        throw std::invalid_argument(*fault);
    }
    // An empty instance returns before any draw; since unusableValues returned early, this happens
    // even for a class number that no row has.
    if (weights.empty()) {
        return 0;
    }
    const InstanceClassRow& row = classRowOf(shape);
    if (row.draw.wholeInstance != nullptr) {
        return row.draw.wholeInstance(random, weights, costs, shape);
    }
    return drawCandidates(random, weights, costs, shape, row);
}

}  // namespace generator
