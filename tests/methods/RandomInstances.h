#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/Instance.h"

namespace knapsack::testing_methods {

// How the random instances of a cross-check are drawn.
struct RandomShape {
    int32_t smallestValue;  // of weights and costs alike
    int32_t largestValue;
    int32_t largestCount;  // of items; the smallest is 0
    // The capacity is drawn from 0 (nothing fits) to the total weight plus this (more than all
    // the items weigh).
    int32_t capacitySlack;
};

inline std::string randomLine(std::mt19937& random, int32_t id, const RandomShape& shape) {
    std::uniform_int_distribution<int32_t> itemCount(0, shape.largestCount);
    std::uniform_int_distribution<int32_t> value(shape.smallestValue, shape.largestValue);
    const int32_t count = itemCount(random);
    std::ostringstream items;
    int32_t weightSum = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t weight = value(random);
        weightSum += weight;
        items << ' ' << weight << ' ' << value(random);
    }
    std::uniform_int_distribution<int32_t> capacity(0, weightSum + shape.capacitySlack);
    std::ostringstream line;
    line << id << ' ' << count << ' ' << capacity(random) << items.str();
    return line.str();
}

// The highest cost of a selection that fits, by the textbook table of best costs per capacity
// (items taken in turn, capacities from the top down).
inline int64_t tableOptimum(const Instance& instance) {
    std::vector<int64_t> bestCost(static_cast<size_t>(instance.capacity()) + 1, 0);
    for (int32_t item = 0; item < instance.itemCount(); ++item) {
        for (int32_t c = instance.capacity(); c >= instance.weightOf(item); --c) {
            bestCost[static_cast<size_t>(c)] = std::max(
                bestCost[static_cast<size_t>(c)],
                bestCost[static_cast<size_t>(c - instance.weightOf(item))] + instance.costOf(item));
        }
    }
    return bestCost.back();
}

}  // namespace knapsack::testing_methods
