#include "methods/MeetInTheMiddleSolver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/Selection.h"

namespace knapsack {

namespace {

struct Subset {
    int64_t weight;
    int64_t cost;
};

// Half lists of more entries than this are refused whatever the budget: their bytes would not
// even be countable.
constexpr int32_t kLargestHalf = 40;

// Every subset of the items first to end - 1 as (weight, cost), sorted by weight: for each item,
// the list so far merged with itself plus the item (on equal weight the subset without the item
// first). The merge writes to a second buffer of the same size, given back at the end.
std::vector<Subset> enumerateSorted(const Instance& instance, int32_t first, int32_t end) {
    std::vector<Subset> subsets(size_t{1} << (end - first));
    std::vector<Subset> spare(subsets.size());
    subsets[0] = {0, 0};
    size_t size = 1;
    for (int32_t item = first; item < end; ++item) {
        const int64_t weight = instance.weightOf(item);
        const int64_t cost = instance.costOf(item);
        size_t without = 0;
        size_t with = 0;
        size_t out = 0;
        while (without < size) {
            const Subset kept = subsets[without];
            const Subset added{subsets[with].weight + weight, subsets[with].cost + cost};
            const bool addedFirst = added.weight < kept.weight;
            spare[out++] = addedFirst ? added : kept;
            with += addedFirst ? 1 : 0;
            without += addedFirst ? 0 : 1;
        }
        while (with < size) {
            spare[out++] = {subsets[with].weight + weight, subsets[with].cost + cost};
            ++with;
        }
        size = out;
        std::swap(subsets, spare);
    }
    return subsets;
}

// Keeps, in weight order, only the subsets of a higher cost than every lighter one: then the
// last one at or below a weight is the best at or below it.
size_t reduceToBestByWeight(std::vector<Subset>& subsets) {
    size_t kept = 0;
    for (const Subset& subset : subsets) {
        if (kept == 0 || subset.cost > subsets[kept - 1].cost) {
            subsets[kept++] = subset;
        }
    }
    return kept;
}

// The items first to end - 1 of a subset with the given weight and cost, found by walking all the
// subsets of those items.
class SubsetFinder {
  public:
    SubsetFinder(const Instance& instanceToSearch, int32_t first, int32_t end)
        : instance(instanceToSearch), firstItem(first), endItem(end) {}

    std::vector<int32_t> find(Subset wanted) {
        path.clear();
        found.reset();
        walk(firstItem, {0, 0}, wanted);
        return found.value_or(std::vector<int32_t>{});
    }

  private:
    // Weights and costs are never negative: a branch already past the wanted weight or cost
    // cannot come back to it.
    bool walk(int32_t item, Subset sofar, Subset wanted) {
        if (sofar.weight > wanted.weight || sofar.cost > wanted.cost) {
            return false;
        }
        if (item == endItem) {
            if (sofar.weight == wanted.weight && sofar.cost == wanted.cost) {
                found = path;
                return true;
            }
            return false;
        }
        if (walk(item + 1, sofar, wanted)) {
            return true;
        }
        path.push_back(item);
        const bool taken = walk(
            item + 1, {sofar.weight + instance.weightOf(item), sofar.cost + instance.costOf(item)},
            wanted);
        path.pop_back();
        return taken;
    }

    const Instance& instance;
    const int32_t firstItem;
    const int32_t endItem;
    std::vector<int32_t> path;
    std::optional<std::vector<int32_t>> found;
};

}  // namespace

MeetInTheMiddleSolver::MeetInTheMiddleSolver(MemoryBudget& memoryBudget) : budget(memoryBudget) {}

uint64_t MeetInTheMiddleSolver::memoryBound(const Instance& instance) {
    const int32_t itemCount = std::max(instance.itemCount(), 0);
    const int32_t secondSize = itemCount - itemCount / 2;
    if (secondSize > kLargestHalf) {
        return UINT64_MAX;
    }
    return ((size_t{1} << (itemCount / 2)) + 2 * (size_t{1} << secondSize)) * sizeof(Subset);
}

Answer MeetInTheMiddleSolver::solve(const Instance& instance) {
    budget.startSolve();
    Selection best(instance);
    const int32_t itemCount = instance.itemCount() > 0 ? instance.itemCount() : 0;
    const int64_t capacity = instance.capacity();
    if (capacity < 0) {
        // Not even the empty selection fits.
        return Answer{std::move(best), 0};
    }
    const int32_t middle = itemCount / 2;
    const int32_t secondSize = itemCount - middle;
    if (secondSize > kLargestHalf) {
        throw MemoryBudgetExceeded();
    }
    const size_t firstCount = size_t{1} << middle;
    const size_t secondCount = size_t{1} << secondSize;
    // The first half's list and its merge buffer, then the second half's two, at most.
    budget.charge((firstCount + 2 * secondCount) * sizeof(Subset));
    const std::vector<Subset> first = enumerateSorted(instance, 0, middle);
    std::vector<Subset> second = enumerateSorted(instance, middle, itemCount);
    int64_t steps = static_cast<int64_t>(firstCount + secondCount);
    const size_t partners = reduceToBestByWeight(second);

    // The empty subsets always fit: partner 0 is the empty subset of the second half.
    Subset bestFirst{0, 0};
    Subset bestSecond{0, 0};
    int64_t bestCost = -1;
    size_t partner = partners - 1;
    for (const Subset& subset : first) {
        if (subset.weight > capacity) {
            break;
        }
        const int64_t room = capacity - subset.weight;
        ++steps;
        while (second[partner].weight > room) {
            --partner;
            ++steps;
        }
        if (subset.cost + second[partner].cost > bestCost) {
            bestCost = subset.cost + second[partner].cost;
            bestFirst = subset;
            bestSecond = second[partner];
        }
    }
    for (const int32_t item : SubsetFinder(instance, 0, middle).find(bestFirst)) {
        best.add(item);
    }
    for (const int32_t item : SubsetFinder(instance, middle, itemCount).find(bestSecond)) {
        best.add(item);
    }
    return Answer{std::move(best), steps};
}

}  // namespace knapsack
