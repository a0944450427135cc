// `solver --help` and `solver --list-methods`: the word alone prints the usage or the catalogue of
// the methods and touches no file; with anything else it is an ordinary argument.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "methods/MethodParameter.h"
#include "methods/MethodTable.h"
#include "solver/Usage.h"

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
    // starts_with requires the usage line to be the very first line of the output, not just
    // somewhere in it.
    EXPECT_TRUE(
        usage.starts_with("usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD [EPSILON]\n"));
    // "exit\nstatus 1" is searched with its line break, so it matches only where the help text
    // breaks its line between those two words.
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
        // find checks only that each text is present; its position and exact surroundings are left
        // to IsTheRecordedText.
        EXPECT_NE(usage.find(expected), std::string::npos) << expected;
    }
}

TEST(SolverHelp, ListsEveryMethodOfTheTableInOrderOfTheirNumbers) {
    const std::string usage = runProgram(SOLVER_PROGRAM, {"--help"}).standardOutput;
    const std::string heading = "METHOD is the number of the method:\n";
    // The text between this heading and the EPSILON line must be exactly one line per table row,
    // so the catalogue in the help comes from MethodTable::rows() in row order, with nothing else
    // between.
    const std::size_t first = usage.find(heading);
    const std::size_t end = usage.find("EPSILON, needed by method 7 only");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string expected;
    for (const knapsack::MethodRow& row : knapsack::MethodTable::rows()) {
        expected += "  " + std::to_string(row.number) + "  " + row.description + "\n";
    }
    // The slice starts just past the heading and ends at the EPSILON line's first character, so
    // its length is end minus first minus the heading's length.
    EXPECT_EQ(usage.substr(first + heading.size(), end - first - heading.size()), expected);
}

// The whole text, byte for byte as recorded: the lines made from the method table included.
TEST(SolverHelp, IsTheRecordedText) {
    // The expected text is read from the recorded file at test time, so any change to the help
    // text needs solver-help.txt changed with it.
    const ProgramResult result = runProgram(SOLVER_PROGRAM, {"--help"});
    EXPECT_EQ(result.standardOutput,
              testing_support::readFile(KNAPSACK_TEST_DATA "/usage/solver-help.txt"));
}

// The catalogue that the experiment tool reads, as the recorded file has it: the fields of every
// row, TAB-separated, on standard output.
TEST(SolverListMethods, TheWordAlonePrintsTheCatalogueOfTheMethods) {
    // Only the word alone counts; the listing must match the recorded file byte for byte, since
    // another tool parses it.
    const ProgramResult result = runProgram(SOLVER_PROGRAM, {"--list-methods"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.standardOutput,
              testing_support::readFile(KNAPSACK_TEST_DATA "/usage/solver-list-methods.txt"));
}

TEST(SolverListMethods, AFullStandardOutputIsExitStatusOne) {
    for (const char* word : {"--list-methods", "--help"}) {
        // /dev/full accepts the open but fails every write. The shell execs the solver, with $0 as
        // the program and $1 as the word, so the exit status seen here is the solver's own. It
        // must be 1 when the text cannot be written.
        const ProgramResult result =
            runProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", SOLVER_PROGRAM, word});
        EXPECT_EQ(result.exitStatus, 1) << word;
    }
}

// A method with a parameter of its own, added to the table, is in every line that names the
// methods' parameters.
TEST(SolverHelp, AMethodWithAParameterIsPickedUpFromItsRow) {
    // Only two fields show in the text checked below: the name ROUNDS and the last field, the
    // range text in the parameter sentence.
    static constexpr knapsack::MethodParameter kRounds{
        "ROUNDS", "rounds", 1, true, 100, false, 3, "10", "a whole number from 1 below 100"};
    std::vector<knapsack::MethodRow> rows(knapsack::MethodTable::rows().begin(),
                                          knapsack::MethodTable::rows().end());
    // The extra row copies the first row so that every other field is valid. It then takes the
    // next free number and its own description and parameter.
    knapsack::MethodRow extra = rows.front();
    extra.number = rows.back().number + 1;
    extra.description = "random restarts";
    extra.parameter = &kRounds;
    rows.push_back(extra);
    // usageText is called directly with a copied and extended list, so the real table stays as it
    // is. The last check confirms that the real table still gives the recorded text.
    const std::string usage = knapsack::usageText(rows);
    const std::string number = std::to_string(extra.number);
    // The second expected text runs from the new row's catalogue line through both parameter
    // sentences to the sentence on ignored arguments. These lines must therefore follow each other
    // with nothing between.
    for (const std::string& expected :
         {std::string(
              "usage: solver INSTANCES SOLUTIONS COSTS STATISTICS METHOD [EPSILON] [ROUNDS]\n"),
          "  " + number +
              "  random restarts\n"
              "EPSILON, needed by method 7 only, is a decimal number between 0 and 1 such as 0.1.\n"
              "ROUNDS, needed by method " +
              number +
              " only, is a whole number from 1 below 100.\n"
              "Arguments after the fifth are ignored, except EPSILON for method 7, except ROUNDS "
              "for "
              "method " +
              number + ".\n"}) {
        EXPECT_NE(usage.find(expected), std::string::npos) << expected;
    }
    EXPECT_EQ(knapsack::usageText(knapsack::MethodTable::rows()),
              testing_support::readFile(KNAPSACK_TEST_DATA "/usage/solver-help.txt"));
}

// Alongside other arguments the flag is just an argument. Too few arguments give "Malo parametru",
// and with five the flag stands in the instance file's place, whose open then fails.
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
        {{"--list-methods", "x"}, "Exception : Malo parametru \n"},
        {{"--list-methods", directory.file("s"), directory.file("c"), directory.file("t"), "1"},
         "Exception : Nelze otevrit soubor --list-methods \n"},
    };
    for (const auto& row : cases) {
        // The trace names the first argument and how many follow, since several cases begin with
        // the same word.
        SCOPED_TRACE(row.arguments[0] + " and " + std::to_string(row.arguments.size() - 1) +
                     " more");
        const ProgramResult result = runProgram(SOLVER_PROGRAM, row.arguments);
        EXPECT_EQ(result.standardOutput, row.output);
        EXPECT_EQ(result.exitStatus, 1);
    }
    // In both five-argument cases the instance file fails to open, and the solution report s must
    // still not exist afterwards.
    EXPECT_FALSE(testing_support::fileExists(directory.file("s")));
}

}  // namespace
