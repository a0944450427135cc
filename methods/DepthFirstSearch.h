#pragma once

#include <algorithm>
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
// array. An improvement copies into the best only the levels that may have changed since the last
// copy, so that the copies cost no more than the steps between them. Calls nest one level per
// item: itemCount + 1 deep.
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
        // The items below the best's deepest level are left.
        for (int32_t i = 0; i <= bestDepth; ++i) {
            if (bestPath[static_cast<size_t>(i)] != 0) {
                best.add(instance, i);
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

    // The path down to the current node, the items below it left, becomes the best. Since the
    // last copy the path changed only from the level where the walk turned back up: every level
    // below that one was reached by a node expanded since, one step each. So the node is at most
    // that many levels below the last copy's, the path is clear below the node, and only the
    // levels up to that many above the node can differ from the last copy. Out of line and cold,
    // so that the copy does not crowd the walk's code, and told only the cost, so that the walk
    // keeps no more in its registers for it.
    [[gnu::cold, gnu::noinline]] void replaceBest(int64_t cost) {
        bestCost = cost;
        const auto newNodes = static_cast<size_t>(steps - copiedAtStep);
        size_t level = std::min(static_cast<size_t>(bestDepth + 1) + newNodes, path.size() - 1);
        while (path[level] == 0) {
            --level;
        }
        const size_t from = newNodes > level ? 0 : level - newNodes;
        std::copy(path.data() + from, path.data() + level + 1, bestPath.data() + from);
        bestDepth = static_cast<int32_t>(level);
        copiedAtStep = steps;
    }

    const int64_t capacity;
    const int32_t itemCount;
    std::vector<Item> items;
    std::vector<uint8_t> path;      // 1 for the items taken on the way to the current node
    std::vector<uint8_t> bestPath;  // the same for the best, down to its deepest level
    int64_t bestCost = 0;
    int32_t bestDepth = -1;    // the level of the node that found the best
    int64_t copiedAtStep = 0;  // the steps when the best was last copied
    int64_t steps = 0;
};

}  // namespace knapsack
