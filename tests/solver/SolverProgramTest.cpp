// The solver program run as a user runs it: arguments, files, standard output and exit status.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "methods/MethodTable.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace {

using testing_support::deepLine;
using testing_support::fileExists;
using testing_support::linesOf;
using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::withoutTime;
using testing_support::writeFile;

// The numbers separated by single blanks.
std::string joined(const std::vector<int>& numbers) {
    std::string text;
    for (int number : numbers) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(number);
    }
    return text;
}

// Every failure is printed as one line on standard output, for example "Exception : Malo parametru
// \n", with a blank before the line end.
std::string failureLine(const std::string& text) {
    return "Exception : " + text + " \n";
}

// Each test gets a fresh temporary directory and four file names in it. The files themselves exist
// only once the test or the solver writes them.
class SolverProgram : public testing::Test {
  protected:
    ProgramResult run(const std::string& method = "1") {
        return runProgram(SOLVER_PROGRAM, {instances, solution, cost, statistics, method});
    }

    ProgramResult runWith(const std::vector<std::string>& arguments) {
        return runProgram(SOLVER_PROGRAM, arguments);
    }

    // Runs the solver under a limit on its address space.
    ProgramResult runWithMemoryLimit(int kilobytes) {
        // The shell sets the address-space limit, in kilobytes, on itself and then execs the
        // solver with $0 as the program and $@ as its arguments. The limit therefore binds the
        // solver, and the exit status and signal are the solver's.
        return runProgram(
            "/bin/sh", {"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
                        SOLVER_PROGRAM, instances, solution, cost, statistics, "1"});
    }

    // A successful run prints nothing at all; results go only to the three report files.
    void expectSuccess(const ProgramResult& result) {
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.exitStatus, 0);
    }

    void expectFailure(const ProgramResult& result, const std::string& text) {
        EXPECT_EQ(result.standardOutput, failureLine(text));
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(result.exitStatus, 1);
    }

    // All three reports must exist and be empty: the run created or truncated them before it
    // failed or found nothing to solve.
    void expectReportsEmpty() {
        for (const std::string& report : {solution, cost, statistics}) {
            ASSERT_TRUE(fileExists(report)) << report;
            EXPECT_EQ(readFile(report), "") << report;
        }
    }

    // The run failed before creating any report.
    void expectNoReports() {
        for (const std::string& report : {solution, cost, statistics}) {
            EXPECT_FALSE(fileExists(report)) << report;
        }
    }

    // Old contents let a test tell a report the run truncated from one it never touched.
    void writeOldReports() {
        for (const std::string& report : {solution, cost, statistics}) {
            writeFile(report, "old\n");
        }
    }

    // Members are initialized in declaration order, so the directory must come before the names
    // built from it by file().
    testing_support::TempDir directory;
    const std::string instances = directory.file("instances.txt");
    const std::string solution = directory.file("solution.txt");
    const std::string cost = directory.file("cost.txt");
    const std::string statistics = directory.file("statistics.txt");
};

// Three instances with their report lines (the statistics line without its time).
const char* const kThreeInstances =
    "7 4 10 5 10 4 40 6 30 3 50\n"
    "8 3 100 10 1 20 2 30 3\n"
    "9 0 5\n";
// The form is id, item count, best cost, a blank, then " 0" or " 1" per item. Instance 7 picks its
// items of weight 4 and 3 (costs 40 and 50, total 90). Instance 9 has no items, so its line ends
// right after the blank.
const std::vector<std::string> kThreeSolutions{"7 4 90  0 1 0 1", "8 3 6  1 1 1", "9 0 0 "};
// The fields are id, best cost and the count that method 1's search reports;
// GeneratedLinesOfTwoHundredItemsAreSolvedWhole works that count out step by step.
const std::vector<std::string> kThreeCosts{"7 90 13", "8 6 7", "9 0 0"};
// The fields are id, item count, best cost, the time (replaced by "_" through withoutTime, since
// it varies), and the same count as the cost line.
const std::vector<std::string> kThreeStatistics{"7 4 90 _ 13", "8 3 6 _ 7", "9 0 0 _ 0"};

void expectThreeReports(const std::string& solution, const std::string& cost,
                        const std::string& statistics) {
    // linesOf splits the report into its lines for the comparison.
    EXPECT_EQ(linesOf(readFile(solution)), kThreeSolutions);
    EXPECT_EQ(linesOf(readFile(cost)), kThreeCosts);
    std::vector<std::string> statisticsLines;
    for (const std::string& line : linesOf(readFile(statistics))) {
        statisticsLines.push_back(withoutTime(line));
    }
    EXPECT_EQ(statisticsLines, kThreeStatistics);
}

TEST_F(SolverProgram, SolvesEveryLineAndWritesThreeReports) {
    writeFile(instances, kThreeInstances);
    expectSuccess(run());
    expectThreeReports(solution, cost, statistics);
    // The last line of a report also ends with a line end.
    EXPECT_EQ(readFile(solution).back(), '\n');
}

TEST_F(SolverProgram, TooFewArgumentsTouchNoFile) {
    writeFile(instances, kThreeInstances);
    // The argument count is checked before any file is opened, whether no argument or four are
    // given.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {instances, solution, cost, statistics}}) {
        expectFailure(runWith(arguments), "Malo parametru");
        expectNoReports();
    }
    // Old reports stay untouched when the arguments are too few.
    writeOldReports();
    expectFailure(runWith({instances, solution, cost, statistics}), "Malo parametru");
    EXPECT_EQ(readFile(solution), "old\n");
}

TEST_F(SolverProgram, ArgumentsAfterTheFifthAreIgnored) {
    writeFile(instances, kThreeInstances);
    // The sixth argument "7" is ignored here, because only method 7 reads an accuracy.
    expectSuccess(runWith({instances, solution, cost, statistics, "1", "7", "extra"}));
    expectThreeReports(solution, cost, statistics);
}

// The reports are opened, and so emptied, before the first line is read, so a bad first line
// leaves them empty rather than old.
TEST_F(SolverProgram, ReportsThatExistedAreEmptiedEvenWhenTheFirstLineFails) {
    writeFile(instances, "garbage\n");
    writeOldReports();
    expectFailure(run(), "Chyba pri cteni souboru");
    expectReportsEmpty();
}

TEST_F(SolverProgram, AMalformedLineEndsTheRunAfterTheLinesBeforeIt) {
    // The malformed lines are: one pair for two items, an empty line, blanks only, and a weight
    // beyond the int range. The lines before the bad one are solved and written; the line after it
    // is never reached.
    for (const char* malformed : {"1 2 10 3 4\n", "\n", "   \n", "1 1 10 99999999999 4\n"}) {
        writeFile(instances, std::string(kThreeInstances) + malformed + "5 1 1 1 1\n");
        expectFailure(run(), "Chyba pri cteni souboru");
        expectThreeReports(solution, cost, statistics);
    }
}

// A line that holds a complete instance with a negative weight or cost is refused with a text of
// its own, with every method; one that is also incomplete is malformed.
TEST_F(SolverProgram, ANegativeWeightOrCostEndsTheRunAfterTheLinesBeforeIt) {
    struct NegativeCase {
        const char* line;
        const char* failure;
    };
    // The third line holds the smallest int and has no line end, yet it is still refused as
    // negative. In the last two lines an item pair is missing, and that makes them malformed
    // before their sign matters.
    for (const NegativeCase row : {NegativeCase{"1 1 10 -3 4\n", "Zaporna vaha nebo cena"},
                                   NegativeCase{"1 2 10 3 4 5 -1\n", "Zaporna vaha nebo cena"},
                                   NegativeCase{"1 1 10 -2147483648 0", "Zaporna vaha nebo cena"},
                                   NegativeCase{"1 2 10 -3 4\n", "Chyba pri cteni souboru"},
                                   NegativeCase{"1 2 10 -3 4 x\n", "Chyba pri cteni souboru"}}) {
        // The added "\n" closes the third row and leaves a blank line after the others. The run
        // stops at the row itself, so that blank line is never read.
        writeFile(instances, std::string(kThreeInstances) + row.line + "\n5 1 1 1 1\n");
        for (const char* method : {"1", "2", "3", "4", "5"}) {
            SCOPED_TRACE(std::string(row.line) + " with method " + method);
            expectFailure(run(method), row.failure);
            for (const std::string& report : {solution, cost, statistics}) {
                // Every method keeps exactly the three lines before the refused one in each
                // report.
                EXPECT_EQ(linesOf(readFile(report)).size(), 3u) << report;
            }
        }
        expectFailure(run("1"), row.failure);
        expectThreeReports(solution, cost, statistics);
    }
}

// Zero is a weight and a cost like any other: the item of weight 0 and cost 0 comes along in the
// first selection of cost 5 that every method meets.
TEST_F(SolverProgram, ZeroWeightsAndCostsAndANegativeCapacityAreSolved) {
    writeFile(instances, "1 2 0 0 0 0 5\n2 2 -1 0 3 1 1\n");
    for (const char* method : {"1", "2", "3", "4", "5"}) {
        expectSuccess(run(method));
        EXPECT_EQ(linesOf(readFile(solution)),
                  (std::vector<std::string>{"1 2 5  1 1", "2 2 0  0 0"}))
            << "method " << method;
    }
}

TEST_F(SolverProgram, ALastLineWithoutLineEndIsSolved) {
    writeFile(instances, "7 4 10 5 10 4 40 6 30 3 50\n8 3 100 10 1 20 2 30 3\n9 0 5");
    expectSuccess(run());
    expectThreeReports(solution, cost, statistics);
}

TEST_F(SolverProgram, ABlankLastLineIsMalformed) {
    // A line end after the last instance, which already ends in one, makes an empty last line, and
    // an empty line is malformed.
    writeFile(instances, std::string(kThreeInstances) + "\n");
    expectFailure(run(), "Chyba pri cteni souboru");
    expectThreeReports(solution, cost, statistics);
}

TEST_F(SolverProgram, MethodNumbersOfNoMethodAreRefusedOnceALineIsRead) {
    writeFile(instances, kThreeInstances);
    const std::string afterTheLast = std::to_string(knapsack::MethodTable::numbers().back() + 1);
    // 4294967297 is 2^32 + 1, so a reading that kept only the low 32 bits would give method 1; it
    // must be refused. The other values are zero, one past the last method, a negative,
    // non-numbers, empty, a sign alone, and a value beyond 32 bits.
    for (const std::string& method :
         {std::string("0"), afterTheLast, std::string("-1"), std::string("abc"), std::string(""),
          std::string("+"), std::string("99999999999"), std::string("4294967297")}) {
        writeOldReports();
        // The method is checked after the first line is read, so the reports have already been
        // emptied.
        expectFailure(run(method), "Spatne cislo algoritmu");
        expectReportsEmpty();
    }
}

// The approximation scheme's accuracy, the sixth argument, is read before any file is touched.
TEST_F(SolverProgram, AMissingOrBadAccuracyOfMethod7TouchesNoFile) {
    writeFile(instances, kThreeInstances);
    // The cases: no accuracy, an empty one, the excluded bounds 0 and 1, values outside them,
    // trailing text, a non-number, NaN, and 1e-400, which is below the smallest double.
    const std::vector<std::vector<std::string>> cases = {
        {instances, solution, cost, statistics, "7"},
        {instances, solution, cost, statistics, "7", ""},
        {instances, solution, cost, statistics, "7", "0"},
        {instances, solution, cost, statistics, "7", "1"},
        {instances, solution, cost, statistics, "7", "-0.1"},
        {instances, solution, cost, statistics, "7", "1.5"},
        {instances, solution, cost, statistics, "7", "0.1x"},
        {instances, solution, cost, statistics, "7", "abc"},
        {instances, solution, cost, statistics, "7", "nan"},
        {instances, solution, cost, statistics, "7", "1e-400"},
        // The number is read as for every method: 7abc is 7.
        {instances, solution, cost, statistics, "7abc"},
        // Even with an instance file that cannot be opened.
        {directory.file("missing.txt"), solution, cost, statistics, "7"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // The trace shows the last argument, which is the bad accuracy in most cases, "7abc" for
        // the method case and "7" for the missing file.
        SCOPED_TRACE(arguments.back());
        expectFailure(runWith(arguments), "Spatna presnost");
        expectNoReports();
    }
}

TEST_F(SolverProgram, Method7SolvesWithItsAccuracyAndOtherMethodsIgnoreIt) {
    writeFile(instances, kThreeInstances);
    expectSuccess(runWith({instances, solution, cost, statistics, "7", "0.5"}));
    // Scaled by 6.25, the first instance's costs reach 22 cells and the same items; the second's
    // scale is below 1, so they are unscaled: 2 + 4 + 7 cells.
    EXPECT_EQ(linesOf(readFile(cost)), (std::vector<std::string>{"7 90 22", "8 6 13", "9 0 0"}));
    expectSuccess(runWith({instances, solution, cost, statistics, "1", "abc"}));
    expectThreeReports(solution, cost, statistics);
}

TEST_F(SolverProgram, AnEmptyInstanceFileNeverLooksAtTheMethodNumber) {
    writeFile(instances, "");
    // With no line to solve, the run succeeds and the reports are created empty.
    expectSuccess(run("9"));
    expectReportsEmpty();
}

TEST_F(SolverProgram, AMalformedFirstLineIsReportedBeforeAWrongMethodNumber) {
    // "1 2" declares two items and gives none; its read failure is reported even though method 0
    // would also be refused.
    writeFile(instances, "1 2\n");
    expectFailure(run("0"), "Chyba pri cteni souboru");
}

TEST_F(SolverProgram, TheMethodNumberIsReadAsTheLeadingDecimalNumber) {
    writeFile(instances, kThreeInstances);
    // Each spelling, with a sign, leading blanks, a leading zero or trailing text, must select
    // method 1 and give the same reports.
    for (const char* method : {"1abc", "+1", " 1", "\t1", "01", "1.9"}) {
        expectSuccess(run(method));
        expectThreeReports(solution, cost, statistics);
    }
}

TEST_F(SolverProgram, AnInstanceFileThatCannotBeOpenedTouchesNoReport) {
    const std::string missing = directory.file("missing.txt");
    // The instance file is opened before any report, so no report is created.
    expectFailure(runWith({missing, solution, cost, statistics, "1"}),
                  "Nelze otevrit soubor " + missing);
    expectNoReports();

    writeOldReports();
    // A directory cannot be opened as the instance file either, and the old reports keep their
    // contents.
    expectFailure(runWith({directory.path(), solution, cost, statistics, "1"}),
                  "Nelze otevrit soubor " + directory.path());
    EXPECT_EQ(readFile(solution), "old\n");
}

TEST_F(SolverProgram, TheFileNameIsReportedAsGiven) {
    // The name in the failure line is exactly the argument given.
    const ProgramResult result = runWith({"no/such/dir/in.txt", solution, cost, statistics, "1"});
    expectFailure(result, "Nelze otevrit soubor no/such/dir/in.txt");
}

TEST_F(SolverProgram, AReportFileThatCannotBeOpenedIsNamed) {
    writeFile(instances, kThreeInstances);
    const std::string noDirectory = directory.file("none/cost.txt");
    // Opening the cost report fails in a directory that does not exist. The statistics report,
    // named after it, is then never created.
    expectFailure(runWith({instances, solution, noDirectory, statistics, "1"}),
                  "Nelze otevrit soubor " + noDirectory);
    EXPECT_FALSE(fileExists(statistics));

    // A directory given as the statistics report cannot be opened, and it is named as given.
    expectFailure(runWith({instances, solution, cost, directory.path(), "1"}),
                  "Nelze otevrit soubor " + directory.path());
}

TEST_F(SolverProgram, TheInstanceFileAsAReportIsRefusedBeforeAnythingIsWritten) {
    writeFile(instances, kThreeInstances);
    const std::string linked = directory.file("linked.txt");
    // A hard link, a symbolic link and a path through "/./" all name the instance file. Sameness
    // must therefore be judged by the file itself, not by how its name is spelled.
    ASSERT_EQ(link(instances.c_str(), linked.c_str()), 0);
    const std::string symbolic = directory.file("symbolic.txt");
    ASSERT_EQ(symlink(instances.c_str(), symbolic.c_str()), 0);
    const std::string spelledOtherwise = directory.path() + "/./instances.txt";

    for (const std::string& same : {instances, linked, symbolic, spelledOtherwise}) {
        // Each spelling is tried in every report position. The instance file must keep its text,
        // and the other two reports must not be created.
        for (int position : {1, 2, 3}) {
            std::vector<std::string> arguments{instances, solution, cost, statistics, "1"};
            arguments[position] = same;
            expectFailure(runWith(arguments), "Stejny vstupni a vystupni soubor");
            EXPECT_EQ(readFile(instances), kThreeInstances);
            for (int other : {1, 2, 3}) {
                if (other != position) {
                    EXPECT_FALSE(fileExists(arguments[other])) << arguments[other];
                }
            }
        }
    }
}

// A solution report that already holds the instances' text is still a different file: sameness is
// by identity, not by contents.
TEST_F(SolverProgram, AFileWithTheSameContentsIsAnotherFile) {
    writeFile(instances, kThreeInstances);
    writeFile(solution, kThreeInstances);
    expectSuccess(run());
    expectThreeReports(solution, cost, statistics);
}

TEST_F(SolverProgram, AReportThatCannotBeWrittenIsAWriteFailure) {
    writeFile(instances, kThreeInstances);
    // Writing to /dev/full fails after the open. The cost report, already opened, is left empty.
    expectFailure(runWith({instances, "/dev/full", cost, statistics, "1"}),
                  "Chyba pri zapisu souboru");
    EXPECT_EQ(readFile(cost), "");
    // The first instance's statistics line is refused: its other two lines are taken back, so
    // that the reports agree.
    expectFailure(runWith({instances, solution, cost, "/dev/full", "1"}),
                  "Chyba pri zapisu souboru");
    EXPECT_EQ(readFile(solution), "");
    EXPECT_EQ(readFile(cost), "");
}

TEST_F(SolverProgram, AReadErrorIsAReadFailure) {
    // Reading the process's own memory from address 0 fails with an I/O error.
    expectFailure(runWith({"/proc/self/mem", solution, cost, statistics, "1"}),
                  "Chyba pri cteni souboru");
    // The reports were opened before the read failed, so they exist and are empty.
    expectReportsEmpty();
}

TEST_F(SolverProgram, LongLinesAreReadWhole) {
    // A line of exactly 1023 characters before its line end, padded between the numbers.
    std::string exact = "1 2 10";
    // 1023 minus the 6 characters of "1 2 10" and the 8 of " 3 4 5 6" gives 1009 padding blanks,
    // so the line is 6 + 1009 + 8 = 1023 characters.
    exact += std::string(1023 - exact.size() - 8, ' ') + " 3 4 5 6";
    ASSERT_EQ(exact.size(), 1023u);
    // The second line comes from deepLine with 30000 items. Its cost line "2 0 30000" gives cost 0
    // and a count of 30000.
    writeFile(instances, exact + "\n" + deepLine(2, 30000));
    expectSuccess(run());
    const std::vector<std::string> costs = linesOf(readFile(cost));
    EXPECT_EQ(costs, (std::vector<std::string>{"1 10 3", "2 0 30000"}));
    const std::vector<std::string> solutions = linesOf(readFile(solution));
    ASSERT_EQ(solutions.size(), 2u);
    EXPECT_EQ(solutions[0], "1 2 10  1 1");
    // "2 30000 0 " is 10 characters, and each of the 30000 flags adds two, so the line has 60010
    // characters.
    EXPECT_EQ(solutions[1].size(), std::string("2 30000 0 ").size() + 2 * 30000);
}

TEST_F(SolverProgram, AMillionItemsDeepSearchDoesNotOverflowTheStack) {
    writeFile(instances, deepLine(5, 1000000));
    const ProgramResult result = run();
    // Signal 0 means the solver exited by itself and was not killed while searching a million
    // levels deep.
    EXPECT_EQ(result.signal, 0);
    expectSuccess(result);
    EXPECT_EQ(readFile(cost), "5 0 1000000\n");
    std::string expectedSolution = "5 1000000 0 ";
    for (int i = 0; i < 1000000; ++i) {
        expectedSolution += " 0";
    }
    EXPECT_EQ(readFile(solution), expectedSolution + "\n");
    EXPECT_EQ(withoutTime(readFile(statistics)), "5 1000000 0 _ 1000000");
}

// Lines as the generator writes them: 200 items of distinct weights 1..200 in random order,
// costs 1..100, and a capacity of 3, so that only the items of weight 1 and 2 can be chosen.
TEST_F(SolverProgram, GeneratedLinesOfTwoHundredItemsAreSolvedWhole) {
    constexpr int kItems = 200;
    constexpr int kCapacity = 3;
    // The fixed seed makes the generated file, and so the expected reports, the same on every run.
    std::mt19937 random(12345);
    std::string file;
    std::vector<std::string> expectedCosts;
    std::vector<std::string> expectedSolutions;
    // Ids 10 to 14 give five lines, each solved independently.
    for (int id = 10; id < 15; ++id) {
        std::vector<int> weights(kItems);
        std::iota(weights.begin(), weights.end(), 1);
        std::shuffle(weights.begin(), weights.end(), random);
        std::vector<int> costs(kItems);
        for (int& itemCost : costs) {
            itemCost = std::uniform_int_distribution<int>(1, 100)(random);
        }
        std::vector<int> numbers{id, kItems, kCapacity};
        for (int i = 0; i < kItems; ++i) {
            numbers.push_back(weights[i]);
            numbers.push_back(costs[i]);
        }
        file += joined(numbers) + "\n";

        // The admissible selections: {}, {weight 1}, {weight 2}, {weight 3}, {weight 1, 2}.
        const auto positionOf = [&weights](int weight) {
            return static_cast<int>(std::find(weights.begin(), weights.end(), weight) -
                                    weights.begin());
        };
        const int one = positionOf(1);
        const int two = positionOf(2);
        const int three = positionOf(3);
        // With capacity 3 the only selections that fit are the items of weight 1, 2 or 3 alone, or
        // weights 1 and 2 together. Their index pair is sorted so that it matches the ascending
        // index lists the search builds.
        std::vector<std::vector<int>> admissible{
            {}, {one}, {two}, {three}, {std::min(one, two), std::max(one, two)}};
        // Best: the highest cost, the first in the search's order on a tie (the lexicographic
        // order of the ascending index lists, a list before its extensions).
        std::vector<int> best;
        int bestCost = 0;
        int steps = 0;
        for (const std::vector<int>& candidate : admissible) {
            int candidateCost = 0;
            for (int item : candidate) {
                candidateCost += costs[item];
            }
            // The vectors compare lexicographically, so on equal cost the earlier selection in
            // search order wins. Every cost is at least 1, so any non-empty selection beats the
            // empty one.
            if (candidateCost > bestCost ||
                (candidateCost == bestCost && candidateCost > 0 && candidate < best)) {
                best = candidate;
                bestCost = candidateCost;
            }
            // One step at every level below the item count past the selection's last item.
            steps += kItems - (candidate.empty() ? 0 : candidate.back() + 1);
        }
        expectedCosts.push_back(joined({id, bestCost, steps}));
        std::string flags;
        for (int i = 0; i < kItems; ++i) {
            flags += std::find(best.begin(), best.end(), i) != best.end() ? " 1" : " 0";
        }
        expectedSolutions.push_back(joined({id, kItems, bestCost}) + " " + flags);
    }
    // The generated input must be larger than 5 KB.
    ASSERT_GT(file.size(), 5u * 1024);
    writeFile(instances, file);
    expectSuccess(run());
    EXPECT_EQ(linesOf(readFile(cost)), expectedCosts);
    EXPECT_EQ(linesOf(readFile(solution)), expectedSolutions);
}

#if !defined(__SANITIZE_ADDRESS__)
// The address sanitizer reserves far more address space than any limit here would allow.

TEST_F(SolverProgram, MemoryExhaustionIsReportedAfterTheLinesBefore) {
    // Three million items do not fit in 60 MB; one million fit in 300 MB, but the stack for
    // searching them does not.
    for (auto [itemCount, kilobytes] : {std::pair{3000000, 60000}, std::pair{1000000, 300000}}) {
        // The first line, one item of weight 1 and cost 1 under capacity 5, is solved and written
        // before the second line runs out of memory. Its lines must stay in the reports.
        writeFile(instances, "1 1 5 1 1\n" + deepLine(2, itemCount));
        const ProgramResult result = runWithMemoryLimit(kilobytes);
        // The solver must catch the exhaustion and report it, not die by a signal.
        EXPECT_EQ(result.signal, 0);
        expectFailure(result, "Nedostatek pameti");
        EXPECT_EQ(readFile(solution), "1 1 1  1\n");
        EXPECT_EQ(readFile(cost), "1 1 1\n");
        EXPECT_EQ(withoutTime(readFile(statistics)), "1 1 1 _ 1");
    }
}
#endif

}  // namespace
