// How the programs' command lines name a method: the key as one text (timing's METHOD "7:0.1") and
// as two arguments (the solver's METHOD [EPSILON]), each with the rules of reading its number that
// the program has always had; and the parameter's own range and texts.

#include "methods/MethodKey.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "methods/MethodParameter.h"
#include "methods/MethodTable.h"

namespace knapsack {
namespace {

// What a reading gives, written as a test expects it: the method's number and the parameter
// text, or the reason and the number of the method it names (0 for none).
struct Outcome {
    // The method's number, or 0 when a refusal names no row.
    int32_t number;
    std::optional<std::string> parameter;
    std::optional<MethodKeyError::Reason> refusal;

    // The defaulted comparison checks all three fields, so a case fails if the parameter text or
    // the refusal differs, not only the number.
    bool operator==(const Outcome&) const = default;
};

// Makes gtest print failed outcomes readably. The refusal is shown as the enum's integer value.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "method " << outcome.number << " parameter "
         << (outcome.parameter ? "'" + *outcome.parameter + "'" : "none") << " refusal "
         << (outcome.refusal ? std::to_string(*outcome.refusal) : "none");
}

// Folds either side of the reading variant into one Outcome. A key gives its row's number and a
// copy of its parameter text. An error gives its row's number, or 0 when the row is null.
Outcome outcomeOf(const MethodKeyReading& reading) {
    if (const auto* key = std::get_if<MethodKey>(&reading)) {
        return {key->row->number,
                key->parameter ? std::optional<std::string>(*key->parameter) : std::nullopt,
                std::nullopt};
    }
    const auto& error = std::get<MethodKeyError>(reading);
    return {error.row != nullptr ? error.row->number : 0, std::nullopt, error.reason};
}

// Helpers that write the expected outcomes compactly. A refusal names no method unless its number
// is given.
Outcome method(int32_t number, std::optional<std::string> parameter = std::nullopt) {
    return {number, std::move(parameter), std::nullopt};
}

Outcome refused(MethodKeyError::Reason reason, int32_t number = 0) {
    return {number, std::nullopt, reason};
}

constexpr MethodKeyError::Reason kNoSuchMethod = MethodKeyError::kNoSuchMethod;
constexpr MethodKeyError::Reason kBadParameter = MethodKeyError::kBadParameter;
constexpr MethodKeyError::Reason kParameterNotTaken = MethodKeyError::kParameterNotTaken;

// In the joined form only plain digits before the colon count as the number. Leading zeros pass. A
// sign, a space, trailing text, a decimal point, or a value past 32 bits that would wrap to 1 is
// refused as no such method. Method 7 needs a parameter strictly between 0 and 1, with nothing
// around it. Method 4 takes none, so even an empty one after a colon is refused.
TEST(JoinedMethodKey, TheNumberIsTheWholeTextBeforeTheColon) {
    const struct {
        const char* key;
        Outcome expected;
    } cases[] = {
        {"1", method(1)},
        {"9", method(9)},
        {"01", method(1)},
        {"7:0.5", method(7, "0.5")},
        {"7:0.999", method(7, "0.999")},
        {"7:1e-3", method(7, "1e-3")},
        {"0", refused(kNoSuchMethod)},
        {"10", refused(kNoSuchMethod)},
        {"-1", refused(kNoSuchMethod)},
        {"1x", refused(kNoSuchMethod)},
        {"+1", refused(kNoSuchMethod)},
        {" 1", refused(kNoSuchMethod)},
        {"1 ", refused(kNoSuchMethod)},
        {"", refused(kNoSuchMethod)},
        {":1", refused(kNoSuchMethod)},
        {"1.0", refused(kNoSuchMethod)},
        {"4294967297", refused(kNoSuchMethod)},
        {"0:0.5", refused(kNoSuchMethod)},
        {"7", refused(kBadParameter, 7)},
        {"7:", refused(kBadParameter, 7)},
        {"7:0", refused(kBadParameter, 7)},
        {"7:1", refused(kBadParameter, 7)},
        {"7:-0.1", refused(kBadParameter, 7)},
        {"7:0.1x", refused(kBadParameter, 7)},
        {"7: 0.1", refused(kBadParameter, 7)},
        {"7:+0.1", refused(kBadParameter, 7)},
        {"7:nan", refused(kBadParameter, 7)},
        {"7:1e-400", refused(kBadParameter, 7)},
        {"7:0.1:2", refused(kBadParameter, 7)},
        {"4:0.1", refused(kParameterNotTaken, 4)},
        {"4:", refused(kParameterNotTaken, 4)},
    };
    // The key is printed in quotes so that the empty and space cases can be told apart in a
    // failure.
    for (const auto& c : cases) {
        EXPECT_EQ(outcomeOf(readJoinedKey(c.key)), c.expected) << "'" << c.key << "'";
    }
}

// The separate form reads its number leniently. Leading white space and a plus sign are allowed,
// and trailing text such as "abc" or ".9" is dropped. A number too large to hold is still refused.
// A parameter given to a method that takes none is ignored. "7:0.1" is read as 7 with no
// parameter, so it is refused as a bad parameter.
TEST(SeparateMethodKey, TheNumberIsReadAsPercentDReadsItAndAnUnusedParameterIsIgnored) {
    const struct {
        const char* number;
        std::optional<const char*> parameter;
        Outcome expected;
    } cases[] = {
        {"1", std::nullopt, method(1)},
        {"1abc", std::nullopt, method(1)},
        {"+1", std::nullopt, method(1)},
        {" 1", std::nullopt, method(1)},
        {"\t1", std::nullopt, method(1)},
        {"01", std::nullopt, method(1)},
        {"1.9", std::nullopt, method(1)},
        {"2", "abc", method(2)},
        {"1", "0.1", method(1)},
        {"7", "0.5", method(7, "0.5")},
        {" +7", "0.1", method(7, "0.1")},
        {"0", std::nullopt, refused(kNoSuchMethod)},
        {"10", std::nullopt, refused(kNoSuchMethod)},
        {"-1", std::nullopt, refused(kNoSuchMethod)},
        {"abc", std::nullopt, refused(kNoSuchMethod)},
        {"", std::nullopt, refused(kNoSuchMethod)},
        {"+", std::nullopt, refused(kNoSuchMethod)},
        {"99999999999", std::nullopt, refused(kNoSuchMethod)},
        {"4294967297", std::nullopt, refused(kNoSuchMethod)},
        {"0", "0.5", refused(kNoSuchMethod)},
        {"7", std::nullopt, refused(kBadParameter, 7)},
        {"7", "", refused(kBadParameter, 7)},
        {"7", "0", refused(kBadParameter, 7)},
        {"7", "1", refused(kBadParameter, 7)},
        {"7", "-0.1", refused(kBadParameter, 7)},
        {"7", "1.5", refused(kBadParameter, 7)},
        {"7", "0.1x", refused(kBadParameter, 7)},
        {"7", "abc", refused(kBadParameter, 7)},
        {"7", "nan", refused(kBadParameter, 7)},
        {"7", "1e-400", refused(kBadParameter, 7)},
        {"7abc", std::nullopt, refused(kBadParameter, 7)},
        {"7:0.1", std::nullopt, refused(kBadParameter, 7)},
    };
    for (const auto& c : cases) {
        // The test's const char* parameter becomes the string_view optional that readSeparateKey
        // takes. value_or marks an absent one in the message.
        const std::optional<std::string_view> parameter =
            c.parameter ? std::optional<std::string_view>(*c.parameter) : std::nullopt;
        EXPECT_EQ(outcomeOf(readSeparateKey(c.number, parameter)), c.expected)
            << "'" << c.number << "' '" << c.parameter.value_or("(none)") << "'";
    }
}

// A table with one more method, whose parameter has closed ends: both readings find it and
// check its parameter by its own range.
constexpr MethodParameter kFraction{
    "ALPHA", "share", 0, true, 2, true, 1, "0.5", "a decimal number from 0 to 2"};

// A copy of the real table with one more row. It is cloned from the first row, so all its other
// fields are that row's, and it is renumbered 12 with a parameter from 0 to 2, both ends included.
std::vector<MethodRow> tableWithOneMore() {
    std::vector<MethodRow> rows(MethodTable::rows().begin(), MethodTable::rows().end());
    MethodRow extra = rows.front();
    extra.number = 12;
    extra.parameter = &kFraction;
    rows.push_back(extra);
    return rows;
}

// Both readers search the table they are given. Without one they use the real table, which has no
// method 12.
TEST(MethodKey, AnotherRowIsFoundAndItsParameterCheckedByItsRange) {
    const std::vector<MethodRow> rows = tableWithOneMore();
    EXPECT_EQ(outcomeOf(readJoinedKey("12:0", rows)), method(12, "0"));
    EXPECT_EQ(outcomeOf(readJoinedKey("12:2", rows)), method(12, "2"));
    EXPECT_EQ(outcomeOf(readJoinedKey("12:2.5", rows)), refused(kBadParameter, 12));
    EXPECT_EQ(outcomeOf(readSeparateKey("12", "1.5", rows)), method(12, "1.5"));
    EXPECT_EQ(outcomeOf(readSeparateKey("12", "-0.5", rows)), refused(kBadParameter, 12));
    EXPECT_EQ(outcomeOf(readJoinedKey("7:0.5", rows)), method(7, "0.5"));
    EXPECT_EQ(outcomeOf(readJoinedKey("12:1")), refused(kNoSuchMethod));
}

// All four ways of including or excluding the ends of 0 to 2 give matching bracket and inequality
// texts. "-0" compares equal to 0, so it passes only when 0 is included. "inf" is refused even
// with the upper end closed. The default's text is written from the number 0.25.
TEST(MethodParameter, RangeTextsFollowTheEnds) {
    const struct {
        bool lowestIncluded;
        bool highestIncluded;
        const char* range;
        const char* bounds;
        std::vector<std::pair<const char*, bool>> accepted;
    } cases[] = {
        {false, false, "(0,2)", "0 < X < 2", {{"0", false}, {"1e-9", true}, {"2", false}}},
        {true, false, "[0,2)", "0 <= X < 2", {{"0", true}, {"-0", true}, {"2", false}}},
        {false, true, "(0,2]", "0 < X <= 2", {{"0", false}, {"2", true}, {"2.0000001", false}}},
        {true, true, "[0,2]", "0 <= X <= 2", {{"0", true}, {"2", true}, {"inf", false}}},
    };
    for (const auto& c : cases) {
        const MethodParameter parameter{
            "X", "x", 0, c.lowestIncluded, 2, c.highestIncluded, 0.25, "1", "a number"};
        EXPECT_EQ(parameter.rangeText(), c.range);
        EXPECT_EQ(parameter.boundsText(), c.bounds);
        EXPECT_EQ(parameter.defaultText(), "0.25");
        for (const auto& [text, accepted] : c.accepted) {
            EXPECT_EQ(parameter.valueOf(text).has_value(), accepted) << c.range << " " << text;
        }
        // With no text at all there is no value, whatever the range.
        EXPECT_EQ(parameter.valueOf(std::nullopt), std::nullopt);
    }
}

}  // namespace
}  // namespace knapsack
