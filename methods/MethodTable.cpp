#include "methods/MethodTable.h"

#include <array>

#include "methods/ApproximationSchemeSolver.h"
#include "methods/BranchAndBoundSolver.h"
#include "methods/CoreSolver.h"
#include "methods/CostDynamicProgrammingSolver.h"
#include "methods/DynamicProgrammingSolver.h"
#include "methods/ExhaustiveSolver.h"
#include "methods/ImprovedGreedySolver.h"
#include "methods/MeetInTheMiddleSolver.h"
#include "methods/RatioGreedySolver.h"

namespace knapsack {

namespace {

template <typename PlainMethod>
std::unique_ptr<Method> create(const MethodSettings&) {
    return std::make_unique<PlainMethod>();
}

// A method that charges its memory to the runner's budget.
template <typename BudgetedMethod>
std::unique_ptr<Method> createBudgeted(const MethodSettings& settings) {
    return std::make_unique<BudgetedMethod>(settings.budget);
}

constexpr MethodParameter kAccuracy{
    .name = "EPSILON",
    .meaning = "accuracy",
    .lowest = 0,
    .lowestIncluded = false,
    .highest = 1,
    .highestIncluded = false,
    .defaultValue = 0.5,
    .example = "0.1",
    .description = "a decimal number between 0 and 1 such as 0.1",
};

// The approximation scheme with its accuracy. The programs refuse a parameter that is not one
// before the method is made; made without one (as the tables of tests over every method make
// it), it takes the default.
std::unique_ptr<Method> createApproximationScheme(const MethodSettings& settings) {
    return std::make_unique<ApproximationSchemeSolver>(
        kAccuracy.valueOf(settings.parameter).value_or(kAccuracy.defaultValue), settings.budget);
}

// The depth-first walk of methods 1 and 3 nests one call per item, and one more that ends.
int64_t oneLevelPerItem(const Instance& instance) {
    return int64_t{instance.itemCount()} + 1;
}

constexpr MethodNeeds kArithmeticOnly{};
constexpr MethodNeeds kItemDeepRecursion{.recursionDepth = &oneLevelPerItem};
constexpr MethodNeeds kBudgetedMemory{.memoryBound = &DynamicProgrammingSolver::memoryBound};
// The scaled table of the approximation scheme is never larger than the unscaled one.
constexpr MethodNeeds kTableOverCosts{.memoryBound = &CostDynamicProgrammingSolver::memoryBound};
constexpr MethodNeeds kHalfLists{.memoryBound = &MeetInTheMiddleSolver::memoryBound};
constexpr MethodNeeds kCoreStates{.memoryBound = &CoreSolver::memoryBound};

constexpr bool kExact = true;
constexpr bool kInexact = false;

// One row per method, in the order of their numbers; a new method is a new row.
// clang-format off
constexpr std::array kMethods{
    MethodRow{1, "exhaustive", kExact, "exhaustive search",
              &create<ExhaustiveSolver>, kItemDeepRecursion},
    MethodRow{2, "ratio greedy", kInexact, "greedy by cost/weight ratio",
              &create<RatioGreedySolver>, kArithmeticOnly},
    MethodRow{3, "branch and bound", kExact, "branch and bound",
              &create<BranchAndBoundSolver>, kItemDeepRecursion},
    MethodRow{4, "dynamic programming", kExact, "dynamic programming over the capacity",
              &createBudgeted<DynamicProgrammingSolver>, kBudgetedMemory},
    MethodRow{5, "improved greedy", kInexact, "ratio greedy improved by the best single item",
              &create<ImprovedGreedySolver>, kArithmeticOnly},
    MethodRow{6, "dynamic programming by cost", kExact, "dynamic programming over the costs",
              &createBudgeted<CostDynamicProgrammingSolver>, kTableOverCosts},
    MethodRow{7, "approximation scheme", kInexact,
              "approximation scheme: a cost of at least (1 - EPSILON) times the optimum",
              &createApproximationScheme, kTableOverCosts, &kAccuracy},
    MethodRow{8, "meet in the middle", kExact, "meet in the middle",
              &createBudgeted<MeetInTheMiddleSolver>, kHalfLists},
    MethodRow{9, "core method", kExact,
              "core method: dynamic programming over a core around the break item",
              &createBudgeted<CoreSolver>, kCoreStates},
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
