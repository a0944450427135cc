#include "methods/CoreSolver.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "methods/ChargedVector.h"
#include "model/Selection.h"

namespace knapsack {

namespace {

// Products of a cost difference (up to 2^47) and a weight (up to 2^31).
__extension__ typedef __int128 Wide;

struct State {
    int64_t weight;
    int64_t cost;
};

struct SortedItem {
    int64_t weight;
    int64_t cost;
    int32_t index;  // in the instance
};

// Whether a has a higher cost per weight than b (weights positive), the lower index first on a
// tie.
bool denserThan(const SortedItem& a, const SortedItem& b) {
    const int64_t left = a.cost * b.weight;
    const int64_t right = b.cost * a.weight;
    return left != right ? left > right : a.index < b.index;
}

// A state's parent in the stage before: the parent's position, shifted by one, and in the lowest
// bit whether the stage's item changed.
using Parent = uint32_t;
constexpr Parent kChanged = 1;
constexpr uint64_t kMostStates = uint64_t{1} << 31;

class CoreSearch {
  public:
    CoreSearch(const std::vector<SortedItem>& sortedItems, int64_t knapsackCapacity,
               MemoryBudget& memory)
        : items(sortedItems),
          capacity(knapsackCapacity),
          budget(memory),
          itemCount(static_cast<int32_t>(items.size())),
          states(chargedVector<State>(memory)),
          next(chargedVector<State>(memory)) {}

    // The items of the best selection, as positions in the sorted order, and the steps.
    std::pair<std::vector<bool>, int64_t> run() {
        State breakState{0, 0};
        while (breakItem < itemCount &&
               breakState.weight + items[static_cast<size_t>(breakItem)].weight <= capacity) {
            breakState.weight += items[static_cast<size_t>(breakItem)].weight;
            breakState.cost += items[static_cast<size_t>(breakItem)].cost;
            ++breakItem;
        }
        growStates(1);
        states.assign(1, breakState);
        stages.push_back({breakItem, false, chargedVector<Parent>(budget)});
        bestCost = breakState.cost;
        steps = 1;
        int32_t before = breakItem;  // the core is the items before to after - 1
        int32_t after = breakItem;
        for (bool addNext = true; before > 0 || after < itemCount; addNext = !addNext) {
            const bool adding = after < itemCount && (addNext || before == 0);
            const std::vector<uint32_t> alive = survivors(before, after);
            if (alive.empty()) {
                break;
            }
            if (adding) {
                expand(alive, after++, true);
            } else {
                expand(alive, --before, false);
            }
        }
        return {traceBack(), steps};
    }

  private:
    struct Stage {
        int32_t item;  // the sorted position of the stage's item
        bool added;    // whether the change adds it (else removes it)
        ChargedVector<Parent> parents;
    };

    // The positions of the states whose bound exceeds the best cost, the core being before to
    // after - 1.
    std::vector<uint32_t> survivors(int32_t before, int32_t after) const {
        std::vector<uint32_t> alive;
        for (size_t i = 0; i < states.size(); ++i) {
            if (boundExceedsBest(states[i], before, after)) {
                alive.push_back(static_cast<uint32_t>(i));
            }
        }
        return alive;
    }

    // The linear relaxation over the items outside the core: a state that fits may fill the room
    // at the cost per weight of item after, one that does not must give up its excess at that of
    // item before - 1. Exact in 128 bits: cost + room * c / w > best, multiplied by w.
    bool boundExceedsBest(const State& state, int32_t before, int32_t after) const {
        if (state.weight <= capacity) {
            if (after == itemCount) {
                return state.cost > bestCost;
            }
            const SortedItem& following = items[static_cast<size_t>(after)];
            return static_cast<Wide>(state.cost - bestCost) * following.weight +
                       static_cast<Wide>(capacity - state.weight) * following.cost >
                   0;
        }
        if (before == 0) {
            return false;
        }
        const SortedItem& previous = items[static_cast<size_t>(before - 1)];
        return static_cast<Wide>(state.cost - bestCost) * previous.weight -
                   static_cast<Wide>(state.weight - capacity) * previous.cost >
               0;
    }

    // The next stage: each surviving state without and with the change of item (added or
    // removed), merged by weight, the dominated ones dropped.
    void expand(const std::vector<uint32_t>& alive, int32_t item, bool adding) {
        const SortedItem& changed = items[static_cast<size_t>(item)];
        const int64_t weightChange = adding ? changed.weight : -changed.weight;
        const int64_t costChange = adding ? changed.cost : -changed.cost;
        const uint64_t most = 2 * static_cast<uint64_t>(alive.size());
        if (most >= kMostStates) {
            throw MemoryBudgetExceeded();
        }
        steps += static_cast<int64_t>(most);
        Stage stage{item, adding, chargedVector<Parent>(budget)};
        // Both lists are written before they are read, and cut to the states made at the end.
        stage.parents.resize(most);
        growStates(most);
        next.resize(most);
        State* made = next.data();
        Parent* parents = stage.parents.data();
        size_t madeCount = 0;
        size_t kept = 0;
        size_t moved = 0;
        const size_t count = alive.size();
        auto emit = [&](State state, Parent parent) {
            if (madeCount == 0 || state.cost > made[madeCount - 1].cost) {
                if (madeCount != 0 && state.weight == made[madeCount - 1].weight) {
                    made[madeCount - 1] = state;
                    parents[madeCount - 1] = parent;
                } else {
                    made[madeCount] = state;
                    parents[madeCount] = parent;
                    ++madeCount;
                }
                if (state.weight <= capacity && state.cost > bestCost) {
                    bestCost = state.cost;
                    bestAt = {stages.size(), madeCount - 1};
                }
            }
        };
        while (kept < count || moved < count) {
            const State unchanged = kept < count ? states[alive[kept]] : State{INT64_MAX, 0};
            const State& source = states[alive[moved < count ? moved : 0]];
            const State shifted =
                moved < count ? State{source.weight + weightChange, source.cost + costChange}
                              : State{INT64_MAX, 0};
            const bool takeUnchanged =
                unchanged.weight < shifted.weight ||
                (unchanged.weight == shifted.weight && unchanged.cost >= shifted.cost);
            if (takeUnchanged) {
                emit(unchanged, alive[kept] << 1);
                ++kept;
            } else {
                emit(shifted, (alive[moved] << 1) | kChanged);
                ++moved;
            }
        }
        next.resize(madeCount);
        stage.parents.resize(madeCount);
        states.swap(next);
        stages.push_back(std::move(stage));
    }

    // Grows the two state buffers to hold the given number of states.
    void growStates(uint64_t count) {
        states.reserve(count);
        next.reserve(count);
    }

    // The break solution with the changes on the way from the best state back to the first.
    std::vector<bool> traceBack() const {
        std::vector<bool> taken(items.size(), false);
        std::fill(taken.begin(), taken.begin() + breakItem, true);
        size_t stage = bestAt.first;
        size_t position = bestAt.second;
        for (; stage > 0; --stage) {
            const Parent parent = stages[stage].parents[position];
            if ((parent & kChanged) != 0) {
                taken[static_cast<size_t>(stages[stage].item)] = stages[stage].added;
            }
            position = parent >> 1;
        }
        return taken;
    }

    const std::vector<SortedItem>& items;
    const int64_t capacity;
    MemoryBudget& budget;
    const int32_t itemCount;
    int32_t breakItem = 0;
    ChargedVector<State> states;  // of the last stage, by ascending weight and cost
    ChargedVector<State> next;
    std::vector<Stage> stages;
    int64_t bestCost = 0;
    std::pair<size_t, size_t> bestAt{0, 0};  // the stage and position of the best state
    int64_t steps = 0;
};

}  // namespace

uint64_t CoreSolver::memoryBound(const Instance& instance) {
    // The states of a stage have different weights, from 0 to the total weight: at most that
    // many, twice that before the merge. Each takes a State in the two buffers, and in a third
    // while a buffer grows (the old one and the new), and a Parent in every stage's trace.
    long double weights = 1;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        weights += static_cast<long double>(instance.weightOf(i));
    }
    // A line may give a negative item count: it has no items.
    const long double items = std::max(instance.itemCount(), 0);
    const long double bytes = 2 * weights * (3 * sizeof(State) + (items + 1) * sizeof(Parent));
    return bytes >= 1.8e19L ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

Answer CoreSolver::solveFitting(const Instance& instance) {
    Selection best(instance);
    std::vector<SortedItem> items;
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        if (instance.weightOf(i) == 0) {
            best.add(instance, i);
        } else if (instance.weightOf(i) <= instance.capacity()) {
            items.push_back({instance.weightOf(i), instance.costOf(i), i});
        }
    }
    std::sort(items.begin(), items.end(), denserThan);
    const auto [taken, steps] = CoreSearch(items, instance.capacity(), budget()).run();
    for (size_t position = 0; position < items.size(); ++position) {
        if (taken[position]) {
            best.add(instance, items[position].index);
        }
    }
    return Answer{std::move(best), steps};
}

}  // namespace knapsack
