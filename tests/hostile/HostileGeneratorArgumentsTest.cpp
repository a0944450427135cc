// Hostile arguments given to the built generator program: values that cannot be generated, and
// values at the edges of their types. Every run must end by itself, either with well-formed
// instances and exit status 0 or with one message line on standard error and exit status 1.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TextLines.h"

namespace {

using testing_support::linesOf;
using testing_support::ProgramResult;
using testing_support::runProgram;

// Every value is held as text, so hostile strings such as "-99999999999", "nan" or "1e308" reach
// the program unparsed. The defaults ask for 2 instances of 3 items with weights up to 10, a run
// that succeeds, and each row's designated initializers override only the fields it tests.
struct Options {
    std::string firstId = "1";
    std::string itemCount = "3";
    std::string instanceCount = "2";
    std::string ratio = "0.5";
    std::string exponent = "1";
    std::string largestWeight = "10";
    std::string largestCost = "10";
    std::string direction = "0";
    // Entries go in verbatim, so a flag may be given without a value, as the row that passes a
    // lone "-s" needs.
    std::vector<std::string> optional{};  // -s, -t and -R with their values

    // Every required flag is always present, in a fixed order, each followed by its value, so only
    // the overridden value differs from a good run.
    std::vector<std::string> arguments() const {
        std::vector<std::string> all{"-I", firstId,     "-n", itemCount, "-N", instanceCount,
                                     "-m", ratio,       "-k", exponent,  "-W", largestWeight,
                                     "-C", largestCost, "-d", direction};
        // The optional flags come last, so a lone "-s" is the final argument and nothing follows
        // it as a value.
        all.insert(all.end(), optional.begin(), optional.end());
        return all;
    }
};

// The largest cost of any class: uncorrelated costs stop at 32768, correlated ones at the largest
// weight 32768 plus 32768 / 10 plus 32768 / 500.
constexpr int64_t kLargestCostOfAnyClass = 32768 + 3276 + 65;

// Each row must be refused without a signal, with exit status 1, nothing on standard output, and
// exactly its message plus a newline on standard error. The expected limits follow the values:
// with -W 10 at most 10 items fit, with -W 50000 or larger the limit is 32768, and -R 10 caps
// items at 10.
TEST(HostileGeneratorArguments, ValuesThatCannotBeGeneratedAreRefused) {
    const struct {
        std::string name;
        Options options;
        std::string message;
    } cases[] = {
        {"no weight to draw", {.largestWeight = "0"}, "-W option value should be at least 1"},
        {"a negative largest weight",
         {.largestWeight = "-5"},
         "-W option value should be at least 1"},
        {"the smallest largest weight",
         {.largestWeight = "-99999999999"},
         "-W option value should be at least 1"},
        {"no cost to draw", {.largestCost = "0"}, "-C option value should not be 0"},
        {"more items than weights", {.itemCount = "11"}, "-n option value should be at most 10"},
        {"more items than reachable weights",
         {.itemCount = "40000", .largestWeight = "50000"},
         "-n option value should be at most 32768"},
        {"the largest item count",
         {.itemCount = "2147483647", .largestWeight = "2147483647"},
         "-n option value should be at most 32768"},
        {"a direction beyond 32 bits",
         {.direction = "4294967296"},
         "-d option value should be -1 .. 1"},
        {"a class beyond 32 bits",
         {.optional = {"-t", "99999999999"}},
         "-t option value should be 0 .. 10"},
        {"a class below the range",
         {.optional = {"-t", "-1"}},
         "-t option value should be 0 .. 10"},
        {"a hexadecimal seed", {.optional = {"-s", "0x10"}}, "-s option not integer"},
        {"a seed mark without a value", {.optional = {"-s"}}, "-s option missing"},
        {"a data range of 0", {.optional = {"-R", "0"}}, "-R option value should be 1 .. 10000000"},
        {"a data range beyond 32 bits",
         {.optional = {"-R", "99999999999"}},
         "-R option value should be 1 .. 10000000"},
        {"a data range in exponent form", {.optional = {"-R", "1e7"}}, "-R option not integer"},
        {"more items than the data range",
         {.itemCount = "11", .largestWeight = "100", .optional = {"-R", "10"}},
         "-n option value should be at most 10"},
        {"similar weights of the largest item count",
         {.itemCount = "2147483647", .optional = {"-t", "6"}},
         "-n option value should be at most 10000000"},
        {"uncorrelated costs with no cost to draw",
         {.largestCost = "0", .optional = {"-t", "0"}},
         "-C option value should not be 0"},
    };
    // All rows share one loop, so the scoped trace names the row in any failure message.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The program path comes from the GENERATOR_PROGRAM macro, and the arguments go to it
        // without a shell, so no quoting alters them.
        const ProgramResult result = runProgram(GENERATOR_PROGRAM, row.options.arguments());
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.standardOutput, "");
        // Comparing the whole text with its newline also fails on a second line or a missing line
        // end.
        EXPECT_EQ(result.standardError, row.message + "\n");
    }
}

// Values at the edges of their types that can still be generated. Capacities whose product leaves
// the 32-bit range are clamped to it (they used to keep its low 32 bits: negative or arbitrary).
TEST(HostileGeneratorArguments, EdgeValuesGiveWellFormedInstances) {
    // An unset capacity is not checked, and distinctWeights allows repeats only where there are
    // fewer weights than items. The default cost bound is 32768 + 3276 + 65 = 36109. Worked
    // example: 32768 distinct weights of at most 32768 must be 1 .. 32768, totalling 536887296;
    // four times that is 2147549184, past 2147483647, so the row expects the clamped 2147483647.
    const struct {
        std::string name;
        Options options;
        std::optional<int64_t> capacity{};  // of every instance, where it is known
        bool distinctWeights = true;
        int64_t largestCost = kLargestCostOfAnyClass;
    } cases[] = {
        {"a huge capacity ratio", {.ratio = "1e308"}, 2147483647},
        {"an infinite capacity ratio", {.ratio = "-inf"}, -2147483648LL},
        {"a capacity ratio that is not a number", {.ratio = "nan"}, 0},
        {"a small total times three billion", {.ratio = "3e9"}, 2147483647},
        {"a small total times minus three billion", {.ratio = "-3e9"}, -2147483648LL},
        {"every weight four times over",
         {.itemCount = "32768", .ratio = "4", .largestWeight = "32768"},
         2147483647},
        {"a huge bias towards light weights", {.exponent = "1e308", .direction = "-1"}},
        {"a huge bias towards heavy weights", {.exponent = "1e308", .direction = "1"}},
        {"a bias exponent that is not a number", {.exponent = "nan", .direction = "1"}},
        {"the largest id", {.firstId = "99999999999"}},
        {"every reachable weight", {.itemCount = "32768", .largestWeight = "2147483647"}},
        {"the smallest largest cost", {.largestCost = "-2147483648"}},
        {"no items and no weights",
         {.itemCount = "-2147483648", .largestWeight = "0", .largestCost = "0"},
         0},
        {"the smallest seed", {.optional = {"-s", "-99999999999"}}},
        {"strongly correlated costs over every reachable weight",
         {.itemCount = "32768", .largestWeight = "2147483647", .optional = {"-t", "2"}}},
        {"almost strongly correlated costs with no largest cost",
         {.itemCount = "32768",
          .largestWeight = "99999",
          .largestCost = "0",
          .optional = {"-t", "3"}}},
        {"weakly correlated costs of the lightest weights",
         {.itemCount = "10", .largestWeight = "10", .optional = {"-t", "1"}}},
        {"subset sum with a huge capacity ratio",
         {.itemCount = "32768",
          .ratio = "1e300",
          .largestWeight = "32768",
          .optional = {"-t", "4"}},
         2147483647},
        {"the widest data range with a total beyond 32 bits",
         {.itemCount = "2000", .ratio = "1", .optional = {"-R", "10000000"}},
         2147483647,
         true,
         10000000},
        {"the narrowest data range", {.itemCount = "1", .optional = {"-t", "10", "-R", "1"}}},
        {"spanner items of the widest range with a huge capacity ratio",
         {.itemCount = "1000", .ratio = "1e300", .optional = {"-t", "7", "-R", "10000000"}},
         2147483647,
         false,
         22000000},
        {"more similar weights than there are",
         {.itemCount = "40000", .largestWeight = "1", .optional = {"-t", "6"}},
         {},
         false},
        {"inverse strongly correlated items of the widest range",
         {.itemCount = "1000", .optional = {"-t", "5", "-R", "10000000"}},
         {},
         true,
         10000000},
    };
    // Each row must exit 0 with two instance lines, the default -N 2.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ProgramResult result = runProgram(GENERATOR_PROGRAM, row.options.arguments());
        EXPECT_EQ(result.signal, 0);
        EXPECT_EQ(result.exitStatus, 0);
        const std::vector<std::string> lines = linesOf(result.standardOutput);
        ASSERT_EQ(lines.size(), 2u);
        for (const std::string& line : lines) {
            // A line holds an id, an item count and a capacity, followed by that many weight and
            // cost pairs.
            std::istringstream numbers(line);
            // Reading into 64 bits keeps values past 32 bits from failing the stream, so the range
            // checks below report them.
            int64_t id = 0;
            int64_t itemCount = 0;
            int64_t capacity = 0;
            ASSERT_TRUE(numbers >> id >> itemCount >> capacity) << line;
            // Holds for every row, including the clamped ones, where 1e308 gives 2147483647, -inf
            // gives -2147483648 and nan gives 0.
            EXPECT_GE(capacity, INT32_MIN);
            EXPECT_LE(capacity, INT32_MAX);
            // Only rows whose capacity is fixed by clamping, or by no items at all, state it.
            if (row.capacity) {
                EXPECT_EQ(capacity, *row.capacity) << line;
            }
            std::set<int64_t> weights;
            for (int64_t i = 0; i < itemCount; ++i) {
                int64_t weight = 0;
                int64_t cost = 0;
                ASSERT_TRUE(numbers >> weight >> cost) << line;
                // insert() reports false for a weight already seen, which is accepted only when
                // the row allows repeats, as with 40000 items under -W 1.
                EXPECT_TRUE(weights.insert(weight).second || !row.distinctWeights)
                    << "repeated weight " << weight;
                EXPECT_GE(weight, 1);
                EXPECT_GE(cost, 1);
                // The bound is 36109 unless the row sets its own, 10000000 for the widest data
                // range or 22000000 for its spanner items.
                EXPECT_LE(cost, row.largestCost);
            }
            // A token left over means the line held more pairs than its item count states.
            std::string rest;
            EXPECT_FALSE(numbers >> rest) << line;
        }
        // Standard error must have exactly three message lines.
        const std::vector<std::string> messages = linesOf(result.standardError);
        ASSERT_EQ(messages.size(), 3u);
        // rfind with position 0 can only match at the start, so this tests that the last line
        // begins with the phrase.
        EXPECT_EQ(messages[2].rfind("average total weight ", 0), 0u) << messages[2];
    }
}

}  // namespace
