// What every method answers where there are no items or nothing fits, and how the methods that
// keep tables or lists (those with a memory bound) treat their budget.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WorkedExamples.h"
#include "methods/MemoryBudget.h"
#include "methods/MethodTable.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

// The answers differ by method: where the runner would answer for them all, some would lose the
// steps they count there, so each method answers these itself, the budgeted ones through their
// shared base.
TEST(EdgeInstances, EveryMethodAnswersNoItemsAndNothingFitsWithItsOwnSteps) {
    struct Case {
        const char* line;
        std::map<int32_t, int64_t> steps;  // by method; 0 for the others
    };
    const Case cases[] = {
        // Meet in the middle counts the empty subsets of its halves and matches them; the core
        // method counts the break solution's state.
        {"1 0 10", {{8, 3}, {9, 1}}},
        {"1 -4 10", {{8, 3}, {9, 1}}},  // a negative count: no items
        // The greedy methods examine the items before the first does not fit; the improved one
        // then looks for the most costly item.
        {"1 2 -1 1 5 2 6", {{2, 1 + 2}, {5, 1 + 2 + 2}}},
        {"1 0 -1", {}},
    };
    for (const Case& c : cases) {
        const Instance instance(c.line);
        for (const int32_t number : MethodTable::numbers()) {
            const Answer answer = solveWith(number, instance);
            const auto steps = c.steps.find(number);
            EXPECT_EQ(answer.steps, steps == c.steps.end() ? 0 : steps->second)
                << "method " << number << ", " << c.line;
            EXPECT_EQ(answer.best.cost(), 0);
            EXPECT_EQ(chosenItems(answer.best), std::vector<int32_t>{});
        }
    }
}

// The rows of the methods that charge a budget.
std::vector<const MethodRow*> budgetedRows() {
    std::vector<const MethodRow*> rows;
    for (const MethodRow& row : MethodTable::rows()) {
        if (row.needs.memoryBound != nullptr) {
            rows.push_back(&row);
        }
    }
    return rows;
}

// The method of the row, charging the budget; method 7 with a fine accuracy, which scales its
// costs down little.
std::unique_ptr<Method> madeWith(const MethodRow& row, MemoryBudget& budget) {
    return row.create(MethodSettings{budget, "0.001"});
}

TEST(BudgetedMethods, AnInstanceWhereNothingFitsIsAnsweredWithoutMemory) {
    ASSERT_FALSE(budgetedRows().empty());
    for (const MethodRow* row : budgetedRows()) {
        MemoryBudget none(0);
        const Answer answer = madeWith(*row, none)->solve(Instance("1 3 -2 1 4 2 5 3 6"));
        EXPECT_EQ(answer.steps, 0) << "method " << row->number;
        EXPECT_EQ(answer.best.cost(), 0) << "method " << row->number;
    }
}

// Items of weights 2^20 plus a power of two and their index, each a little more costly than heavy,
// and room for about half of them: every subset has a weight and cost of its own, so that the
// tables and lists of every method grow with the subsets of the items.
std::string distinctSubsetsLine(int32_t itemCount) {
    std::string items;
    int64_t totalWeight = 0;
    for (int32_t i = 0; i < itemCount; ++i) {
        const int64_t weight = (int64_t{1} << 20) + (int64_t{1} << (i % 20)) + i;
        items += ' ' + std::to_string(weight) + ' ' + std::to_string(weight + 7 * i);
        totalWeight += weight;
    }
    return "1 " + std::to_string(itemCount) + ' ' + std::to_string(totalWeight / 2) + items;
}

TEST(BudgetedMethods, ASolveGivesBackAllItChargedWhetherItEndsOrIsRefused) {
    const Instance fits("1 4 10 5 10 4 40 6 30 3 50");
    const Instance beyond(distinctSubsetsLine(32));
    for (const MethodRow* row : budgetedRows()) {
        SCOPED_TRACE("method " + std::to_string(row->number));
        MemoryBudget budget(uint64_t{1} << 20);
        const std::unique_ptr<Method> method = madeWith(*row, budget);
        const Answer first = method->solve(fits);
        EXPECT_EQ(budget.chargedBytes(), 0u);
        EXPECT_THROW(method->solve(beyond), MemoryBudgetExceeded);
        EXPECT_EQ(budget.chargedBytes(), 0u);
        const Answer again = method->solve(fits);
        EXPECT_EQ(again.steps, first.steps);
        EXPECT_EQ(again.best.cost(), first.best.cost());
    }
}

}  // namespace
}  // namespace knapsack::testing_methods
