// `solver --help`: the word alone prints the usage and touches no file; with anything else it is
// an ordinary argument.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "methods/MethodTable.h"

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;

TEST(SolverHelp, TheWordAloneDescribesArgumentsMethodsAndFailures) {
    const ProgramResult result = runProgram(SOLVER_PROGRAM, {"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    const std::string& usage = result.standardOutput;
    EXPECT_TRUE(
        usage.starts_with("usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD [EPSILON]\n"));
    for (const char* expected : {"1  exhaustive search",
                                 "2  greedy by cost/weight ratio",
                                 "3  branch and bound",
                                 "4  dynamic programming",
                                 "5  ratio greedy improved by the best single item",
                                 "6  dynamic programming over the costs",
                                 "7  approximation scheme",
                                 "8  meet in the middle",
                                 "9  core method",
                                 "Spatna presnost",
                                 "Malo parametru",
                                 "Nelze otevrit soubor NAME",
                                 "Stejny vstupni a vystupni soubor",
                                 "Stejny vystupni soubor dvakrat",
                                 "Chyba pri cteni souboru",
                                 "Zaporna vaha nebo cena",
                                 "Spatne cislo algoritmu",
                                 "Chyba pri zapisu souboru",
                                 "Nedostatek pameti",
                                 "Opakovane pridani",
                                 "index out of bounds",
                                 "exit\nstatus 1",
                                 "Exit status 0"}) {
        EXPECT_NE(usage.find(expected), std::string::npos) << expected;
    }
}

TEST(SolverHelp, ListsEveryMethodOfTheTableInOrderOfTheirNumbers) {
    const std::string usage = runProgram(SOLVER_PROGRAM, {"--help"}).standardOutput;
    const std::string heading = "METHOD is the number of the method:\n";
    const std::size_t first = usage.find(heading);
    const std::size_t end = usage.find("EPSILON, needed by method 7 only");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string expected;
    for (const knapsack::MethodRow& row : knapsack::MethodTable::rows()) {
        expected += "  " + std::to_string(row.number) + "  " + row.description + "\n";
    }
    EXPECT_EQ(usage.substr(first + heading.size(), end - first - heading.size()), expected);
}

TEST(SolverHelp, WithOtherArgumentsItIsAnOrdinaryArgument) {
    testing_support::TempDir directory;
    const struct {
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {{"--help", "x"}, "Exception : Malo parametru \n"},
        {{"x", "--help"}, "Exception : Malo parametru \n"},
        {{"--help", directory.file("s"), directory.file("c"), directory.file("t"), "1"},
         "Exception : Nelze otevrit soubor --help \n"},
        {{"-h"}, "Exception : Malo parametru \n"},
        {{"--HELP"}, "Exception : Malo parametru \n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.arguments[0] + " and " + std::to_string(row.arguments.size() - 1) +
                     " more");
        const ProgramResult result = runProgram(SOLVER_PROGRAM, row.arguments);
        EXPECT_EQ(result.standardOutput, row.output);
        EXPECT_EQ(result.exitStatus, 1);
    }
    EXPECT_FALSE(testing_support::fileExists(directory.file("s")));
}

}  // namespace
