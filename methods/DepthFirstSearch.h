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
// The selection's weight and cost travel down the calls. The path holds, for each level, the step
// of the node that took its item, or 0 where the item is left; an improvement copies into the best
// only the levels that changed since the last copy, so that the copies cost no more than the steps
// between them. Calls nest one level per item: itemCount + 1 deep.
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
        const int64_t step = ++steps;
        const Item item = items[static_cast<size_t>(level)];
        const int64_t weightWith = weight + item.weight;
        const int64_t costWith = cost + item.cost;
        path[static_cast<size_t>(level)] = step;
        if (costWith > bestCost && weightWith <= capacity) [[unlikely]] {
            replaceBest(level, costWith);
        }
        search(level + 1, weightWith, costWith, bound);
        path[static_cast<size_t>(level)] = 0;
        // The selection without the item is the one this node began with, offered already.
        search(level + 1, weight, cost, Bounded ? bound - item.cost : bound);
    }

    // The path up to level, the items beyond it left, becomes the best. Scanning up from level,
    // an item taken by a node expanded before the last copy was on the path then, as were all the
    // levels above it: those are copied already. Out of line and cold, so that the copy does not
    // crowd the walk's code.
    [[gnu::cold, gnu::noinline]] void replaceBest(int32_t level, int64_t cost) {
        bestCost = cost;
        for (int32_t deeper = level + 1; deeper <= bestDepth; ++deeper) {
            bestPath[static_cast<size_t>(deeper)] = 0;
        }
        for (int32_t changed = level; changed >= 0; --changed) {
            const int64_t takenAt = path[static_cast<size_t>(changed)];
            if (takenAt != 0 && takenAt <= copiedAtStep) {
                break;
            }
            bestPath[static_cast<size_t>(changed)] = takenAt != 0 ? 1 : 0;
        }
        bestDepth = level;
        copiedAtStep = steps;
    }

    const int64_t capacity;
    const int32_t itemCount;
    std::vector<Item> items;
    // For the levels down to the current node, the step of the node that took the item, else 0.
    std::vector<int64_t> path;
    std::vector<uint8_t> bestPath;  // 1 for the items of the best selection
    int64_t bestCost = 0;
    int32_t bestDepth = -1;    // the deepest level copied into the best
    int64_t copiedAtStep = 0;  // the steps when the best was last copied
    int64_t steps = 0;
};

}  // namespace knapsack
