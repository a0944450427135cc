#include "methods/MeetInTheMiddleSolver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "methods/ChargedVector.h"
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

// One level of the enumeration: the size subsets of without (sorted by weight) and the same
// subsets plus item, merged by weight into out (2 * size entries) in one pass, the subsets with the
// item made as they are read. On equal weight the subset without the item comes first. As
// weights are not negative, the subset with the item at position j is never lighter than the one
// without it at j, so it is taken only after that one: the list without the item runs out first,
// and the rest of the list with it is copied after.
void mergeWithItem(const Subset* without, size_t size, Subset item, Subset* out) {
    const Subset* const end = without + size;
    const Subset* kept = without;
    const Subset* added = without;
    Subset with{added->weight + item.weight, added->cost + item.cost};
    // Runs: the subsets without the item up to the next one with it, then those with it lighter
    // than the next one without it.
    while (true) {
        while (kept->weight <= with.weight) {
            *out++ = *kept++;
            if (kept == end) {
                for (; added != end; ++added) {
                    *out++ = Subset{added->weight + item.weight, added->cost + item.cost};
                }
                return;
            }
        }
        do {
            *out++ = with;
            ++added;
            with = Subset{added->weight + item.weight, added->cost + item.cost};
        } while (with.weight < kept->weight);
    }
}

// Every subset of the items first to end - 1 as (weight, cost), sorted by weight, into `out`: for
// each item, the list so far merged with itself plus the item. The levels alternate between out
// and spare, starting in the one that makes the last level end in out.
void enumerateSorted(const Instance& instance, int32_t first, int32_t end, Subset* out,
                     Subset* spare) {
    Subset* subsets = (end - first) % 2 == 0 ? out : spare;
    Subset* merged = subsets == out ? spare : out;
    subsets[0] = {0, 0};
    for (size_t size = 1; first < end; size *= 2, ++first) {
        mergeWithItem(subsets, size, Subset{instance.weightOf(first), instance.costOf(first)},
                      merged);
        std::swap(subsets, merged);
    }
}

// The subset lists of a solve: those of the first half (items 0 to middle - 1) and of the second
// (the rest), and the buffer that each half's enumeration merges into, as long as the longer,
// second half's list. Entries are written before they are read.
struct SubsetLists {
    ChargedVector<Subset> first;
    ChargedVector<Subset> second;
    ChargedVector<Subset> buffer;
};

// The halves of an instance and the lengths of their lists, which fix the memory of a solve.
struct Halves {
    int32_t middle;
    int32_t itemCount;
    size_t firstCount;
    size_t secondCount;

    // The halves, or nothing when the second half's list would have more entries than
    // 2^kLargestHalf.
    static std::optional<Halves> of(const Instance& instance) {
        const int32_t itemCount = std::max(instance.itemCount(), 0);
        const int32_t middle = itemCount / 2;
        if (itemCount - middle > kLargestHalf) {
            return std::nullopt;
        }
        return Halves{middle, itemCount, size_t{1} << middle, size_t{1} << (itemCount - middle)};
    }

    // What the lists of a solve take.
    uint64_t listBytes() const { return (firstCount + 2 * secondCount) * sizeof(Subset); }

    // The lists, made, and so charged, before either half is enumerated: lists that the budget
    // cannot have are refused at once.
    SubsetLists makeLists(MemoryBudget& budget) const {
        const BudgetAllocator<Subset> charged(budget);
        return SubsetLists{ChargedVector<Subset>(firstCount, charged),
                           ChargedVector<Subset>(secondCount, charged),
                           ChargedVector<Subset>(secondCount, charged)};
    }
};

// Keeps, in weight order, only the subsets of a higher cost than every lighter one: then the
// last one at or below a weight is the best at or below it.
size_t reduceToBestByWeight(Subset* subsets, size_t count) {
    size_t kept = 1;
    for (size_t i = 1; i < count; ++i) {
        if (subsets[i].cost > subsets[kept - 1].cost) {
            subsets[kept++] = subsets[i];
        }
    }
    return kept;
}

// A subset of a few items with its items as bits, item first as bit 0.
struct MarkedSubset {
    int64_t weight;
    int64_t cost;
    uint64_t items;
};

// Every subset of the items first to end - 1, each from the one without its highest item.
std::vector<MarkedSubset> markedSubsets(const Instance& instance, int32_t first, int32_t end) {
    std::vector<MarkedSubset> subsets(size_t{1} << (end - first));
    subsets[0] = {0, 0, 0};
    for (int32_t item = first; item < end; ++item) {
        const size_t half = size_t{1} << (item - first);
        for (size_t without = 0; without < half; ++without) {
            const MarkedSubset& base = subsets[without];
            subsets[half + without] = {base.weight + instance.weightOf(item),
                                       base.cost + instance.costOf(item), base.items | half};
        }
    }
    return subsets;
}

// The items first to end - 1 of a subset with the given weight and cost, which one exists: the
// half splits again into quarters, whose subsets are matched by looking up in the second
// quarter's, sorted, what each of the first's leaves of the wanted weight and cost. About
// 2^(n/4) subsets each, a small part of the method's work.
std::vector<int32_t> itemsOf(const Instance& instance, int32_t first, int32_t end, Subset wanted) {
    const int32_t middle = first + (end - first) / 2;
    const std::vector<MarkedSubset> lower = markedSubsets(instance, first, middle);
    std::vector<MarkedSubset> upper = markedSubsets(instance, middle, end);
    const auto byWeightAndCost = [](const MarkedSubset& a, const MarkedSubset& b) {
        return a.weight != b.weight ? a.weight < b.weight : a.cost < b.cost;
    };
    std::sort(upper.begin(), upper.end(), byWeightAndCost);
    std::vector<int32_t> items;
    for (const MarkedSubset& part : lower) {
        const MarkedSubset rest{wanted.weight - part.weight, wanted.cost - part.cost, 0};
        const auto match = std::lower_bound(upper.begin(), upper.end(), rest, byWeightAndCost);
        if (match != upper.end() && match->weight == rest.weight && match->cost == rest.cost) {
            for (int32_t item = first; item < middle; ++item) {
                if (((part.items >> (item - first)) & 1U) != 0) {
                    items.push_back(item);
                }
            }
            for (int32_t item = middle; item < end; ++item) {
                if (((match->items >> (item - middle)) & 1U) != 0) {
                    items.push_back(item);
                }
            }
            break;
        }
    }
    return items;
}

}  // namespace

uint64_t MeetInTheMiddleSolver::memoryBound(const Instance& instance) {
    const std::optional<Halves> halves = Halves::of(instance);
    return halves ? halves->listBytes() : UINT64_MAX;
}

Answer MeetInTheMiddleSolver::solveFitting(const Instance& instance) {
    const std::optional<Halves> halves = Halves::of(instance);
    if (!halves) {
        throw MemoryBudgetExceeded();
    }
    const auto [middle, itemCount, firstCount, secondCount] = *halves;
    const int64_t capacity = instance.capacity();
    SubsetLists lists = halves->makeLists(budget());
    enumerateSorted(instance, 0, middle, lists.first.data(), lists.buffer.data());
    enumerateSorted(instance, middle, itemCount, lists.second.data(), lists.buffer.data());
    int64_t steps = static_cast<int64_t>(firstCount + secondCount);
    const Subset* second = lists.second.data();
    const size_t partners = reduceToBestByWeight(lists.second.data(), secondCount);

    // The empty subsets always fit: partner 0 is the empty subset of the second half.
    Subset bestFirst{0, 0};
    Subset bestSecond{0, 0};
    int64_t bestCost = -1;
    size_t partner = partners - 1;
    for (const Subset& subset : lists.first) {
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
    Selection best(instance);
    for (const int32_t item : itemsOf(instance, 0, middle, bestFirst)) {
        best.add(instance, item);
    }
    for (const int32_t item : itemsOf(instance, middle, itemCount, bestSecond)) {
        best.add(instance, item);
    }
    return Answer{std::move(best), steps};
}

}  // namespace knapsack
