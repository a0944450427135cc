// The class table and what is made of it: the listing of --list-classes, the usage text's list of
// classes, and the largest weights written as expressions in R.

#include "generator/InstanceClassTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "generator/InstanceClassTexts.h"

namespace generator {
namespace {

// Binary mode keeps line endings as stored, so the comparison with the listing is exact. A missing
// fixture records a failure but still returns an empty string, so the comparison that uses it
// fails as well.
std::string fixtureText(const char* name) {
    std::ifstream fixture(std::string(KNAPSACK_TEST_DATA "/generator/") + name, std::ios::binary);
    EXPECT_TRUE(fixture) << "missing fixture " << name;
    std::ostringstream text;
    text << fixture.rdbuf();
    return text.str();
}

// Row i must carry number i, and find must return the address of that same row. Numbers just
// outside 0..lastNumber, such as -1 and lastNumber + 1, must give nullptr.
TEST(InstanceClassTable, NumbersRunFromZeroWithoutGapsAndAreFoundByNumber) {
    const auto rows = InstanceClassTable::rows();
    ASSERT_FALSE(rows.empty());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].number, static_cast<std::int32_t>(index));
        EXPECT_EQ(InstanceClassTable::find(rows[index].number), &rows[index]);
    }
    EXPECT_EQ(InstanceClassTable::lastNumber(), rows.back().number);
    EXPECT_EQ(InstanceClassTable::find(-1), nullptr);
    EXPECT_EQ(InstanceClassTable::find(InstanceClassTable::lastNumber() + 1), nullptr);
}

// Names are what tools type on a command line; a description is one field of a listing line.
TEST(InstanceClassTable, NamesAreDistinctWordsAndDescriptionsFitTheirLines) {
    std::set<std::string> names;
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        const std::string name = row.name;
        // insert reports false in .second when the name is already in the set, so this catches a
        // repeated name.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_FALSE(name.empty());
        for (const char character : name) {
            // Only lowercase letters and hyphens may appear, so "extra-row" passes while "Row2"
            // fails. The cast to unsigned char keeps islower defined for every char value.
            EXPECT_TRUE(std::islower(static_cast<unsigned char>(character)) || character == '-')
                << name;
        }
        const std::string_view description = row.description;
        // Tabs separate the fields of a listing line, so a tab inside a description would shift
        // the columns after it.
        EXPECT_EQ(description.find('\t'), std::string_view::npos) << row.number;
        // At most one newline, and never a trailing one, so a description spans one or two lines
        // and its second line is never empty.
        EXPECT_LE(std::count(description.begin(), description.end(), '\n'), 1) << row.number;
        EXPECT_FALSE(description.empty() || description.back() == '\n') << row.number;
    }
}

TEST(ClassListing, TheTableIsListedAsItsFixtureSays) {
    EXPECT_EQ(classListing(InstanceClassTable::rows()), fixtureText("classes.tsv"));
}

// These are the largest-weight functions of the rows below, and each row's expression text must
// agree with its function. For example, "2*R" at R = 15 gives 30, and so does twiceTheRange(15).
std::int32_t aHundred(std::int32_t) {
    return 100;
}

std::int32_t twiceTheRange(std::int32_t range) {
    return 2 * range;
}

// Rows of a table with a class more: the listing and the usage lines follow any rows.
const InstanceClassRow kFakeRows[] = {
    {0, "plain", "plain: one line", true, {&twiceTheRange, "2*R"}, {}},
    {1, "folded", "folded: a first line\nand its second", false, {&aHundred, "100"}, {}},
    {2, "kept", "kept: distinct", true, {&twiceTheRange, "2*R"}, {}},
    {11, "extra-row", "extra row: weights repeat", false, {&aHundred, "100"}, {}},
};

// The expected text shows how rows are listed: distinctWeights prints as yes or no, the newline in
// a description becomes a space, and a row numbered 11 is listed right after 2.
TEST(ClassListing, ListsAnyRowsOneTabSeparatedLineEach) {
    EXPECT_EQ(classListing(kFakeRows),
              "number\tname\tdistinct weights\tlargest weight\tdescription\n"
              "0\tplain\tyes\t2*R\tplain: one line\n"
              "1\tfolded\tno\t100\tfolded: a first line and its second\n"
              "2\tkept\tyes\t2*R\tkept: distinct\n"
              "11\textra-row\tno\t100\textra row: weights repeat\n");
    // An empty table still lists its header line.
    EXPECT_EQ(classListing({}), "number\tname\tdistinct weights\tlargest weight\tdescription\n");
}

TEST(ClassUsageLines, ListAnyRowsAndNameTheClassesWhoseWeightsRepeat) {
    const std::span<const InstanceClassRow> rows(kFakeRows);
    const struct {
        std::span<const InstanceClassRow> rows;
        const char* lines;
    } cases[] = {
        {rows,
         "  0 plain: one line\n"
         "  1 folded: a first line\n"
         "    and its second\n"
         "  2 kept: distinct\n"
         "  11 extra row: weights repeat\n"
         "  weights are distinct in every class but 1 and 11\n"},
        {rows.first(2),
         "  0 plain: one line\n"
         "  1 folded: a first line\n"
         "    and its second\n"
         "  weights are distinct in every class but 1\n"},
        {rows.first(1),
         "  0 plain: one line\n"
         "  weights are distinct in every class\n"},
    };
    // Each description line starts with the indent and the number. A second line keeps the indent
    // plus two more spaces. The closing line names the rows whose distinctWeights is false, or
    // says "every class" when there are none.
    for (const auto& c : cases) {
        EXPECT_EQ(classUsageLines(c.rows, "  "), c.lines) << c.lines;
    }
    const InstanceClassRow threeRepeating[] = {
        kFakeRows[1], kFakeRows[3], {12, "twelve", "twelve", false, {&aHundred, "100"}, {}}};
    // With three such rows, the names are joined by commas and then "and" before the last.
    EXPECT_TRUE(classUsageLines(threeRepeating, "").ends_with(" but 1, 11 and 12\n"));
}

// An independent reading of a largest-weight expression: integer literals, R, + - * / (rounding
// down) and parentheses, no spaces, every value non-negative. Nothing when the text is not such
// an expression.
class WeightExpression {
  public:
    // The text is accepted only when sum consumes all of it. In "R)", sum stops at the ")" with
    // place short of the end, so the result is nothing.
    static std::optional<std::int64_t> evaluate(std::string_view text, std::int64_t range) {
        WeightExpression expression(text, range);
        const std::optional<std::int64_t> value = expression.sum();
        if (!value || expression.place != text.size()) {
            return std::nullopt;
        }
        return value;
    }

  private:
    WeightExpression(std::string_view expressionText, std::int64_t dataRange)
        : text(expressionText), range(dataRange) {}

    // A character is consumed only when it matches, so callers can test alternatives one after
    // another at the same place.
    bool next(char character) {
        if (place < text.size() && text[place] == character) {
            ++place;
            return true;
        }
        return false;
    }

    // sum combines products and product combines factors, so * and / bind tighter than + and -.
    // Both loops fold from the left: "R-3-2" at R = 10 is (10-3)-2 = 5.
    std::optional<std::int64_t> sum() {
        std::optional<std::int64_t> value = product();
        while (value) {
            if (next('+')) {
                const auto term = product();
                value = term ? std::optional(*value + *term) : std::nullopt;
            } else if (next('-')) {
                const auto term = product();
                // A difference below zero turns the whole value into nothing, so "R-11" at R = 10
                // is rejected.
                value = term && *term <= *value ? std::optional(*value - *term) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    std::optional<std::int64_t> product() {
        std::optional<std::int64_t> value = factor();
        while (value) {
            if (next('*')) {
                const auto term = factor();
                value = term ? std::optional(*value * *term) : std::nullopt;
            } else if (next('/')) {
                const auto term = factor();
                // A zero divisor gives nothing. With non-negative values, / rounds down: "R/2*2"
                // at R = 7 is 3*2 = 6.
                value = term && *term > 0 ? std::optional(*value / *term) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }

    // A factor is R, a parenthesised sum that must be closed, or a run of digits. When no digit is
    // read, literal stays empty, so "", "-R" and "r" give nothing.
    std::optional<std::int64_t> factor() {
        if (next('R')) {
            return range;
        }
        if (next('(')) {
            const std::optional<std::int64_t> value = sum();
            return value && next(')') ? value : std::nullopt;
        }
        std::optional<std::int64_t> literal;
        while (place < text.size() && std::isdigit(static_cast<unsigned char>(text[place]))) {
            literal = literal.value_or(0) * 10 + (text[place] - '0');
            ++place;
        }
        return literal;
    }

    std::string_view text;
    std::int64_t range;
    // place is the index of the next unread character, and every parsing method shares and
    // advances it.
    std::size_t place = 0;
};

TEST(WeightExpression, ReadsTheFormOfTheListingAndNothingElse) {
    const struct {
        const char* text;
        std::int64_t range;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"R", 7, 7},
        {"100100", 7, 100100},
        {"R+R/10", 95, 104},
        {"10*((2*R+9)/10)", 15, 30},
        {"10*((2*R+9)/10)", 10, 20},
        {"2*R-R/3", 10, 17},
        {"R-3-2", 10, 5},  // left to right
        {"R/2*2", 7, 6},
        {"R+1", 0, 1},
        {"R-11", 10, std::nullopt},  // below zero
        {"R/0", 10, std::nullopt},
        {"R + 1", 10, std::nullopt},
        {"2R", 10, std::nullopt},
        {"-R", 10, std::nullopt},
        {"(R", 10, std::nullopt},
        {"R)", 10, std::nullopt},
        {"R%3", 10, std::nullopt},
        {"r", 10, std::nullopt},
        {"", 10, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeightExpression::evaluate(c.text, c.range), c.value)
            << c.text << ", R " << c.range;
    }
}

// The data ranges to compare at: every small one, the ends of the 15-bit draws, a spread of wide
// ones and the widest.
std::vector<std::int32_t> rangesToCompare() {
    std::vector<std::int32_t> ranges;
    // Every range from 1 to 3000 is tried. After that, steps of 9973 give about a thousand wide
    // ranges below ten million.
    for (std::int32_t range = 1; range <= 3000; ++range) {
        ranges.push_back(range);
    }
    for (std::int32_t range = 3001; range < 10'000'000; range += 9973) {
        ranges.push_back(range);
    }
    // These are the 15-bit edge (32767, 32768) and the top of the widest range.
    ranges.insert(ranges.end(), {32767, 32768, 9'999'999, 10'000'000});
    return ranges;
}

TEST(InstanceClassTable, EveryPrintedLargestWeightIsTheOneComputed) {
    const std::vector<std::int32_t> ranges = rangesToCompare();
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        for (const std::int32_t range : ranges) {
            // The optional from evaluate must equal the int32 from the function. An expression
            // that cannot be read compares unequal and fails. ASSERT_EQ ends the test at the first
            // mismatch.
            ASSERT_EQ(WeightExpression::evaluate(row.largestWeight.expression, range),
                      row.largestWeight.of(range))
                << "class " << row.number << ": " << row.largestWeight.expression << ", R "
                << range;
        }
    }
}

}  // namespace
}  // namespace generator
