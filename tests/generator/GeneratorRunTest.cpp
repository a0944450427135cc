/*
 * Drives runGenerator in process with string streams, pinning its output for given seeds and its
 * handling of -s, -t 0, --help, --list-classes, bad options, and failed writes and flushes, then
 * checks the helpers capacityFor, summaryLine and instanceId on their own. run() builds argv from
 * strings and passes a seed function that counts its calls and returns the seed it was given, so a
 * test can tell whether the clock would have been asked. Failing stream buffers stand in for a
 * full disk to reach the write error paths.
 */
#include "generator/GeneratorRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "GeneratorArguments.h"
#include "generator/InstanceClassTable.h"
#include "generator/InstanceClassTexts.h"

namespace generator {
namespace {

// seedRequests counts how many times runGenerator asked for a seed; 0 means the seed came from -s
// or the run ended before it needed one.
struct RunResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
    int seedRequests = 0;
};

// The default seed 1 is the one the pinned SeedOne test relies on.
RunResult run(const std::vector<std::string>& arguments, std::uint32_t seed = 1) {
    const ArgumentVector args(arguments);
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    // The lambda captures result by reference, so its counter rises while runGenerator runs.
    result.exitStatus = runGenerator(args.argc(), args.argv(), out, err, [&] {
        ++result.seedRequests;
        return seed;
    });
    result.out = out.str();
    result.err = err.str();
    return result;
}

// Each line is id, item count and capacity, then weight and cost pairs: the first line's weights
// 2, 5 and 10 sum to 17, and 17 * 0.5 = 8.5 truncates to capacity 8; the second's 9, 3 and 6 sum
// to 18, capacity 9, and (17 + 18) / 2 gives the average 17.50.
TEST(GeneratorRun, SeedOneWritesTheKnownInstances) {
    const RunResult result = run(optionArguments("7", "3", "2", "0.5", "0", "10", "100", "0"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "7 3 8 2 68 5 1 10 25\n8 3 9 9 59 3 65 6 46\n");
    EXPECT_EQ(result.err,
              "total weight 17\ntotal weight 18\n"
              "average total weight 17.50; first unused instance id 9\n");
    // One request for two instances: the clock is asked once per run.
    EXPECT_EQ(result.seedRequests, 1);
}

// With -m 1.5 the first line's weights 5 and 6 sum to 11 and give capacity 16; ids run -3, -2, -1,
// so the first unused one is 0, and (11 + 23 + 21) / 3 gives 18.33.
TEST(GeneratorRun, HeavyBiasRunWithNegativeIdsIsPinned) {
    const RunResult result =
        run(optionArguments("-3", "2", "3", "1.5", "1", "20", "9", "1"), 12345);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "-3 2 16 5 2 6 6\n-2 2 34 18 3 5 5\n-1 2 31 4 4 17 2\n");
    EXPECT_EQ(result.err,
              "total weight 11\ntotal weight 23\ntotal weight 21\n"
              "average total weight 18.33; first unused instance id 0\n");
}

TEST(GeneratorRun, TheSameSeedRepeatsTheRunAndAnotherDoesNot) {
    const auto arguments = optionArguments("1", "20", "5", "0.4", "2", "1000", "500", "-1");
    EXPECT_EQ(run(arguments, 77).out, run(arguments, 77).out);
    EXPECT_NE(run(arguments, 77).out, run(arguments, 78).out);
}

// Taking the list by value leaves the caller's copy unchanged.
std::vector<std::string> withArguments(std::vector<std::string> arguments,
                                       const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// -s 1 must reproduce the run seeded with 1 from the clock, while the seed function, which would
// return 999, is never called.
TEST(GeneratorRun, TheSeedOptionReplacesTheClock) {
    const auto arguments = optionArguments("7", "3", "2", "0.5", "0", "10", "100", "0");
    const RunResult fromClock = run(arguments, 1);
    const RunResult seeded = run(withArguments(arguments, {"-s", "1"}), 999);
    EXPECT_EQ(seeded.exitStatus, 0);
    EXPECT_EQ(seeded.out, fromClock.out);
    EXPECT_EQ(seeded.err, fromClock.err);
    EXPECT_EQ(seeded.seedRequests, 0);
}

// -t 0 must not change a single draw or byte, under each bias direction.
TEST(GeneratorRun, ClassZeroWritesExactlyWhatARunWithoutClassesWrites) {
    for (const char* direction : {"-1", "0", "1"}) {
        const auto arguments = optionArguments("3", "25", "4", "0.5", "2", "400", "-60", direction);
        const RunResult plain = run(arguments, 99);
        const RunResult classZero = run(withArguments(arguments, {"-t", "0"}), 99);
        EXPECT_EQ(classZero.exitStatus, 0);
        EXPECT_EQ(classZero.out, plain.out);
        EXPECT_EQ(classZero.err, plain.err);
    }
}

// -s keeps the low 32 bits of its value: -1 becomes 4294967295 and -2147483648 becomes 2147483648,
// while 99999999999 is first clamped to 2147483647.
TEST(GeneratorRun, ASeedStandsForItsLow32Bits) {
    const auto arguments = optionArguments("1", "6", "3", "0.5", "1", "1000", "1000", "-1");
    const struct {
        const char* seed;
        std::uint32_t state;
    } cases[] = {{"-1", 4294967295U},
                 {"-2147483648", 2147483648U},
                 {"2147483647", 2147483647U},
                 {"99999999999", 2147483647U},  // clamped like every integer option
                 {"", 0U}};
    for (const auto& c : cases) {
        // The seed function would return 5, so matching the run seeded with the expected state
        // shows that -s replaced the clock.
        const RunResult seeded = run(withArguments(arguments, {"-s", c.seed}), 5);
        const RunResult expected = run(arguments, c.state);
        EXPECT_EQ(seeded.out, expected.out) << c.seed;
        EXPECT_EQ(seeded.err, expected.err) << c.seed;
    }
}

TEST(GeneratorRun, HelpAloneWritesTheUsageAndSucceeds) {
    const RunResult result = run({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, usageText());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.seedRequests, 0);
    // Each option letter must open an entry of the usage as a newline, two spaces, a dash, the
    // letter and a space.
    for (const char letter : std::string("InNmkWCdst")) {
        EXPECT_NE(result.out.find(std::string("\n  -") + letter + ' '), std::string::npos)
            << letter;
    }
    // Class entries are indented by sixteen spaces before the class number.
    for (const char* classNumber : {"0 ", "1 ", "2 ", "3 ", "4 "}) {
        EXPECT_NE(result.out.find(std::string("                ") + classNumber),
                  std::string::npos);
    }
}

// The usage text byte for byte, its list of classes included (made from the class table).
TEST(GeneratorRun, TheUsageTextIsPinned) {
    // Binary mode keeps the fixture's bytes unchanged for the byte-for-byte comparison.
    std::ifstream fixture(KNAPSACK_TEST_DATA "/generator/usage.txt", std::ios::binary);
    ASSERT_TRUE(fixture) << "missing fixture";
    std::ostringstream expected;
    expected << fixture.rdbuf();
    EXPECT_EQ(usageText(), expected.str());
}

TEST(GeneratorRun, ListClassesAloneWritesTheClassListingAndSucceeds) {
    const RunResult result = run({"--list-classes"});
    EXPECT_EQ(result.exitStatus, 0);
    // The listing is compared with classListing over the class table itself, so the word and the
    // table cannot disagree.
    EXPECT_EQ(result.out, classListing(InstanceClassTable::rows()));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.seedRequests, 0);
}

// Each word acts only as the sole argument: after a full set of options it is ignored and the run
// is unchanged; doubled, with a trailing space, with one dash, or both words together, and also -h
// or help, are no request, and the run fails on the missing -I.
TEST(GeneratorRun, RequestsAreAskedForOnlyByTheWordAlone) {
    const auto arguments = optionArguments("7", "3", "2", "0.5", "0", "10", "100", "0");
    const RunResult plain = run(arguments);
    for (const std::string word : {"--help", "--list-classes"}) {
        const RunResult withWord = run(withArguments(arguments, {word}));
        EXPECT_EQ(withWord.exitStatus, 0);
        EXPECT_EQ(withWord.out, plain.out) << word;
        EXPECT_EQ(withWord.err, plain.err) << word;
        for (const std::vector<std::string>& other :
             {std::vector<std::string>{word, word}, {word + " "}, {word.substr(1)}}) {
            const RunResult result = run(other);
            EXPECT_EQ(result.exitStatus, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "-I option missing\n") << other.front();
        }
    }
    for (const std::vector<std::string>& other :
         {std::vector<std::string>{"--help", "--list-classes"}, {"-h"}, {"help"}}) {
        const RunResult result = run(other);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "-I option missing\n") << other.front();
    }
}

// PrintTo makes gtest print the case name instead of a byte dump of the struct.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class RunFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunFailures, WriteOneLineToErrorAndNothingElse) {
    const FailureCase& c = GetParam();
    const RunResult result = run(c.arguments);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
    // Every failure is found before a seed is needed, so the clock is never asked.
    EXPECT_EQ(result.seedRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunFailures,
    ::testing::Values(
        FailureCase{"NoArguments", {}, "-I option missing\n"},
        FailureCase{"BadDirection", optionArguments("1", "2", "3", "0.5", "1", "9", "9", "2"),
                    "-d option value should be -1 .. 1\n"},
        FailureCase{"NoWeightsAndNoCosts",
                    optionArguments("1", "1", "3", "0.5", "1", "0", "0", "0"),
                    "-W option value should be at least 1\n"},
        FailureCase{"NegativeLargestWeight",
                    optionArguments("1", "5", "3", "0.5", "1", "-4", "9", "0"),
                    "-W option value should be at least 1\n"},
        FailureCase{"NoCostsAndTooManyItems",
                    optionArguments("1", "9", "3", "0.5", "1", "5", "0", "0"),
                    "-C option value should not be 0\n"},
        FailureCase{"MoreItemsThanWeights",
                    optionArguments("1", "6", "3", "0.5", "1", "5", "9", "0"),
                    "-n option value should be at most 5\n"},
        FailureCase{"MoreItemsThanReachable",
                    optionArguments("1", "32769", "1", "0.5", "1", "2147483647", "9", "0"),
                    "-n option value should be at most 32768\n"},
        // Options are all read before the values are checked.
        FailureCase{"OptionFaultBeforeValueFault",
                    optionArguments("1", "6", "3", "0.5", "1", "5", "0", "7"),
                    "-d option value should be -1 .. 1\n"}),
    [](const ::testing::TestParamInfo<FailureCase>& testInfo) {
        // The case name becomes the test name, so names must be unique and valid identifiers.
        return std::string(testInfo.param.name);
    });

// Instances without items have no pairs and capacity 0, so -W -3 and -C 0 are accepted, and a
// negative -n is echoed as written: "5 -2 0".
TEST(GeneratorRun, InstancesWithoutItemsNeedNoUsableWeightsOrCosts) {
    const RunResult result = run(optionArguments("5", "0", "2", "0.5", "1", "-3", "0", "1"));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "5 0 0\n6 0 0\n");
    EXPECT_EQ(result.err,
              "total weight 0\ntotal weight 0\n"
              "average total weight 0.00; first unused instance id 7\n");
    EXPECT_EQ(run(optionArguments("5", "-2", "1", "0.5", "1", "0", "0", "0")).out, "5 -2 0\n");
}

TEST(GeneratorRun, NoInstancesStillWriteTheSummaryWithTheFirstIdUnused) {
    // Zero, negative and the smallest int as -N all write no instance line.
    for (const char* count : {"0", "-4", "-2147483648"}) {
        const RunResult result = run(optionArguments("10", "3", count, "0.5", "1", "9", "9", "0"));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "average total weight 0.00; first unused instance id 10\n");
    }
}

// Starting at 2147483646, the third id wraps to -2147483648 and the first unused to -2147483641 +
// 2^32 - 2^32, that is -2147483647.
TEST(GeneratorRun, IdsWrapAroundPastTheLargestInteger) {
    const RunResult result = run(optionArguments("2147483646", "0", "3", "1", "1", "1", "1", "0"));
    EXPECT_EQ(result.out, "2147483646 0 0\n2147483647 0 0\n-2147483648 0 0\n");
    EXPECT_NE(result.err.find("first unused instance id -2147483647\n"), std::string::npos);
}

TEST(GeneratorRun, AverageOfTotalsBeyond32BitsIsExact) {
    // Each instance takes every weight 1..32768: 536887296 each, 2684436480 over five.
    const RunResult result = run(optionArguments("0", "32768", "5", "0", "0", "32768", "3", "0"));
    // 2684436480 exceeds the int32 maximum 2147483647, so an exact average of 536887296.00 shows
    // the totals are summed in a wider type; -m 0 keeps every capacity at 0.
    EXPECT_EQ(result.exitStatus, 0);
    const std::string totalLine = "total weight 536887296\n";
    std::string expectedErr;
    for (int i = 0; i < 5; ++i) {
        expectedErr += totalLine;
    }
    expectedErr += "average total weight 536887296.00; first unused instance id 5\n";
    EXPECT_EQ(result.err, expectedErr);
}

// A stream buffer whose every write fails, as a full disk does.
class FailingBuffer : public std::streambuf {
  protected:
    // Returning eof from overflow and 0 from xsputn makes every put fail, which sets badbit on the
    // ostream.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(GeneratorRun, AFailedOutputIsAWriteErrorAndStopsTheRun) {
    // -N 1000 shows the run stops at the first failed line instead of making all the instances.
    const ArgumentVector args(optionArguments("1", "3", "1000", "0.5", "1", "10", "100", "0"));
    FailingBuffer failing;
    std::ostream out(&failing);
    std::ostringstream err;
    const int status = runGenerator(args.argc(), args.argv(), out, err, [] { return 1U; });
    EXPECT_EQ(status, 1);
    // The first instance line failed, so no more were made and no summary was written.
    EXPECT_EQ(err.str(), "total weight 17\nwrite error\n");
}

// A stream buffer that takes every byte but fails when it is flushed, as a file whose last write
// only happens at the flush can.
class FailingAtFlushBuffer : public std::stringbuf {
  protected:
    // sync returning -1 makes a flush set badbit, while the text itself still lands in the
    // stringbuf.
    int sync() override { return -1; }
};

// A failing flush is checked after instances, with none and after the usage; no summary appears on
// error in any case, so the output is flushed before the summary is written.
TEST(GeneratorRun, AFailedFlushAtTheEndIsAWriteError) {
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {"instances", optionArguments("1", "3", "2", "0.5", "1", "10", "100", "0"),
         "total weight 17\ntotal weight 18\nwrite error\n"},
        {"no instances", optionArguments("1", "3", "0", "0.5", "1", "10", "100", "0"),
         "write error\n"},
        {"help", {"--help"}, "write error\n"},
    };
    for (const auto& c : cases) {
        const ArgumentVector args(c.arguments);
        FailingAtFlushBuffer failing;
        std::ostream out(&failing);
        std::ostringstream err;
        EXPECT_EQ(runGenerator(args.argc(), args.argv(), out, err, [] { return 1U; }), 1) << c.name;
        EXPECT_EQ(err.str(), c.err) << c.name;
    }
}

// capacityFor(total, ratio) truncates total * ratio toward zero and clamps it to the int32 range,
// as the table below pins.
struct CapacityCase {
    std::int32_t total;
    double ratio;
    std::int32_t expected;

    friend void PrintTo(const CapacityCase& c, std::ostream* os) {
        *os << c.total << " x " << c.ratio;
    }
};

class CapacityCases : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityCases, TruncateTowardZeroAndClampToThe32BitRange) {
    const CapacityCase& c = GetParam();
    // Compared exactly: a value off by one at the edges fails.
    EXPECT_EQ(capacityFor(c.total, c.ratio), c.expected);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();

// 47 * 0.5 = 23.5 gives 23; 5 * -0.5 = -2.5 gives -2, toward zero rather than down; 536887296 *
// 3.9 = 2093860454.4 still fits, while 536887296 * 4 = 2147549184 clamps to kLargest; 0 * infinity
// is not a number and gives 0, and -5 * infinity is -infinity, hence kSmallest.
INSTANTIATE_TEST_SUITE_P(
    Table, CapacityCases,
    ::testing::Values(
        CapacityCase{47, 0.5, 23}, CapacityCase{5, -0.5, -2}, CapacityCase{5, 0.0, 0},
        CapacityCase{5, 1.0, 5}, CapacityCase{0, 7.0, 0}, CapacityCase{536887296, 3.9, 2093860454},
        // At and around the edges of the 32-bit range.
        CapacityCase{1, 2147483647.0, kLargest}, CapacityCase{1, 2147483647.99, kLargest},
        CapacityCase{1, 2147483646.5, 2147483646}, CapacityCase{1, -2147483648.0, kSmallest},
        CapacityCase{1, -2147483647.5, -2147483647},
        // Beyond it: what used to keep only the low 32 bits and went negative.
        CapacityCase{536887296, 4.0, kLargest}, CapacityCase{1, 3e9, kLargest},
        CapacityCase{1, -3e9, kSmallest}, CapacityCase{536887296, -4.1, kSmallest},
        CapacityCase{1, 1e19, kLargest}, CapacityCase{1, -1e19, kSmallest},
        CapacityCase{5, kInfinity, kLargest}, CapacityCase{5, -kInfinity, kSmallest},
        CapacityCase{-5, kInfinity, kSmallest},
        // A product that is not a number.
        CapacityCase{0, kInfinity, 0}, CapacityCase{5, kNotANumber, 0}));

// 100 / 3 prints as 33.33 and 5 / 2 as 2.50; a total of 4000000000 over 8 gives 500000000.00, and
// 2147483647 + 8 wraps to -2147483641.
TEST(SummaryLine, AveragesInFloatingPointWithTwoDecimals) {
    EXPECT_EQ(summaryLine(100, 3, 0), "average total weight 33.33; first unused instance id 3");
    EXPECT_EQ(summaryLine(5, 2, 4), "average total weight 2.50; first unused instance id 6");
    EXPECT_EQ(summaryLine(4000000000, 8, 2147483647),
              "average total weight 500000000.00; first unused instance id -2147483641");
}

// A count of zero or below gives the average 0.00 and leaves the first id as passed; with a count
// of 1 the id still wraps, kLargest + 1 giving kSmallest.
TEST(SummaryLine, TheFirstIdStaysUnusedWhenNothingWasWritten) {
    EXPECT_EQ(summaryLine(0, 0, 10), "average total weight 0.00; first unused instance id 10");
    EXPECT_EQ(summaryLine(0, -5, 10), "average total weight 0.00; first unused instance id 10");
    EXPECT_EQ(summaryLine(0, kSmallest, kSmallest),
              "average total weight 0.00; first unused instance id -2147483648");
    EXPECT_EQ(summaryLine(1, 1, kLargest),
              "average total weight 1.00; first unused instance id -2147483648");
}

// instanceId(first, index) adds with 32-bit wraparound: -3 + 5 = 2, kLargest + kLargest = 2^32 -
// 2, which wraps to -2, and kSmallest - 1 wraps to kLargest.
TEST(InstanceId, WrapsAroundAs32BitTwosComplement) {
    EXPECT_EQ(instanceId(7, 0), 7);
    EXPECT_EQ(instanceId(-3, 5), 2);
    EXPECT_EQ(instanceId(kLargest, 1), kSmallest);
    EXPECT_EQ(instanceId(kLargest, kLargest), -2);
    EXPECT_EQ(instanceId(kSmallest, -1), kLargest);
}

}  // namespace
}  // namespace generator
