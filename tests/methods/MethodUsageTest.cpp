// The texts made from the rows of a method table: the list of the usage texts and the catalogue
// that `solver --list-methods` prints. A table with one more row shows that a new method needs
// nothing but its row.

#include "methods/MethodUsage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "methods/MethodParameter.h"
#include "methods/MethodTable.h"

namespace knapsack {
namespace {

constexpr MethodParameter kRounds{
    "ROUNDS", "rounds", 1, true, 100, false, 3, "10", "a number of rounds from 1 below 100"};

// The program's table and one more row: an inexact method with a parameter of its own, and
// after it an exact one without.
std::vector<MethodRow> tableWithTwoMore() {
    std::vector<MethodRow> rows(MethodTable::rows().begin(), MethodTable::rows().end());
    MethodRow withParameter = rows.front();
    withParameter.number = 10;
    withParameter.name = "random restarts";
    withParameter.exact = false;
    withParameter.description = "greedy from random starts, ROUNDS of them";
    withParameter.parameter = &kRounds;
    MethodRow plain = rows.front();
    plain.number = 11;
    plain.name = "another search";
    plain.description = "another exhaustive search";
    rows.push_back(withParameter);
    rows.push_back(plain);
    return rows;
}

TEST(MethodUsage, TheUsageListHasALineForEveryRow) {
    const std::string programs = methodUsageLines();
    EXPECT_EQ(methodUsageLines(tableWithTwoMore()),
              programs +
                  "  10  greedy from random starts, ROUNDS of them\n"
                  "  11  another exhaustive search\n");
    EXPECT_TRUE(programs.starts_with("  1  exhaustive search\n  2  greedy by cost/weight ratio\n"));
}

TEST(MethodUsage, TheCatalogueHasALineOfNineFieldsForEveryRow) {
    const std::string programs = methodCatalogue();
    EXPECT_EQ(methodCatalogue(tableWithTwoMore()),
              programs +
                  "10\t10:ROUNDS\trandom restarts\tno\tROUNDS\trounds\t[1,100)\t3\t"
                  "greedy from random starts, ROUNDS of them\n"
                  "11\t11\tanother search\tyes\t\t\t\t\tanother exhaustive search\n");
    EXPECT_TRUE(programs.starts_with(
        "number\tkey\tname\texact\tparameter\tmeaning\trange\tdefault\tdescription\n"
        "1\t1\texhaustive\tyes\t\t\t\t\texhaustive search\n"));
}

// The names that the experiment tool prints, and the exact methods, as the catalogue's readers
// know them.
TEST(MethodUsage, NamesAndExactnessOfTheMethods) {
    const std::vector<std::string> names{
        "exhaustive",           "ratio greedy",       "branch and bound",
        "dynamic programming",  "improved greedy",    "dynamic programming by cost",
        "approximation scheme", "meet in the middle", "core method"};
    std::vector<std::string> tableNames;
    std::vector<int32_t> exact;
    for (const MethodRow& row : MethodTable::rows()) {
        tableNames.emplace_back(row.name);
        if (row.exact) {
            exact.push_back(row.number);
        }
    }
    EXPECT_EQ(tableNames, names);
    EXPECT_EQ(exact, (std::vector<int32_t>{1, 3, 4, 6, 8, 9}));
    EXPECT_EQ(methodKeyText(*MethodTable::find(7)), "7:EPSILON");
    EXPECT_EQ(methodKeyText(*MethodTable::find(4)), "4");
}

}  // namespace
}  // namespace knapsack
