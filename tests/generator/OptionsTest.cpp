/*
 * Tests the option readers. intOption, directionOption and floatOption look up one letter in an
 * argc/argv pair and either return its value or throw OptionError, whose message the tests compare
 * exactly. Helpers build argc/argv from a list of strings through ArgumentVector and turn a thrown
 * OptionError into its message, so each table row expects either a value or a message. readOptions
 * fills GeneratorOptions from eight required options and optional seed, class and range options,
 * read in one fixed order. When several options are bad, the one first in that order is reported,
 * and the class bounds follow InstanceClassTable.
 */
#include "GeneratorArguments.h"
#include "generator/InstanceClassTable.h"
#include "generator/Options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace generator {
namespace {

// Calls a single reader the way readOptions is called, passing the strings as argc and argv.
template <typename Reader>
auto readWith(Reader reader, char letter, const std::vector<std::string>& arguments) {
    const ArgumentVector args(arguments);
    return reader(letter, args.argc(), args.argv());
}

// The message a call throws, or "" when it returned.
template <typename Call>
std::string failureOf(Call call) {
    // Only OptionError is caught, so any other exception escapes and fails the test instead of
    // being taken as a message. A call that returns gives "", which no case expects as a message.
    try {
        call();
    } catch (const OptionError& error) {
        return error.what();
    }
    return "";
}

// Overload for one reader: the read value is discarded and only the failure message is kept.
template <typename Reader>
std::string failureOf(Reader reader, char letter, const std::vector<std::string>& arguments) {
    return failureOf([&] { readWith(reader, letter, arguments); });
}

// Reads every option at once from the given strings.
GeneratorOptions readAll(const std::vector<std::string>& arguments) {
    const ArgumentVector args(arguments);
    return readOptions(args.argc(), args.argv());
}

// Message of the first fault readOptions reports, or "" when it succeeds.
std::string failureOfReadAll(const std::vector<std::string>& arguments) {
    return failureOf([&] { readAll(arguments); });
}

// expected holds either the read value or the exact message, so each table row covers a read or a
// failure in one line.
struct IntCase {
    const char* name;
    char letter;
    std::vector<std::string> arguments;
    std::variant<std::int32_t, std::string> expected;  // the value or the message

    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

class IntOptionCases : public ::testing::TestWithParam<IntCase> {};

// The alternative held in expected decides whether the value or the failure message is compared.
TEST_P(IntOptionCases, ReadsTheValueOrReportsTheFault) {
    const IntCase& c = GetParam();
    if (const auto* value = std::get_if<std::int32_t>(&c.expected)) {
        EXPECT_EQ(readWith(intOption, c.letter, c.arguments), *value);
    } else {
        EXPECT_EQ(failureOf(intOption, c.letter, c.arguments), std::get<std::string>(c.expected));
    }
}

// Messages shared by many rows below.
const std::string kMissingN = "-n option missing";
const std::string kNotIntegerN = "-n option not integer";

// Only the exact argument "-n" is a mark, and the argument after it is the value. The first mark
// with a value wins, a mark followed by the same mark is skipped, but a different mark such as
// "-n" after "-I" is taken as the value. Values are decimal with an optional sign and leading
// spaces and nothing after them. "" reads as 0, and values past int32 are clamped, so "2147483648"
// gives 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Table, IntOptionCases,
    ::testing::Values(
        IntCase{"Plain", 'n', {"-n", "5"}, 5},
        IntCase{"AmongOthers", 'n', {"-W", "9", "-n", "12", "-C", "3"}, 12},
        IntCase{"NoArguments", 'n', {}, kMissingN},
        IntCase{"MarkLast", 'n', {"-W", "9", "-n"}, kMissingN},
        IntCase{"CaseSensitive", 'n', {"-N", "5"}, kMissingN},
        IntCase{"JoinedFormIsNoMark", 'n', {"-n5"}, kMissingN},
        IntCase{"JoinedFormSkipped", 'n', {"-n5", "-n", "6"}, 6},
        IntCase{"DoubleDashIsNoMark", 'n', {"--n", "5"}, kMissingN},
        IntCase{"LoneMinusSkipped", 'n', {"-", "-n", "8"}, 8},
        IntCase{"StrayWordsBeforeMarkSkipped", 'n', {"7", "x", "-n", "3"}, 3},
        IntCase{"FirstMarkWins", 'n', {"-n", "5", "-n", "7"}, 5},
        IntCase{"RepeatedMarksSkipped", 'n', {"-n", "-n", "-n", "4"}, 4},
        IntCase{"NegativeValue", 'n', {"-n", "-3"}, -3}, IntCase{"PlusSign", 'n', {"-n", "+3"}, 3},
        IntCase{"OtherMarkTakenAsValue", 'I', {"-I", "-n", "4"}, "-I option not integer"},
        IntCase{"EmptyIsZero", 'n', {"-n", ""}, 0},
        IntCase{"LeadingSpaceAccepted", 'n', {"-n", "  42"}, 42},
        IntCase{"TrailingSpaceRejected", 'n', {"-n", "42 "}, kNotIntegerN},
        IntCase{"OnlySpaceRejected", 'n', {"-n", " "}, kNotIntegerN},
        IntCase{"DecimalRejected", 'n', {"-n", "1.0"}, kNotIntegerN},
        IntCase{"HexadecimalRejected", 'n', {"-n", "0x10"}, kNotIntegerN},
        IntCase{"WordRejected", 'n', {"-n", "five"}, kNotIntegerN},
        IntCase{"LeadingZerosDecimal", 'n', {"-n", "010"}, 10},
        IntCase{"AboveRangeClamped", 'n', {"-n", "2147483648"}, 2147483647},
        IntCase{"FarAboveRangeClamped", 'n', {"-n", "99999999999999999999999"}, 2147483647},
        IntCase{"BelowRangeClamped", 'n', {"-n", "-2147483649"}, -2147483647 - 1},
        IntCase{"FarBelowRangeClamped", 'n', {"-n", "-99999999999999999999999"}, -2147483647 - 1}),
    [](const ::testing::TestParamInfo<IntCase>& testInfo) {
        // Test names come from IntCase::name, so they must be unique valid identifiers.
        return std::string(testInfo.param.name);
    });

// Direction is an integer limited to -1..1 after it is read. A repeated mark before the value is
// skipped as with -n, and "" gives 0. "4294967297", past the int32 range, is refused by the range
// check instead of being accepted. Range and format faults have separate messages.
TEST(DirectionOption, AcceptsOnlyMinusOneToOne) {
    EXPECT_EQ(readWith(directionOption, 'd', {"-d", "-1"}), -1);
    EXPECT_EQ(readWith(directionOption, 'd', {"-d", "0"}), 0);
    EXPECT_EQ(readWith(directionOption, 'd', {"-d", "1"}), 1);
    EXPECT_EQ(readWith(directionOption, 'd', {"-d", "-d", "1"}), 1);
    EXPECT_EQ(readWith(directionOption, 'd', {"-d", ""}), 0);
    const std::string range = "-d option value should be -1 .. 1";
    EXPECT_EQ(failureOf(directionOption, 'd', {"-d", "2"}), range);
    EXPECT_EQ(failureOf(directionOption, 'd', {"-d", "-2"}), range);
    EXPECT_EQ(failureOf(directionOption, 'd', {"-d", "4294967297"}), range);
    EXPECT_EQ(failureOf(directionOption, 'd', {"-d", "1.0"}), "-d option not integer");
    EXPECT_EQ(failureOf(directionOption, 'd', {"-d"}), "-d option missing");
}

// Floats accept leading spaces, an exponent, a missing integer part, and "" as 0.0. An overflowing
// value such as "1e999" gives HUGE_VAL instead of an error, and the first -m wins.
TEST(FloatOption, AcceptsTheWholeDecimalForm) {
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", "0.5"}), 0.5);
    EXPECT_EQ(readWith(floatOption, 'k', {"-k", "2"}), 2.0);
    EXPECT_EQ(readWith(floatOption, 'k', {"-k", "-0.5"}), -0.5);
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", "  1.5e2"}), 150.0);
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", ".25"}), 0.25);
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", ""}), 0.0);
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", "1e999"}), HUGE_VAL);
    EXPECT_EQ(readWith(floatOption, 'm', {"-m", "7", "-m", "8"}), 7.0);
}

// Any text left after the number is refused, including a trailing space or a comma used as the
// decimal mark. A following mark such as "-k" is read as the value of -m. Asking for -k when only
// -m is given reports -k as missing.
TEST(FloatOption, RejectsTextLeftOver) {
    const std::string notFloat = "-m option not in float format";
    EXPECT_EQ(failureOf(floatOption, 'm', {"-m", "0.5x"}), notFloat);
    EXPECT_EQ(failureOf(floatOption, 'm', {"-m", "0.5 "}), notFloat);
    EXPECT_EQ(failureOf(floatOption, 'm', {"-m", "half"}), notFloat);
    EXPECT_EQ(failureOf(floatOption, 'm', {"-m", "1,5"}), notFloat);
    EXPECT_EQ(failureOf(floatOption, 'm', {"-m", "-k"}), notFloat);
    EXPECT_EQ(failureOf(floatOption, 'k', {"-m", "1"}), "-k option missing");
}

// Valid values for the eight required options, as mark and value pairs; the tests below add,
// remove or reorder pairs.
std::vector<std::string> allOptions() {
    return {"-I", "10",  "-n", "4",  "-N", "3",  "-m", "0.5",
            "-k", "1.5", "-W", "20", "-C", "30", "-d", "-1"};
}

// Removes the first occurrence of mark together with the argument after it, so mark is expected to
// be followed by its value as in allOptions. A mark that is not present leaves the list unchanged.
std::vector<std::string> without(std::vector<std::string> arguments, const std::string& mark) {
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (*it == mark) {
            arguments.erase(it, it + 2);
            break;
        }
    }
    return arguments;
}

TEST(ReadOptions, ReadsAllEightInAnyArgumentOrder) {
    std::vector<std::string> arguments = allOptions();
    // Rotating by six moves the -I, -n and -N pairs behind the rest; because six is even, every
    // pair stays intact.
    std::rotate(arguments.begin(), arguments.begin() + 6, arguments.end());
    const GeneratorOptions options = readAll(arguments);
    EXPECT_EQ(options.firstId, 10);
    EXPECT_EQ(options.itemCount, 4);
    EXPECT_EQ(options.instanceCount, 3);
    EXPECT_EQ(options.capacityRatio, 0.5);
    EXPECT_EQ(options.biasExponent, 1.5);
    EXPECT_EQ(options.largestWeight, 20);
    EXPECT_EQ(options.largestCost, 30);
    EXPECT_EQ(options.biasDirection, -1);
}

// These cases fix the reading order I, n, N, m, k, W, C, d using pairs of faults. With -W and -C
// removed, -W is reported, and with -d and -N removed, -N is reported. A bad -d placed before a
// bad -m still loses to -m, and a bad -d alone gives its range message.
TEST(ReadOptions, ReportsTheFirstFaultInReadingOrder) {
    EXPECT_EQ(failureOfReadAll({}), "-I option missing");
    EXPECT_EQ(failureOfReadAll(without(without(allOptions(), "-W"), "-C")), "-W option missing");
    EXPECT_EQ(failureOfReadAll(without(without(allOptions(), "-d"), "-N")), "-N option missing");
    std::vector<std::string> badRatioAndDirection = without(without(allOptions(), "-m"), "-d");
    badRatioAndDirection.insert(badRatioAndDirection.end(), {"-d", "5", "-m", "x"});
    EXPECT_EQ(failureOfReadAll(badRatioAndDirection), "-m option not in float format");
    std::vector<std::string> badDirection = without(allOptions(), "-d");
    badDirection.insert(badDirection.end(), {"-d", "5"});
    EXPECT_EQ(failureOfReadAll(badDirection), "-d option value should be -1 .. 1");
}

// Without -s, -t and -R the seed and range stay empty and the class is 0.
TEST(ReadOptions, SeedClassAndRangeAreOptional) {
    std::vector<std::string> arguments = allOptions();
    arguments.insert(arguments.end(), {"-r", "5"});  // no mark: the letters are case-sensitive
    const GeneratorOptions options = readAll(arguments);
    EXPECT_EQ(options.seed, std::nullopt);
    EXPECT_EQ(options.instanceClass, 0);
    EXPECT_EQ(options.dataRange, std::nullopt);
}

// Like IntCase but without a letter; the arguments are appended after allOptions, so the required
// options are always valid and only the added option can fail.
struct OptionalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::variant<std::int32_t, std::string> expected;  // the value or the message

    friend void PrintTo(const OptionalCase& c, std::ostream* os) { *os << c.name; }
};

class SeedOptionCases : public ::testing::TestWithParam<OptionalCase> {};

// The seed follows the -n rules: "" is 0, the first mark wins, values are clamped to int32, and
// the messages are the same with the letter s. Its value is compared against the optional seed.
TEST_P(SeedOptionCases, ReadLikeTheOtherIntegerOptions) {
    std::vector<std::string> arguments = allOptions();
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    if (const auto* value = std::get_if<std::int32_t>(&GetParam().expected)) {
        EXPECT_EQ(readAll(arguments).seed, *value);
    } else {
        EXPECT_EQ(failureOfReadAll(arguments), std::get<std::string>(GetParam().expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeedOptionCases,
    ::testing::Values(OptionalCase{"Plain", {"-s", "2026"}, 2026},
                      OptionalCase{"Zero", {"-s", "0"}, 0},
                      OptionalCase{"Negative", {"-s", "-1"}, -1},
                      OptionalCase{"EmptyIsZero", {"-s", ""}, 0},
                      OptionalCase{"FirstMarkWins", {"-s", "5", "-s", "6"}, 5},
                      OptionalCase{"AboveRangeClamped", {"-s", "4294967295"}, 2147483647},
                      OptionalCase{"BelowRangeClamped", {"-s", "-99999999999"}, -2147483647 - 1},
                      OptionalCase{"MarkLast", {"-s"}, "-s option missing"},
                      OptionalCase{"Decimal", {"-s", "1.5"}, "-s option not integer"},
                      OptionalCase{"Word", {"-s", "now"}, "-s option not integer"},
                      OptionalCase{"TrailingSpace", {"-s", "7 "}, "-s option not integer"}),
    [](const ::testing::TestParamInfo<OptionalCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

class ClassOptionCases : public ::testing::TestWithParam<OptionalCase> {};

// The class is an integer in 0..10. "+3" and " 4" are read, and a value clamped from past int32 is
// still refused by the range check.
TEST_P(ClassOptionCases, AcceptOnlyZeroToTen) {
    std::vector<std::string> arguments = allOptions();
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    if (const auto* value = std::get_if<std::int32_t>(&GetParam().expected)) {
        EXPECT_EQ(readAll(arguments).instanceClass, *value);
    } else {
        EXPECT_EQ(failureOfReadAll(arguments), std::get<std::string>(GetParam().expected));
    }
}

// Range message for -t; its upper bound matches the class table's last number, as the test below
// checks.
const std::string kClassRange = "-t option value should be 0 .. 10";

INSTANTIATE_TEST_SUITE_P(
    Table, ClassOptionCases,
    ::testing::Values(
        OptionalCase{"Uncorrelated", {"-t", "0"}, 0}, OptionalCase{"Weakly", {"-t", "1"}, 1},
        OptionalCase{"Strongly", {"-t", "2"}, 2}, OptionalCase{"AlmostStrongly", {"-t", "+3"}, 3},
        OptionalCase{"SubsetSum", {"-t", " 4"}, 4}, OptionalCase{"EmptyIsZero", {"-t", ""}, 0},
        OptionalCase{"InverseStrongly", {"-t", "5"}, 5},
        OptionalCase{"SimilarWeights", {"-t", "6"}, 6}, OptionalCase{"Spanner", {"-t", "7"}, 7},
        OptionalCase{"MultipleStrongly", {"-t", "8"}, 8},
        OptionalCase{"ProfitCeiling", {"-t", "9"}, 9}, OptionalCase{"Circle", {"-t", "10"}, 10},
        OptionalCase{"RepeatedMarks", {"-t", "-t", "2"}, 2},
        OptionalCase{"AboveRange", {"-t", "11"}, kClassRange},
        OptionalCase{"BelowRange", {"-t", "-1"}, kClassRange},
        OptionalCase{"ClampedStillOutOfRange", {"-t", "4294967296"}, kClassRange},
        OptionalCase{"Decimal", {"-t", "1.0"}, "-t option not integer"},
        OptionalCase{"Name", {"-t", "strong"}, "-t option not integer"},
        OptionalCase{"MarkLast", {"-t"}, "-t option missing"}),
    [](const ::testing::TestParamInfo<OptionalCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

// -t follows the class table: every row's number is taken, the one after the last is refused with
// the table's range.
TEST(ReadOptions, TheClassOptionTakesTheNumbersOfTheClassTable) {
    // Each row's number is appended as -t, and readOptions must hand it back as instanceClass.
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        std::vector<std::string> arguments = allOptions();
        arguments.insert(arguments.end(), {"-t", std::to_string(row.number)});
        EXPECT_EQ(readAll(arguments).instanceClass, row.number);
    }
    // The refusal message spells its upper bound from lastNumber(), so the expected text is built
    // from it too.
    const std::int32_t last = InstanceClassTable::lastNumber();
    std::vector<std::string> arguments = allOptions();
    arguments.insert(arguments.end(), {"-t", std::to_string(last + 1)});
    EXPECT_EQ(failureOfReadAll(arguments),
              "-t option value should be 0 .. " + std::to_string(last));
}

class RangeOptionCases : public ::testing::TestWithParam<OptionalCase> {};

// The range accepts 1..10000000. "" reads as 0 and is therefore refused, and "1e7" is refused as
// not an integer.
TEST_P(RangeOptionCases, AcceptOnlyOneToTenMillion) {
    std::vector<std::string> arguments = allOptions();
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    if (const auto* value = std::get_if<std::int32_t>(&GetParam().expected)) {
        EXPECT_EQ(readAll(arguments).dataRange, *value);
    } else {
        EXPECT_EQ(failureOfReadAll(arguments), std::get<std::string>(GetParam().expected));
    }
}

const std::string kDataRange = "-R option value should be 1 .. 10000000";

INSTANTIATE_TEST_SUITE_P(
    Table, RangeOptionCases,
    ::testing::Values(OptionalCase{"Smallest", {"-R", "1"}, 1},
                      OptionalCase{"Largest", {"-R", "10000000"}, 10000000},
                      OptionalCase{"Plain", {"-R", "+1000"}, 1000},
                      OptionalCase{"FirstMarkWins", {"-R", "5", "-R", "6"}, 5},
                      OptionalCase{"Zero", {"-R", "0"}, kDataRange},
                      OptionalCase{"EmptyIsZero", {"-R", ""}, kDataRange},
                      OptionalCase{"Negative", {"-R", "-1000"}, kDataRange},
                      OptionalCase{"AboveLargest", {"-R", "10000001"}, kDataRange},
                      OptionalCase{"ClampedStillOutOfRange", {"-R", "99999999999"}, kDataRange},
                      OptionalCase{"Exponent", {"-R", "1e7"}, "-R option not integer"},
                      OptionalCase{"Word", {"-R", "wide"}, "-R option not integer"},
                      OptionalCase{"MarkLast", {"-R"}, "-R option missing"}),
    [](const ::testing::TestParamInfo<OptionalCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

// Two pairs of faults fix the order of the optional options. A bad -t is reported before an
// out-of-range -R given ahead of it, and a bad -s before a bad -R.
TEST(ReadOptions, TheRangeIsReadAfterTheClass) {
    std::vector<std::string> arguments = allOptions();
    const std::int32_t lastClass = generator::InstanceClassTable::lastNumber();
    arguments.insert(arguments.end(), {"-R", "0", "-t", std::to_string(lastClass + 1)});
    EXPECT_EQ(failureOfReadAll(arguments),
              "-t option value should be 0 .. " + std::to_string(lastClass));
    arguments = allOptions();
    arguments.insert(arguments.end(), {"-R", "x", "-s", "y"});
    EXPECT_EQ(failureOfReadAll(arguments), "-s option not integer");
}

// Every option with a valid value, then two of them given malformed values: whichever comes first
// in the reading order must be the one reported, for every pair. (The malformed values come first
// in the arguments, so the first mark wins.)
TEST(ReadOptions, EachOptionIsReadBeforeEveryLaterOne) {
    // The full reading order: the eight required options, then s, t and R. Its eleven letters give
    // 55 ordered pairs.
    const std::string readingOrder = "InNmkWCdstR";
    const auto malformedMessage = [](char letter) {
        // -m and -k are the float options and have their own format message.
        const bool isNumber = letter == 'm' || letter == 'k';
        return std::string("-") + letter +
               (isNumber ? " option not in float format" : " option not integer");
    };
    for (std::size_t first = 0; first < readingOrder.size(); ++first) {
        for (std::size_t second = first + 1; second < readingOrder.size(); ++second) {
            const char earlier = readingOrder[first];
            const char later = readingOrder[second];
            // The malformed values come first, so the first mark wins and picks them over the
            // valid copies that follow. The valid pairs plus -s, -t and -R ensure that no other
            // option reports a fault.
            std::vector<std::string> arguments{std::string("-") + later, "x",
                                               std::string("-") + earlier, "x"};
            const std::vector<std::string> valid = allOptions();
            arguments.insert(arguments.end(), valid.begin(), valid.end());
            arguments.insert(arguments.end(), {"-s", "1", "-t", "1", "-R", "50"});
            // The streamed letters name the pair that failed.
            EXPECT_EQ(failureOfReadAll(arguments), malformedMessage(earlier))
                << "-" << earlier << " and -" << later;
        }
    }
}

}  // namespace
}  // namespace generator
