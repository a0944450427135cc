#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack {

// The depth-first walk of methods 1 and 3 over taking or leaving each item in index order. A
// node of level d decides item d: it counts one step, takes the item (offering the selection to
// best), walks on, then leaves the item and walks on. A call that finds the level past the last
// item, or the selection overweight, or (with Bounded) the bound below the best cost, ends at once
// without a step. best changes only on a strictly higher cost that fits, so among equally good
// selections the first one met wins.
//
// The selection's weight and cost travel down the calls, and the chosen items are flags in a plain
// array, copied out when best improves (rarely). Calls nest one level per item: itemCount + 1 deep.
template <bool Bounded>
class DepthFirstSearch {
  public:
    explicit DepthFirstSearch(const Instance& instance)
        : capacity(instance.capacity()),
          itemCount(instance.itemCount()),
          items(static_cast<size_t>(itemCount > 0 ? itemCount : 0)),
          path(items.size()),
          bestPath(items.size()) {
        for (int32_t i = 0; i < itemCount; ++i) {
            items[static_cast<size_t>(i)] = {instance.weightOf(i), instance.costOf(i)};
        }
    }

    // bound: the sum of all costs, used when Bounded.
    Answer run(const Instance& instance, int64_t bound) {
        search(0, 0, 0, bound);
        Selection best(instance);
        for (int32_t i = 0; i < itemCount; ++i) {
            if (bestPath[static_cast<size_t>(i)] != 0) {
                best.add(i);
            }
        }
        return Answer{std::move(best), steps};
    }

  private:
    // Only the tests that end a branch, so that they are inlined where a node calls the next
    // level and most calls, which end at once, cost no call.
    void search(int32_t level, int64_t weight, int64_t cost, int64_t bound) {
        if (level >= itemCount || weight > capacity) {
            return;
        }
        // A bound equal to the best cost is still walked: only a strictly higher cost wins.
        if constexpr (Bounded) {
            if (bound < bestCost) {
                return;
            }
        }
        expand(level, weight, cost, bound);
    }

    // bound is the cost so far plus the costs of items level onwards: taking the item keeps it,
    // leaving the item lowers it by the item's cost.
    [[gnu::noinline]] void expand(int32_t level, int64_t weight, int64_t cost, int64_t bound) {
        ++steps;
        const Item item = items[static_cast<size_t>(level)];
        const int64_t weightWith = weight + item.weight;
        const int64_t costWith = cost + item.cost;
        path[static_cast<size_t>(level)] = 1;
        if (costWith > bestCost && weightWith <= capacity) [[unlikely]] {
            replaceBest(costWith);
        }
        search(level + 1, weightWith, costWith, bound);
        path[static_cast<size_t>(level)] = 0;
        // The selection without the item is the one this node began with, offered already.
        search(level + 1, weight, cost, Bounded ? bound - item.cost : bound);
    }

    // Out of line and cold, so that the copy does not crowd the walk's code.
    [[gnu::cold, gnu::noinline]] void replaceBest(int64_t cost) {
        bestCost = cost;
        bestPath = path;
    }

    const int64_t capacity;
    const int32_t itemCount;
    std::vector<Item> items;
    std::vector<uint8_t> path;  // 1 for the items taken on the way to the current node
    std::vector<uint8_t> bestPath;
    int64_t bestCost = 0;
    int64_t steps = 0;
};

}  // namespace knapsack
