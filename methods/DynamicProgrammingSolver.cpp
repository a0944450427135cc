#include "methods/DynamicProgrammingSolver.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "methods/BitRows.h"
#include "methods/ChargedVector.h"
#include "model/Selection.h"

namespace knapsack {

namespace {

// One row of the table: the reached capacities of one item and, per cell, whether taking the
// item is the best choice there.
struct Row {
    explicit Row(MemoryBudget& budget)
        : capacities(chargedVector<int32_t>(budget)), taken(chargedVector<uint64_t>(budget)) {}

    // Sparse rows: the reached capacities in ascending order; the cells are their positions.
    ChargedVector<int32_t> capacities;
    // Dense rows (capacities empty): the cells are all capacities 0 to the instance's capacity.
    // Only those from lowest, the lowest reached one, up are computed; the unreached ones among
    // them are computed but never read.
    bool dense = false;
    int32_t lowest = 0;
    ChargedVector<uint64_t> taken;  // one bit per cell, in cell order
};

// The rows, and the best costs of two neighbouring rows: by capacity when the lower one is
// dense, else by position.
struct Table {
    explicit Table(MemoryBudget& budget)
        : rows(chargedVector<Row>(budget)),
          below(chargedVector<int64_t>(budget)),
          here(chargedVector<int64_t>(budget)) {}

    ChargedVector<Row> rows;
    ChargedVector<int64_t> below;
    ChargedVector<int64_t> here;
};

// A sparse row holds a 32-bit capacity per cell; a row whose list would take more than a bit per
// capacity is kept dense.
constexpr int64_t kBitsPerListedCapacity = 32;

// The bytes of a sparse row of that many cells: the capacities and a taken bit per cell.
uint64_t listBytes(int64_t cells) {
    return static_cast<uint64_t>(cells) * sizeof(int32_t) +
           static_cast<uint64_t>(wordsFor(cells)) * sizeof(uint64_t);
}

// The bytes of the bits of a dense row, of that many cells.
uint64_t bitsBytes(int64_t cells) {
    return static_cast<uint64_t>(wordsFor(cells)) * sizeof(uint64_t);
}

// The bytes of the two rows of costs, that wide.
uint64_t costBytes(int64_t width) {
    return 2 * static_cast<uint64_t>(width) * sizeof(int64_t);
}

// Makes a vector of count zeros.
template <typename Element>
void makeZeros(ChargedVector<Element>& vector, int64_t count) {
    vector.assign(static_cast<size_t>(count), Element{});
}

// Calls emit once for every capacity that the row below a sparse row reaches, in ascending order:
// the row's own capacities merged with those from which the item's weight fits, less the weight.
template <typename Emit>
void forEachReachedBelow(std::span<const int32_t> capacities, int32_t weight, Emit emit) {
    const size_t count = capacities.size();
    size_t kept = 0;
    size_t shifted = static_cast<size_t>(
        std::lower_bound(capacities.begin(), capacities.end(), weight) - capacities.begin());
    // A capacity less the weight is never above the capacity itself, so once the kept ones are
    // all emitted, so are the shifted ones.
    while (kept < count) {
        if (shifted < count) {
            const int32_t lowered = capacities[shifted] - weight;
            if (lowered < capacities[kept]) {
                emit(lowered);
                ++shifted;
                continue;
            }
            if (lowered == capacities[kept]) {
                ++shifted;
            }
        }
        emit(capacities[kept]);
        ++kept;
    }
}

// The reached capacities of a dense row's neighbour below: bit c is set when c or c + shift is
// set. In place, as word j reads only words j and above.
void orShiftedDown(ChargedVector<uint64_t>& bits, int64_t shift) {
    const auto wordShift = static_cast<size_t>(shift / kBitsPerWord);
    const auto bitShift = static_cast<int>(shift % kBitsPerWord);
    const size_t count = bits.size();
    for (size_t j = 0; j + wordShift < count; ++j) {
        uint64_t lowered = bits[j + wordShift] >> bitShift;
        if (bitShift != 0 && j + wordShift + 1 < count) {
            lowered |= bits[j + wordShift + 1] << (kBitsPerWord - bitShift);
        }
        bits[j] |= lowered;
    }
}

int64_t countOf(const ChargedVector<uint64_t>& bits) {
    int64_t count = 0;
    for (const uint64_t word : bits) {
        count += __builtin_popcountll(word);
    }
    return count;
}

int32_t lowestOf(const ChargedVector<uint64_t>& bits) {
    for (size_t j = 0; j < bits.size(); ++j) {
        if (bits[j] != 0) {
            return static_cast<int32_t>(static_cast<int64_t>(j) * kBitsPerWord +
                                        __builtin_ctzll(bits[j]));
        }
    }
    return 0;
}

// Counts, before any row is made, the memory that the table will take, and charges all of it
// ahead: the rows kept as lists, counted from the last item down with only the lists of two rows
// at hand, then the rows kept as bits and the two rows of costs. As rows only grow going down,
// every row not counted yet has at least as many cells as the last one counted, so the count
// charges that much ahead as it goes: a table beyond the budget is refused as soon as its first
// rows show it. The two lists it works with are at most two rows of the table, given back before
// the table is made.
class NeedCount {
  public:
    NeedCount(const Instance& instanceToSolve, MemoryAdvance& tableMemory)
        : instance(instanceToSolve),
          advance(tableMemory),
          cells(int64_t{instanceToSolve.capacity()} + 1) {}

    void run() {
        std::vector<int32_t> here{instance.capacity()};
        std::vector<int32_t> below;
        uint64_t lists = listBytes(1);
        for (int32_t item = instance.itemCount() - 1; item > 0; --item) {
            const int32_t weight = instance.weightOf(item);
            int64_t count = 0;
            forEachReachedBelow(here, weight, [&count](int32_t) { ++count; });
            if (count * kBitsPerListedCapacity >= cells) {
                // Rows item - 1 down to 0 are kept as bits, with the reached bits of one row.
                advance.atLeast(lists + (static_cast<uint64_t>(item) + 1) * bitsBytes(cells) +
                                costBytes(cells));
                return;
            }
            lists += listBytes(count);
            advance.atLeast(lists +
                            static_cast<uint64_t>(item - 1) *
                                std::min(listBytes(count), bitsBytes(cells)) +
                            costBytes(count));
            below.resize(static_cast<size_t>(count));
            int32_t* next = below.data();
            forEachReachedBelow(here, weight, [&next](int32_t c) { *next++ = c; });
            here.swap(below);
        }
        advance.atLeast(lists + costBytes(static_cast<int64_t>(here.size())));
    }

  private:
    const Instance& instance;
    MemoryAdvance& advance;
    const int64_t cells;
};

// Finds the reached capacities of every row, from the last item down, and returns the steps: the
// number of reached cells. It also makes all the storage that the costs need, drawing on what the
// count of the need charged ahead.
class ReachPass {
  public:
    ReachPass(const Instance& instanceToSolve, Table& tableToFill, MemoryBudget& budget)
        : instance(instanceToSolve),
          rows(tableToFill.rows),
          table(tableToFill),
          capacity(instanceToSolve.capacity()),
          reached(chargedVector<uint64_t>(budget)) {}

    int64_t run() {
        int32_t item = instance.itemCount() - 1;
        makeSparse(rows[static_cast<size_t>(item)], 1);
        rows[static_cast<size_t>(item)].capacities[0] = capacity;
        int64_t steps = 0;
        for (; item >= 0 && !rows[static_cast<size_t>(item)].dense; --item) {
            steps += static_cast<int64_t>(rows[static_cast<size_t>(item)].capacities.size());
            if (item > 0) {
                reachBelowSparse(item);
            }
        }
        if (!rows.front().dense) {
            size_t widest = 0;
            for (const Row& row : rows) {
                widest = std::max(widest, row.capacities.size());
            }
            makeCosts(static_cast<int64_t>(widest));
        }
        for (; item >= 0; --item) {
            steps += countOf(reached);
            rows[static_cast<size_t>(item)].lowest = lowestOf(reached);
            if (item > 0) {
                orShiftedDown(reached, instance.weightOf(item));
            }
        }
        return steps;
    }

  private:
    // Fills the row below the sparse row of item: as a list while a list takes less memory than
    // a bit per capacity, else as the bits of the reached capacities, the row and all below it
    // then being dense.
    void reachBelowSparse(int32_t item) {
        const ChargedVector<int32_t>& capacities = rows[static_cast<size_t>(item)].capacities;
        const int32_t weight = instance.weightOf(item);
        int64_t count = 0;
        forEachReachedBelow(capacities, weight, [&count](int32_t) { ++count; });
        const int64_t cells = int64_t{capacity} + 1;
        if (count * kBitsPerListedCapacity < cells) {
            Row& below = rows[static_cast<size_t>(item - 1)];
            makeSparse(below, count);
            int32_t* next = below.capacities.data();
            forEachReachedBelow(capacities, weight, [&next](int32_t c) { *next++ = c; });
            return;
        }
        // The bits of every dense row, two rows of costs and the reached bits, charged ahead by
        // the count of the table's need.
        for (int32_t denseItem = 0; denseItem < item; ++denseItem) {
            Row& dense = rows[static_cast<size_t>(denseItem)];
            dense.dense = true;
            makeZeros(dense.taken, wordsFor(cells));
        }
        makeCosts(cells);
        makeZeros(reached, wordsFor(cells));
        forEachReachedBelow(capacities, weight, [this](int32_t c) {
            reached[static_cast<size_t>(c / kBitsPerWord)] |= uint64_t{1} << (c % kBitsPerWord);
        });
    }

    static void makeSparse(Row& row, int64_t cells) {
        makeZeros(row.capacities, cells);
        makeZeros(row.taken, wordsFor(cells));
    }

    void makeCosts(int64_t cells) {
        makeZeros(table.below, cells);
        makeZeros(table.here, cells);
    }

    const Instance& instance;
    ChargedVector<Row>& rows;
    Table& table;
    const int32_t capacity;
    ChargedVector<uint64_t> reached;  // of the dense row being counted
};

// The best costs of a row below: none (no item left, every cost 0), a dense row by capacity, or a
// sparse row looked up at ascending capacities, each of which it holds.
struct NothingBelow {
    int64_t operator()(int32_t) const { return 0; }
};

struct DenseBelow {
    const int64_t* costs;
    int64_t operator()(int32_t capacity) const { return costs[capacity]; }
};

struct SparseBelow {
    const int32_t* capacities;
    const int64_t* costs;
    size_t position = 0;
    int64_t operator()(int32_t capacity) {
        while (capacities[position] < capacity) {
            ++position;
        }
        return costs[position];
    }
};

// Computes the best costs of every row from item 0 up, with two rows of costs, and marks in each
// row the cells where taking the item wins (on equal cost it does).
class CostPass {
  public:
    CostPass(const Instance& instanceToSolve, Table& table)
        : instance(instanceToSolve),
          rows(table.rows),
          below(table.below),
          here(table.here),
          capacity(instanceToSolve.capacity()) {}

    void run() {
        for (int32_t item = 0; item < instance.itemCount(); ++item) {
            Row& row = rows[static_cast<size_t>(item)];
            if (row.dense) {
                computeDense(row, item);
            } else if (item == 0) {
                computeSparse(row, item, NothingBelow{}, NothingBelow{});
            } else if (rows[static_cast<size_t>(item - 1)].dense) {
                computeSparse(row, item, DenseBelow{below.data()}, DenseBelow{below.data()});
            } else {
                const int32_t* capacities = rows[static_cast<size_t>(item - 1)].capacities.data();
                computeSparse(row, item, SparseBelow{capacities, below.data()},
                              SparseBelow{capacities, below.data()});
            }
            std::swap(below, here);
        }
    }

  private:
    // Every capacity from the row's lowest up; below holds the costs of the row below (zeros for
    // item 0) at least from its lowest reached capacity up.
    void computeDense(Row& row, int32_t item) {
        const int64_t lowest = row.lowest;
        const int64_t weight = instance.weightOf(item);
        const int64_t cost = instance.costOf(item);
        // From the weight of items 0 to item up, every selection of them fits: the best cost is
        // that of all items of positive cost, and the item is taken unless its cost is negative.
        weightSoFar += weight;
        const int64_t end = int64_t{capacity} + 1;
        const int64_t allFitFrom = std::clamp(weightSoFar, lowest, end);
        const int64_t fitsFrom = std::min(std::max(lowest, weight), allFitFrom);
        std::copy(below.begin() + lowest, below.begin() + fitsFrom, here.begin() + lowest);
        const int64_t* keep = below.data();
        int64_t* best = here.data();
        for (int64_t c = fitsFrom; c < allFitFrom;) {
            const int64_t blockEnd = std::min(allFitFrom, c + kBitsPerWord - c % kBitsPerWord);
            uint64_t takenBits = 0;
            for (int64_t shift = c % kBitsPerWord; c < blockEnd; ++c, ++shift) {
                const int64_t withItem = keep[c - weight] + cost;
                const bool take = withItem >= keep[c];
                best[c] = take ? withItem : keep[c];
                takenBits |= uint64_t{take} << shift;
            }
            row.taken[static_cast<size_t>((c - 1) / kBitsPerWord)] = takenBits;
        }
        allCostsSoFar += std::max<int64_t>(cost, 0);
        std::fill(here.begin() + allFitFrom, here.end(), allCostsSoFar);
        if (cost >= 0) {
            setBits(row.taken, allFitFrom, end);
        }
    }

    // Sets bits from to end - 1 of words whose bits from and up are all clear.
    static void setBits(ChargedVector<uint64_t>& words, int64_t from, int64_t end) {
        for (int64_t bit = from; bit < end && bit % kBitsPerWord != 0; ++bit) {
            words[static_cast<size_t>(bit / kBitsPerWord)] |= uint64_t{1} << (bit % kBitsPerWord);
        }
        const int64_t firstWhole = wordsFor(from);
        std::fill(words.begin() + firstWhole, words.end(), ~uint64_t{0});
    }

    template <typename Below>
    void computeSparse(Row& row, int32_t item, Below keepAt, Below withAt) {
        const int32_t weight = instance.weightOf(item);
        const int64_t cost = instance.costOf(item);
        const size_t cells = row.capacities.size();
        for (size_t cell = 0; cell < cells; ++cell) {
            const int32_t c = row.capacities[cell];
            int64_t best = keepAt(c);
            if (c >= weight) {
                const int64_t withItem = withAt(c - weight) + cost;
                if (withItem >= best) {
                    best = withItem;
                    row.taken[cell / kBitsPerWord] |= uint64_t{1} << (cell % kBitsPerWord);
                }
            }
            here[cell] = best;
        }
    }

    const Instance& instance;
    ChargedVector<Row>& rows;
    ChargedVector<int64_t>& below;
    ChargedVector<int64_t>& here;
    const int32_t capacity;
    int64_t weightSoFar = 0;    // of items 0 to the last dense row's item
    int64_t allCostsSoFar = 0;  // of the same items, those of positive cost
};

// Whether taking the item wins at the cell of capacity c, which the row reaches.
bool takenAt(const Row& row, int32_t c) {
    if (row.dense) {
        return bitOf(row.taken, c);
    }
    const auto cell =
        std::lower_bound(row.capacities.begin(), row.capacities.end(), c) - row.capacities.begin();
    return bitOf(row.taken, cell);
}

}  // namespace

uint64_t DynamicProgrammingSolver::memoryBound(const Instance& instance) {
    if (instance.itemCount() <= 0 || instance.capacity() < 0) {
        return 0;
    }
    // Every row kept as a list (fewer listed capacities than one in kBitsPerListedCapacity) or as
    // bits; the two rows of costs and the reached bits of the dense rows once.
    const int64_t cells = int64_t{instance.capacity()} + 1;
    const uint64_t perRow =
        sizeof(Row) + std::max(listBytes(cells / kBitsPerListedCapacity), bitsBytes(cells));
    return static_cast<uint64_t>(instance.itemCount()) * perRow + costBytes(cells) +
           bitsBytes(cells);
}

Answer DynamicProgrammingSolver::solveFitting(const Instance& instance) {
    const int32_t itemCount = instance.itemCount();
    const int32_t capacity = instance.capacity();
    Selection best(instance);
    if (itemCount <= 0) {
        // Without items there is no table: nothing can be chosen.
        return Answer{std::move(best), 0};
    }
    Table table(budget());
    table.rows.assign(static_cast<size_t>(itemCount), Row(budget()));
    MemoryAdvance tableMemory(budget());
    NeedCount(instance, tableMemory).run();
    const int64_t steps = ReachPass(instance, table, budget()).run();
    CostPass(instance, table).run();
    const ChargedVector<Row>& rows = table.rows;

    int32_t c = capacity;
    for (int32_t item = itemCount - 1; item >= 0; --item) {
        if (takenAt(rows[static_cast<size_t>(item)], c)) {
            best.add(instance, item);
            c -= instance.weightOf(item);
        }
    }
    return Answer{std::move(best), steps};
}

}  // namespace knapsack
