// Runs the built generator program as a user would and checks what it leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratorArguments.h"
#include "support/ProgramRun.h"
#include "support/TextLines.h"

namespace {

using generator::optionArguments;
using testing_support::linesOf;
using testing_support::ProgramResult;
using testing_support::runProgram;

// Reads integers until the first token that is not one and silently drops the rest, so malformed
// text is caught only by isWellFormedLine.
std::vector<std::int64_t> numbersOf(const std::string& line) {
    std::vector<std::int64_t> numbers;
    std::istringstream in(line);
    for (std::int64_t number = 0; in >> number;) {
        numbers.push_back(number);
    }
    return numbers;
}

// Integers separated by single spaces, with nothing before the first or after the last.
bool isWellFormedLine(const std::string& line) {
    std::istringstream in(line);
    std::string rebuilt;
    // Rebuilding the line from its numbers with single spaces and comparing catches doubled
    // spaces, leading zeros, plus signs and stray text: "1  2" rebuilds as "1 2" and fails;
    // in.eof() is true only when reading stopped at the end rather than at a non-number.
    for (std::int64_t number = 0; in >> number;) {
        if (!rebuilt.empty()) {
            rebuilt += ' ';
        }
        rebuilt += std::to_string(number);
    }
    return in.eof() && rebuilt == line;
}

// One generator output line: id, item count and capacity, then the weight and cost of each item.
struct ParsedInstance {
    std::int64_t id = 0;
    std::int64_t itemCount = 0;
    std::int64_t capacity = 0;
    std::vector<std::int64_t> weights;
    std::vector<std::int64_t> costs;
};

// at() throws if the line holds fewer than three numbers, which fails the calling test.
ParsedInstance parseInstance(const std::string& line) {
    const std::vector<std::int64_t> numbers = numbersOf(line);
    ParsedInstance instance;
    instance.id = numbers.at(0);
    instance.itemCount = numbers.at(1);
    instance.capacity = numbers.at(2);
    // Pairs start at index 3; a lone number left at the end is dropped, and the item count field
    // is not compared with the number of pairs here.
    for (std::size_t index = 3; index + 1 < numbers.size(); index += 2) {
        instance.weights.push_back(numbers[index]);
        instance.costs.push_back(numbers[index + 1]);
    }
    return instance;
}

// optionArguments takes its values in the order -I -n -N -m -k -W -C -d, as the explicit second
// case shows; each message must be the whole standard error, with nothing before or after it.
TEST(GeneratorProgram, FailuresEndWithStatusOneAndWriteNothingToOutput) {
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "-I option missing\n"},
        {{"-I", "1", "-n", "2", "-N", "3", "-m", "1", "-k", "1", "-d", "0"}, "-W option missing\n"},
        {optionArguments("1", "4", "2", "0.5x", "1", "9", "9", "0"),
         "-m option not in float format\n"},
        {optionArguments("1", "4", "2", "0.5", "1", "9", "9", "1.0"), "-d option not integer\n"},
        {optionArguments("1", "1", "2", "0.5", "1", "0", "0", "0"),
         "-W option value should be at least 1\n"},
        {optionArguments("1", "1", "2", "0.5", "1", "3", "0", "0"),
         "-C option value should not be 0\n"},
        {optionArguments("1", "40000", "2", "0.5", "1", "50000", "9", "0"),
         "-n option value should be at most 32768\n"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = runProgram(GENERATOR_PROGRAM, c.arguments);
        EXPECT_EQ(result.exitStatus, 1) << c.message;
        EXPECT_EQ(result.standardOutput, "") << c.message;
        EXPECT_EQ(result.standardError, c.message);
    }
}

// With -n equal to -W = 50, each instance must hold every weight 1..50 once, whose sum 50 * 51 / 2
// = 1275 gives the total lines and, with -m 0.5, a capacity of 637.
TEST(GeneratorProgram, WritesWellFormedLinesWithEveryWeightOnceWhenItemsEqualLargestWeight) {
    const ProgramResult result = runProgram(
        GENERATOR_PROGRAM, optionArguments("10", "50", "3", "0.5", "2", "50", "40", "1"));
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;

    ASSERT_FALSE(result.standardOutput.empty());
    EXPECT_EQ(result.standardOutput.back(), '\n');
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    ASSERT_EQ(lines.size(), 3U);

    std::vector<std::int64_t> allWeights(50);
    std::iota(allWeights.begin(), allWeights.end(), 1);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        EXPECT_TRUE(isWellFormedLine(lines[index])) << lines[index];
        const ParsedInstance instance = parseInstance(lines[index]);
        EXPECT_EQ(instance.id, 10 + static_cast<std::int64_t>(index));
        EXPECT_EQ(instance.itemCount, 50);
        EXPECT_EQ(instance.capacity, 1275 / 2);  // 1275 * 0.5 truncated
        std::vector<std::int64_t> sorted = instance.weights;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, allWeights);
        // -C 40 bounds the costs.
        for (std::int64_t cost : instance.costs) {
            EXPECT_GE(cost, 1);
            EXPECT_LE(cost, 40);
        }
    }
    // Three total lines, then the summary, whose first unused id 13 is -I 10 plus -N 3.
    EXPECT_EQ(result.standardError,
              "total weight 1275\ntotal weight 1275\ntotal weight 1275\n"
              "average total weight 1275.00; first unused instance id 13\n");
}

// -W 1000000 lies above 32768, so the weights must stay within 1..32768, and the test expects the
// costs in that range too even with -C -90000; -m 1 makes each capacity equal its total weight.
TEST(GeneratorProgram, WeightsAndCostsStayWithinTheReachableRange) {
    const ProgramResult result = runProgram(
        GENERATOR_PROGRAM, optionArguments("0", "300", "4", "1", "0", "1000000", "-90000", "0"));
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    const std::vector<std::string> errorLines = linesOf(result.standardError);
    ASSERT_EQ(lines.size(), 4U);
    // Four total lines and the summary.
    ASSERT_EQ(errorLines.size(), 5U);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ParsedInstance instance = parseInstance(lines[index]);
        ASSERT_EQ(instance.weights.size(), 300U);
        const std::int64_t total =
            std::accumulate(instance.weights.begin(), instance.weights.end(), std::int64_t{0});
        EXPECT_EQ(instance.capacity, total);  // m = 1
        EXPECT_EQ(errorLines[index], "total weight " + std::to_string(total));
        for (std::size_t item = 0; item < instance.weights.size(); ++item) {
            EXPECT_GE(instance.weights[item], 1);
            EXPECT_LE(instance.weights[item], 32768);
            EXPECT_GE(instance.costs[item], 1);
            EXPECT_LE(instance.costs[item], 32768);
        }
    }
}

// -N 0 writes no instance line; the summary gives 0.00 as the average and the -I value 10 as the
// first unused id.
TEST(GeneratorProgram, NoInstancesWriteOnlyTheSummary) {
    const ProgramResult result =
        runProgram(GENERATOR_PROGRAM, optionArguments("10", "5", "0", "0.5", "1", "9", "9", "0"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "average total weight 0.00; first unused instance id 10\n");
}

TEST(GeneratorProgram, AFullOutputIsAWriteError) {
    // The shell sends the generator's standard output to a device that is always full.
    const std::vector<std::string> arguments =
        optionArguments("1", "5", "3", "0.5", "1", "9", "9", "0");
    // With sh -c, $0 is the next argument, the program path, and "$@" the arguments after it; exec
    // replaces the shell, so the exit status seen is the generator's own.
    std::vector<std::string> shellArguments{"-c", "exec \"$0\" \"$@\" >/dev/full",
                                            GENERATOR_PROGRAM};
    shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
    const ProgramResult result = runProgram("/bin/sh", shellArguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.standardError.ends_with("write error\n")) << result.standardError;
    // After the failed output, the summary line, the only one with "average", must not be written.
    EXPECT_EQ(result.standardError.find("average"), std::string::npos);
}

// Runs every class 0..10 twice with a fixed negative -s, with and without -R 50000; anything that
// changes between runs shows up as a difference in output or error.
TEST(GeneratorProgram, TheSameSeedReproducesTheRunByteForByte) {
    const std::vector<std::vector<std::string>> ranges{{}, {"-R", "50000"}};
    for (const char* instanceClass : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) {
        for (const std::vector<std::string>& range : ranges) {
            std::vector<std::string> arguments =
                optionArguments("1", "40", "30", "0.4", "2", "3000", "700", "-1");
            arguments.insert(arguments.end(), {"-s", "-12345", "-t", instanceClass});
            arguments.insert(arguments.end(), range.begin(), range.end());
            const ProgramResult first = runProgram(GENERATOR_PROGRAM, arguments);
            const ProgramResult second = runProgram(GENERATOR_PROGRAM, arguments);
            ASSERT_EQ(first.exitStatus, 0) << first.standardError;
            EXPECT_EQ(linesOf(first.standardOutput).size(), 30U);
            EXPECT_EQ(second.exitStatus, 0);
            EXPECT_EQ(second.standardOutput, first.standardOutput) << "class " << instanceClass;
            EXPECT_EQ(second.standardError, first.standardError) << "class " << instanceClass;
        }
    }
}

TEST(GeneratorProgram, HelpPrintsTheUsageToStandardOutput) {
    // The usage goes to standard output with nothing on error; the -t and -R entries are only
    // checked to be present.
    const ProgramResult result = runProgram(GENERATOR_PROGRAM, {"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    EXPECT_TRUE(result.standardOutput.starts_with("usage: generator -I ID"))
        << result.standardOutput;
    EXPECT_NE(result.standardOutput.find("-t CLASS"), std::string::npos);
    EXPECT_NE(result.standardOutput.find("-R RANGE"), std::string::npos);
}

TEST(GeneratorProgram, ListClassesPrintsTheCatalogueToStandardOutput) {
    const ProgramResult result = runProgram(GENERATOR_PROGRAM, {"--list-classes"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.standardError, "");
    // Binary mode keeps the fixture's bytes as they are, so the listing is compared byte for byte.
    std::ifstream fixture(KNAPSACK_TEST_DATA "/generator/classes.tsv", std::ios::binary);
    ASSERT_TRUE(fixture) << "missing fixture";
    std::ostringstream expected;
    expected << fixture.rdbuf();
    EXPECT_EQ(result.standardOutput, expected.str());
}

}  // namespace
