#include "methods/MethodTable.h"

#include <gtest/gtest.h>

#include "WorkedExamples.h"
#include "model/Instance.h"

namespace knapsack::testing_methods {
namespace {

TEST(MethodTable, EachNumberMakesItsMethod) {
    // One instance on which the methods differ in their steps.
    const Instance instance("1 4 10 5 10 4 40 6 30 3 50");
    struct Expected {
        int32_t method;
        int64_t steps;
    };
    for (const Expected expected :
         {Expected{1, 13}, Expected{2, 15}, Expected{3, 10}, Expected{4, 14}, Expected{5, 15 + 4},
          Expected{6, 21}, Expected{7, 22}, Expected{8, 14}, Expected{9, 7}}) {
        // Method 7 with epsilon 0.5 scales the costs by 6.25.
        const auto method = testMethods().create(expected.method, {0.5});
        ASSERT_NE(method, nullptr) << expected.method;
        const Answer answer = method->solve(instance);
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
        const auto method = testMethods().create(number);
        method->solve(instance);
        method->solve(other);
        const Answer again = method->solve(instance);
        EXPECT_EQ(chosenItems(again.best), chosenItems(fresh.best)) << "method " << number;
        EXPECT_EQ(again.best.cost(), fresh.best.cost()) << "method " << number;
        EXPECT_EQ(again.best.weight(), fresh.best.weight()) << "method " << number;
        EXPECT_EQ(again.steps, fresh.steps) << "method " << number;
    }
}

TEST(MethodTable, OtherNumbersMakeNoMethod) {
    for (int32_t number : {0, 10, -1, 2147483647}) {
        EXPECT_EQ(testMethods().create(number), nullptr) << number;
    }
    EXPECT_EQ(MethodTable::numbers(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
}  // namespace knapsack::testing_methods
