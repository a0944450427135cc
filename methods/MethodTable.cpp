#include "methods/MethodTable.h"

#include <array>
#include <utility>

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

struct MethodRow {
    int32_t number;
    std::unique_ptr<Method> (*create)(const MemoryBudget::HeadroomProbe&, const MethodParameters&);
    bool takesEpsilon = false;
};

template <typename PlainMethod>
std::unique_ptr<Method> create(const MemoryBudget::HeadroomProbe&, const MethodParameters&) {
    return std::make_unique<PlainMethod>();
}

// A method that charges its memory to a budget of the machine's memory.
template <typename BudgetedMethod>
std::unique_ptr<Method> createBudgeted(const MemoryBudget::HeadroomProbe& headroom,
                                       const MethodParameters&) {
    return std::make_unique<BudgetedMethod>(MemoryBudget::ofMachine(headroom));
}

std::unique_ptr<Method> createApproximationScheme(const MemoryBudget::HeadroomProbe& headroom,
                                                  const MethodParameters& parameters) {
    return std::make_unique<ApproximationSchemeSolver>(parameters.epsilon,
                                                       MemoryBudget::ofMachine(headroom));
}

// One row per method; a new method is a new row.
// clang-format off
constexpr std::array kMethods{
    MethodRow{1, &create<ExhaustiveSolver>},
    MethodRow{2, &create<RatioGreedySolver>},
    MethodRow{3, &create<BranchAndBoundSolver>},
    MethodRow{4, &createBudgeted<DynamicProgrammingSolver>},
    MethodRow{5, &create<ImprovedGreedySolver>},
    MethodRow{6, &createBudgeted<CostDynamicProgrammingSolver>},
    MethodRow{7, &createApproximationScheme, true},
    MethodRow{8, &createBudgeted<MeetInTheMiddleSolver>},
    MethodRow{9, &createBudgeted<CoreSolver>},
};
// clang-format on

}  // namespace

MethodTable::MethodTable(MemoryBudget::HeadroomProbe headroom)
    : memoryHeadroom(std::move(headroom)) {}

std::unique_ptr<Method> MethodTable::create(int32_t methodNumber,
                                            const MethodParameters& parameters) const {
    for (const MethodRow& row : kMethods) {
        if (row.number == methodNumber) {
            return row.create(memoryHeadroom, parameters);
        }
    }
    return nullptr;
}

bool MethodTable::takesEpsilon(int32_t methodNumber) {
    for (const MethodRow& row : kMethods) {
        if (row.number == methodNumber) {
            return row.takesEpsilon;
        }
    }
    return false;
}

std::vector<int32_t> MethodTable::numbers() {
    std::vector<int32_t> numbers;
    for (const MethodRow& row : kMethods) {
        numbers.push_back(row.number);
    }
    return numbers;
}

}  // namespace knapsack
