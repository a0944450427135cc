#include "methods/MethodTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "WorkedExamples.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

TEST(MethodTable, EachNumberMakesItsMethod) {
    // One instance on which the five methods differ in their steps.
    const Instance instance("1 4 10 5 10 4 40 6 30 3 50");
    struct Expected {
        int32_t method;
        int64_t steps;
    };
    // Method 7 is made with epsilon 0.5, which scales the costs by 6.25.
    for (const Expected expected :
         {Expected{1, 13}, Expected{2, 15}, Expected{3, 10}, Expected{4, 14}, Expected{5, 15 + 4},
          Expected{6, 21}, Expected{7, 22}, Expected{8, 14}, Expected{9, 7}}) {
        TestMethod method(expected.method);
        ASSERT_TRUE(method.exists()) << expected.method;
        const Answer answer = method.solve(instance);
        EXPECT_EQ(answer.steps, expected.steps) << expected.method;
        EXPECT_EQ(answer.best.cost(), 90) << expected.method;
    }
}

// An object that solved other instances before answers exactly as a new one: every solve starts
// from scratch.
TEST(MethodTable, EveryMethodSolvesAgainFromScratch) {
    const Instance instance("1 4 10 5 10 4 40 6 30 3 50");
    const Instance other("2 3 100 10 1 20 2 30 3");
    for (int32_t number : MethodTable::numbers()) {
        const Answer fresh = solveWith(number, instance);
        TestMethod method(number);
        method.solve(instance);
        method.solve(other);
        const Answer again = method.solve(instance);
        EXPECT_EQ(chosenItems(again.best), chosenItems(fresh.best)) << "method " << number;
        EXPECT_EQ(again.best.cost(), fresh.best.cost()) << "method " << number;
        EXPECT_EQ(again.steps, fresh.steps) << "method " << number;
    }
}

TEST(MethodTable, OtherNumbersMakeNoMethod) {
    const int32_t afterTheLast = MethodTable::numbers().back() + 1;
    for (int32_t number : {0, afterTheLast, -1, 2147483647}) {
        EXPECT_EQ(MethodTable::find(number), nullptr) << number;
        EXPECT_FALSE(TestMethod(number).exists()) << number;
    }
    EXPECT_EQ(MethodTable::numbers(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Only the walks of methods 1 and 3 recurse, one level per item and one that ends; the methods
// that keep tables or lists (4, 6 to 9) take memory from a budget, at most what their bounds say.
TEST(MethodTable, EachMethodSaysWhatItNeedsFromTheMachine) {
    const Instance instance("1 6 100 5 10 4 40 6 30 3 50 1 1 2 2");
    for (const MethodRow& row : MethodTable::rows()) {
        SCOPED_TRACE("method " + std::to_string(row.number));
        const bool recurses = row.number == 1 || row.number == 3;
        ASSERT_EQ(row.needs.recursionDepth != nullptr, recurses);
        if (recurses) {
            EXPECT_EQ(row.needs.recursionDepth(instance), 7);
        }
        const bool budgeted = row.number == 4 || row.number >= 6;
        ASSERT_EQ(row.needs.memoryBound != nullptr, budgeted);
        if (budgeted) {
            // The bound holds: a budget of exactly that much never refuses the solve.
            MemoryBudget budget(row.needs.memoryBound(instance));
            EXPECT_NO_THROW(row.create(MethodSettings{budget, "0.5"})->solve(instance));
        }
        EXPECT_NE(std::string(row.description), "");
    }
}

// A line may give a negative item count: the instance has no items, and each method's memory bound
// is that of an instance without items.
TEST(MethodTable, TheMemoryBoundOfANegativeItemCountIsThatOfNoItems) {
    const Instance withoutItems("1 0 3");
    const Instance negativeCount("2 -14 3 1");
    for (const MethodRow& row : MethodTable::rows()) {
        if (row.needs.memoryBound != nullptr) {
            EXPECT_EQ(row.needs.memoryBound(negativeCount), row.needs.memoryBound(withoutItems))
                << "method " << row.number;
        }
    }
}

// The rows come in the order of their numbers, each number once: the order of the usage texts and
// of the catalogue.
TEST(MethodTable, RowsAreInTheOrderOfTheirNumbers) {
    const std::span<const MethodRow> rows = MethodTable::rows();
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_LT(rows[i - 1].number, rows[i].number);
    }
}

// A method made without a parameter is the method made with its default; its example is a
// parameter it takes, and one that reaches the method (the approximation scheme's steps change).
TEST(MethodTable, AMethodWithAParameterIsMadeWithItsDefaultWhenGivenNone) {
    const Instance instance("1 4 10 5 10 4 40 6 30 3 50");
    ASSERT_NE(MethodTable::find(7)->parameter, nullptr);
    for (const MethodRow& row : MethodTable::rows()) {
        if (row.parameter == nullptr) {
            continue;
        }
        SCOPED_TRACE("method " + std::to_string(row.number));
        const MethodParameter& parameter = *row.parameter;
        EXPECT_EQ(parameter.valueOf(parameter.defaultText()), parameter.defaultValue);
        ASSERT_TRUE(parameter.valueOf(parameter.example).has_value());
        MemoryBudget budget(uint64_t{1} << 30);
        const auto solve = [&](std::optional<std::string_view> text) {
            return row.create(MethodSettings{budget, text})->solve(instance).steps;
        };
        EXPECT_EQ(solve(std::nullopt), solve(parameter.defaultText()));
        EXPECT_NE(solve(std::nullopt), solve(parameter.example));
    }
}

}  // namespace
}  // namespace knapsack::testing_methods
