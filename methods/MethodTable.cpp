#include "methods/MethodTable.h"

#include <array>

#include "methods/BranchAndBoundSolver.h"
#include "methods/DynamicProgrammingSolver.h"
#include "methods/ExhaustiveSolver.h"
#include "methods/ImprovedGreedySolver.h"
#include "methods/RatioGreedySolver.h"

namespace knapsack {

namespace {

template <typename PlainMethod>
std::unique_ptr<Method> create(const MethodSettings&) {
    return std::make_unique<PlainMethod>();
}

std::unique_ptr<Method> createDynamicProgramming(const MethodSettings& settings) {
    return std::make_unique<DynamicProgrammingSolver>(settings.budget);
}

// The depth-first walk of methods 1 and 3 nests one call per item, and one more that ends.
int64_t oneLevelPerItem(const Instance& instance) {
    return int64_t{instance.itemCount()} + 1;
}

constexpr MethodNeeds kArithmeticOnly{};
constexpr MethodNeeds kItemDeepRecursion{.recursionDepth = &oneLevelPerItem};
constexpr MethodNeeds kBudgetedMemory{.memoryBound = &DynamicProgrammingSolver::memoryBound};

// One row per method, in the order of their numbers; a new method is a new row.
// clang-format off
constexpr std::array kMethods{
    MethodRow{1, "exhaustive search", &create<ExhaustiveSolver>, kItemDeepRecursion},
    MethodRow{2, "greedy by cost/weight ratio", &create<RatioGreedySolver>, kArithmeticOnly},
    MethodRow{3, "branch and bound", &create<BranchAndBoundSolver>, kItemDeepRecursion},
    MethodRow{4, "dynamic programming over the capacity", &createDynamicProgramming,
              kBudgetedMemory},
    MethodRow{5, "ratio greedy improved by the best single item", &create<ImprovedGreedySolver>,
              kArithmeticOnly},
};
// clang-format on

}  // namespace

std::span<const MethodRow> MethodTable::rows() {
    return kMethods;
}

const MethodRow* MethodTable::find(int32_t methodNumber) {
    for (const MethodRow& row : kMethods) {
        if (row.number == methodNumber) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<int32_t> MethodTable::numbers() {
    std::vector<int32_t> numbers;
    for (const MethodRow& row : kMethods) {
        numbers.push_back(row.number);
    }
    return numbers;
}

}  // namespace knapsack
