#include "methods/LeastWeightTable.h"

#include <algorithm>
#include <span>
#include <utility>

#include "methods/BitRows.h"
#include "methods/ChargedVector.h"

namespace knapsack {

namespace {

// A dense row goes through every cost of its range at about a quarter of what a listed cell
// costs, so rows are listed while fewer than one cost in four is reached. A listed cell takes 8
// bytes, a dense one a bit.
constexpr int64_t kDenseFromOneCostIn = 4;

// One row: the reached costs (sparse) or all costs 0 to the row's total (dense), and per cell
// whether taking the row's item gives the least weight.
struct Row {
    explicit Row(MemoryBudget& budget)
        : costs(chargedVector<int64_t>(budget)), taken(chargedVector<uint64_t>(budget)) {}

    bool dense = false;
    ChargedVector<int64_t> costs;   // sparse rows: the reached costs in ascending order
    ChargedVector<uint64_t> taken;  // one bit per cell: per listed cost, or per cost when dense
};

// Makes a vector count long, keeping its elements; it grows to exactly that length.
template <typename Element>
void growTo(ChargedVector<Element>& vector, int64_t count) {
    if (count > static_cast<int64_t>(vector.size())) {
        vector.reserve(static_cast<size_t>(count));
        vector.resize(static_cast<size_t>(count));
    }
}

// Calls emit(cost, weight, taken) for every cell of the row that adds item to the sparse row
// before (costs, weights), in ascending order of cost: the costs before merged with those the item
// adds to them where it fits, each with its least weight; on equal weight taking the item wins.
template <typename Emit>
void forEachMergedCell(std::span<const int64_t> costs, std::span<const int64_t> weights,
                       CostedItem item, int64_t capacity, Emit emit) {
    const size_t before = costs.size();
    size_t kept = 0;
    size_t shifted = 0;
    while (kept < before || shifted < before) {
        if (shifted < before && weights[shifted] + item.weight > capacity) {
            ++shifted;
            continue;
        }
        if (shifted == before || (kept < before && costs[kept] < costs[shifted] + item.cost)) {
            emit(costs[kept], weights[kept], false);
            ++kept;
            continue;
        }
        const int64_t weightWith = weights[shifted] + item.weight;
        if (kept < before && costs[kept] == costs[shifted] + item.cost) {
            const bool take = weightWith <= weights[kept];
            emit(costs[kept], take ? weightWith : weights[kept], take);
            ++kept;
        } else {
            emit(costs[shifted] + item.cost, weightWith, true);
        }
        ++shifted;
    }
}

class CostTable {
  public:
    CostTable(const std::vector<CostedItem>& tableItems, int64_t tableCapacity,
              MemoryBudget& memoryBudget)
        : items(tableItems),
          capacity(tableCapacity),
          budget(memoryBudget),
          rows(chargedVector<Row>(memoryBudget)),
          weights(chargedVector<int64_t>(memoryBudget)),
          spare(chargedVector<int64_t>(memoryBudget)),
          scratchCosts(chargedVector<int64_t>(memoryBudget)),
          scratchTaken(chargedVector<uint64_t>(memoryBudget)) {
        totals.push_back(0);
        for (const CostedItem& item : items) {
            totals.push_back(totals.back() + item.cost);
        }
    }

    CostTableResult run() {
        const auto itemCount = static_cast<int32_t>(items.size());
        rows.assign(static_cast<size_t>(itemCount), Row(budget));
        // Before item 0 only the empty selection: cost 0, weight 0.
        const int64_t costBefore = 0;
        weights.assign(1, 0);
        std::span<const int64_t> costs(&costBefore, 1);
        int32_t item = 0;
        for (; item < itemCount; ++item) {
            if (static_cast<int64_t>(costs.size()) * kDenseFromOneCostIn > totalTo(item) + 1) {
                break;
            }
            fillSparse(item, costs);
            costs = rows[static_cast<size_t>(item)].costs;
            steps += static_cast<int64_t>(costs.size());
        }
        // The memory of the dense rows is charged ahead, when the table turns dense.
        MemoryAdvance denseRows(budget);
        if (item < itemCount) {
            switchToDense(item, costs, denseRows);
            for (; item < itemCount; ++item) {
                steps += fillDense(item);
            }
        }
        return CostTableResult{traceBack(), steps};
    }

  private:
    // The total cost of items 0 to item.
    int64_t totalTo(int32_t item) const { return totals[static_cast<size_t>(item + 1)]; }

    // The row is merged once into scratch lists long enough for any row it can make (twice the
    // cells of the row before), then its cells are copied to lists of their own length, so that
    // the row takes no more memory than they need.
    void fillSparse(int32_t item, std::span<const int64_t> costs) {
        const CostedItem added = items[static_cast<size_t>(item)];
        const auto most = static_cast<int64_t>(2 * costs.size());
        growTo(scratchCosts, most);
        growTo(scratchTaken, wordsFor(most));
        // The two rows of weights grow together.
        growTo(weights, most);
        growTo(spare, most);
        std::fill_n(scratchTaken.begin(), wordsFor(most), 0);
        size_t cell = 0;
        forEachMergedCell(
            costs, weights, added, capacity, [&](int64_t cost, int64_t weight, bool take) {
                scratchCosts[cell] = cost;
                spare[cell] = weight;
                scratchTaken[cell / kBitsPerWord] |= uint64_t{take} << (cell % kBitsPerWord);
                ++cell;
            });
        const auto count = static_cast<int64_t>(cell);
        Row& row = rows[static_cast<size_t>(item)];
        row.costs.assign(scratchCosts.begin(), scratchCosts.begin() + count);
        row.taken.assign(scratchTaken.begin(), scratchTaken.begin() + wordsFor(count));
        std::swap(weights, spare);
    }

    // From this item on, the least weights are kept by cost, from 0 to the total cost of all the
    // items; a cost not reached has the weight capacity + 1. The bits of every dense row and the
    // weights are charged together, ahead, before any is taken.
    void switchToDense(int32_t firstDense, std::span<const int64_t> costs,
                       MemoryAdvance& denseRows) {
        const int64_t total = totals.back();
        uint64_t bytes = static_cast<uint64_t>(total + 1) * sizeof(int64_t);
        for (auto i = firstDense; i < static_cast<int32_t>(items.size()); ++i) {
            bytes += static_cast<uint64_t>(wordsFor(totalTo(i) + 1)) * sizeof(uint64_t);
        }
        denseRows.atLeast(bytes);
        ChargedVector<int64_t> byCost(static_cast<size_t>(total + 1), capacity + 1,
                                      BudgetAllocator<int64_t>(budget));
        for (size_t cell = 0; cell < costs.size(); ++cell) {
            byCost[static_cast<size_t>(costs[cell])] = weights[cell];
        }
        reached = static_cast<int64_t>(costs.size());
        highestReached = costs.back();
        weights = std::move(byCost);
        spare = chargedVector<int64_t>(budget);
        scratchCosts = chargedVector<int64_t>(budget);
        scratchTaken = chargedVector<uint64_t>(budget);
    }

    // Lowers the least weights in place, costs from the highest down so that each reads the row
    // before; returns the reached cells of the row. Out of line, so that its loop has the
    // registers to itself: inlined where the table is run, the loop reloads the item's cost from
    // the stack at every cell.
    [[gnu::noinline]] int64_t fillDense(int32_t item) {
        const CostedItem added = items[static_cast<size_t>(item)];
        const int64_t highest = totalTo(item);
        Row& row = rows[static_cast<size_t>(item)];
        row.dense = true;
        row.taken.assign(static_cast<size_t>(wordsFor(highest + 1)), 0);
        if (added.weight > capacity) {
            return reached;
        }
        int64_t* weight = weights.data();
        const int64_t shift = added.cost;
        // No cost above the highest reached one plus the item's is reached: the cells above stay
        // unreached and their bits clear. Below the item's cost nothing changes, so the row's
        // reached cells are those of the row before below it and those that fit from it up.
        const int64_t top = std::min(highest, highestReached + shift);
        int64_t fitting = reachedBelow(std::min(shift, highestReached + 1));
        // Weights are not negative, so they are handled unsigned: the tests below then add their
        // outcomes without a branch.
        const uint64_t unreached = static_cast<uint64_t>(capacity) + 1;
        const uint64_t itemWeight = static_cast<uint64_t>(added.weight);
        for (int64_t word = top / kBitsPerWord; word * kBitsPerWord + kBitsPerWord > shift;
             --word) {
            const int64_t lowest = std::max(word * kBitsPerWord, shift);
            const int64_t highestInWord = std::min(top, word * kBitsPerWord + kBitsPerWord - 1);
            // The bits of the cells where leaving the item is strictly lighter, highest cost
            // first, so shifted in from the right; the taken bits are the others.
            uint64_t left = 0;
#pragma GCC unroll 2
            for (int64_t c = highestInWord; c >= lowest; --c) {
                const auto without = static_cast<uint64_t>(weight[c]);
                const uint64_t with = static_cast<uint64_t>(weight[c - shift]) + itemWeight;
                // Both are far below 2^63 (at most capacity + 1 plus an item's weight), so the
                // sign bit of the difference tells whether leaving the item is lighter.
                const uint64_t leave = (without - with) >> 63U;
                const uint64_t least = leave != 0 ? without : with;
                weight[c] = static_cast<int64_t>(least);
                fitting += static_cast<int64_t>(least < unreached);
                left = left + left + leave;
            }
            const int64_t cells = highestInWord - lowest + 1;
            const uint64_t inRange =
                cells == kBitsPerWord ? ~uint64_t{0} : (uint64_t{1} << cells) - 1;
            row.taken[static_cast<size_t>(word)] = (~left & inRange) << (lowest % kBitsPerWord);
        }
        reached = fitting;
        highestReached = top;
        while (weight[highestReached] > capacity) {
            --highestReached;
        }
        return reached;
    }

    // How many costs below end the current row reaches.
    int64_t reachedBelow(int64_t end) const {
        const int64_t* weight = weights.data();
        int64_t count = 0;
        for (int64_t c = 0; c < end; ++c) {
            count += static_cast<int64_t>(weight[c] <= capacity);
        }
        return count;
    }

    static bool takenAt(const Row& row, int64_t cost) {
        if (row.dense) {
            return bitOf(row.taken, cost);
        }
        const auto cell =
            std::lower_bound(row.costs.begin(), row.costs.end(), cost) - row.costs.begin();
        return bitOf(row.taken, cell);
    }

    // The highest reached cost of the last row, and its items.
    std::vector<int32_t> traceBack() const {
        std::vector<int32_t> chosen;
        if (items.empty()) {
            return chosen;
        }
        int64_t cost = 0;
        if (rows.back().dense) {
            cost = highestReached;
        } else {
            cost = rows.back().costs.back();
        }
        for (auto item = static_cast<int32_t>(items.size()) - 1; item >= 0; --item) {
            if (takenAt(rows[static_cast<size_t>(item)], cost)) {
                chosen.push_back(item);
                cost -= items[static_cast<size_t>(item)].cost;
            }
        }
        std::reverse(chosen.begin(), chosen.end());
        return chosen;
    }

    const std::vector<CostedItem>& items;
    const int64_t capacity;
    MemoryBudget& budget;
    std::vector<int64_t> totals;  // totals[i]: the total cost of items 0 to i - 1
    ChargedVector<Row> rows;
    // The least weights of the current row: sparse, of its listed costs; dense, of every cost
    // (then spare is empty).
    ChargedVector<int64_t> weights;
    ChargedVector<int64_t> spare;  // the weights of the row being filled, while sparse
    // While sparse: the costs and taken bits of the row being filled, before they are copied.
    ChargedVector<int64_t> scratchCosts;
    ChargedVector<uint64_t> scratchTaken;
    int64_t reached = 0;         // dense: the reached cells of the current row
    int64_t highestReached = 0;  // dense: the highest reached cost of the current row
    int64_t steps = 0;
};

}  // namespace

uint64_t leastWeightTableBound(int32_t itemCount, int64_t costSum) {
    const long double cells = static_cast<long double>(costSum) + 1;
    const long double bytes =
        (static_cast<long double>(itemCount) + 1) * (cells + kBitsPerWord) * 9 + 64 * 1024;
    return bytes >= 1.8e19L ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

CostTableResult solveByLeastWeight(const std::vector<CostedItem>& items, int64_t capacity,
                                   MemoryBudget& budget) {
    return CostTable(items, capacity, budget).run();
}

}  // namespace knapsack
