/*
 * Tests Instance, which parses one text line into an id, an item count, a capacity and pairs of
 * weight and cost. Most cases come from a shared tab-separated table. Each row becomes a LineCase
 * holding the unescaped line, the expected verdict and, for an accepted line, the expected
 * numbers. A parameterised test parses each line and either compares the numbers or expects
 * MalformedLine or NegativeWeightOrCost. Further tests bound the allocation that a huge claimed
 * count may cause, accept the densest line, and check bounds on item access, the exact cost sum
 * and independent copies.
 */
#include "model/Instance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/ModelErrors.h"
#include "support/AllocationWatch.h"

namespace knapsack {
namespace {

using namespace std::string_literals;

// Holds an Instance's fields as plain values, so a row's expectation and the parser's result
// compare with EXPECT_EQ.
struct ParsedLine {
    int32_t id;
    int32_t itemCount;
    int32_t capacity;
    std::vector<std::pair<int32_t, int32_t>> items;  // weight and cost
};

enum class Reading { kAccepted, kMalformed, kNegative };

struct LineCase {
    std::string text;  // may hold NUL bytes
    Reading reading;
    ParsedLine parsed;  // what an accepted line holds
};

// Lets any exception from the Instance constructor propagate, so the malformed and negative rows
// reach EXPECT_THROW through it.
ParsedLine parse(const std::string& text) {
    const Instance instance(text);
    ParsedLine parsed{instance.id(), instance.itemCount(), instance.capacity(), {}};
    for (int32_t i = 0; i < instance.itemCount(); ++i) {
        parsed.items.emplace_back(instance.weightOf(i), instance.costOf(i));
    }
    return parsed;
}

// The line of a table row, written with C escapes (\n \t \r \v \f \0 \\ and \xHH).
std::string unescape(const std::string& written) {
    static const std::map<char, char> kEscapes = {
        {'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'v', '\v'}, {'f', '\f'}, {'0', '\0'}, {'\\', '\\'}};
    std::string line;
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] != '\\') {
            line += written[i];
        } else if (written.at(i + 1) == 'x') {
            line += static_cast<char>(std::stoi(written.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            // at throws std::out_of_range on a trailing backslash or an escape letter missing from
            // the map, which fails the test loudly.
            line += kEscapes.at(written.at(++i));
        }
    }
    return line;
}

// A row is the verdict, a tab, the escaped line, a tab, then the expected numbers. For example,
// "accepted", the line "1 1 5 2 3" and the numbers "1 1 5 2 3" give id 1, count 1, capacity 5 and
// the one item (2, 3).
LineCase caseOfRow(const std::string& row) {
    const size_t lineStart = row.find('\t') + 1;
    const size_t lineEnd = row.find('\t', lineStart);
    const std::string verdict = row.substr(0, lineStart - 1);
    LineCase lineCase{unescape(row.substr(lineStart, lineEnd - lineStart)), Reading::kAccepted, {}};
    if (verdict != "accepted") {
        // Any verdict other than "negative" becomes kMalformed, and the EXPECT_TRUE flags a row
        // whose verdict is neither word.
        lineCase.reading = verdict == "negative" ? Reading::kNegative : Reading::kMalformed;
        EXPECT_TRUE(verdict == "negative" || verdict == "malformed") << row;
        return lineCase;
    }
    std::istringstream numbers(row.substr(lineEnd + 1));
    ParsedLine& parsed = lineCase.parsed;
    numbers >> parsed.id >> parsed.itemCount >> parsed.capacity;
    // Pairs are read until an extraction fails, so a lone trailing number adds no item.
    for (std::pair<int32_t, int32_t> item; numbers >> item.first >> item.second;) {
        parsed.items.push_back(item);
    }
    return lineCase;
}

// The table of lines that the experiment tool's reader is tested with too
// (tests/experiment/test_files.py): both readers must take and refuse the same lines.
std::vector<LineCase> sharedLineTable() {
    // A table that cannot be opened yields no rows; IsReadWhole catches that.
    std::ifstream table(KNAPSACK_TEST_DATA "/instances/lines.tsv");
    std::vector<LineCase> cases;
    for (std::string row; std::getline(table, row);) {
        // Blank rows and rows starting with # are skipped.
        if (!row.empty() && row[0] != '#') {
            cases.push_back(caseOfRow(row));
        }
    }
    return cases;
}

class InstanceLines : public testing::TestWithParam<LineCase> {};

TEST_P(InstanceLines, ParseAsTheReaderRulesSay) {
    const LineCase& line = GetParam();
    if (line.reading == Reading::kMalformed) {
        EXPECT_THROW(parse(line.text), MalformedLine);
        return;
    }
    if (line.reading == Reading::kNegative) {
        EXPECT_THROW(parse(line.text), NegativeWeightOrCost);
        return;
    }
    const ParsedLine parsed = parse(line.text);
    EXPECT_EQ(parsed.id, line.parsed.id);
    EXPECT_EQ(parsed.itemCount, line.parsed.itemCount);
    EXPECT_EQ(parsed.capacity, line.parsed.capacity);
    EXPECT_EQ(parsed.items, line.parsed.items);
}

INSTANTIATE_TEST_SUITE_P(SharedTable, InstanceLines, testing::ValuesIn(sharedLineTable()));

TEST(InstanceLineTable, IsReadWhole) {
    EXPECT_GT(sharedLineTable().size(), 50U);
}

TEST(Instance, AClaimedCountMakesNoAllocationBeyondWhatTheLineCanHold) {
    // Resetting first makes largestRequest report only the requests made by the two parses below.
    allocation_watch::resetLargestRequest();
    // Both lines claim far more items than their length can hold, at four characters per item:
    // 2,000,000,000 items with four numbers after the capacity, and 200,000 items on a line of
    // about 100,010 characters. The largest request must stay under 1 MiB.
    EXPECT_THROW(Instance("1 2000000000 10 1 1 1 1\n"), MalformedLine);
    EXPECT_THROW(Instance("1 200000 10 "s + std::string(100000, ' ')), MalformedLine);
    EXPECT_LT(allocation_watch::largestRequest(), size_t{1} << 20);
}

TEST(Instance, OneItemPerFourCharactersIsTheDensestLine) {
    // Separators and digits of one character each: the count check must not reject it.
    std::string line = "1 3 10";
    for (int i = 0; i < 3; ++i) {
        // Each item adds four characters, a space, a digit, "+" and a digit, and parses as weight
        // 1 and cost 2; the line is 18 characters long for 3 items.
        line += " 1+2";
    }
    const ParsedLine parsed = parse(line);
    EXPECT_EQ(parsed.items, (std::vector<std::pair<int32_t, int32_t>>(3, {1, 2})));
}

TEST(Instance, ItemAccessOutsideTheItemsFails) {
    const Instance instance("1 2 10 3 4 5 6");
    EXPECT_THROW(instance.weightOf(2), IndexOutOfBounds);
    EXPECT_THROW(instance.costOf(-1), IndexOutOfBounds);
    const Instance empty("1 0 10");
    EXPECT_THROW(empty.weightOf(0), IndexOutOfBounds);
    // A negative count parses but gives no item, so index 0 is out of bounds.
    const Instance negative("1 -3 10");
    EXPECT_THROW(negative.costOf(0), IndexOutOfBounds);
}

TEST(Instance, CostSumAddsEveryCostExactly) {
    EXPECT_EQ(Instance("1 0 10").costSum(), 0);
    EXPECT_EQ(Instance("1 -2 10").costSum(), 0);
    EXPECT_EQ(Instance("1 3 10 1 5 1 0 1 7").costSum(), 12);
    // 2147483647 + 1 = 2147483648 exceeds int32_t, so the sum must be taken in a wider type.
    EXPECT_EQ(Instance("1 2 10 1 2147483647 1 1").costSum(), 2147483648);
}

TEST(Instance, CopiesShareNoItems) {
    auto original = std::make_unique<Instance>("4 2 10 3 4 5 6");
    Instance copied(*original);
    Instance assigned("9 1 1 1 1");
    assigned = *original;
    // The original is destroyed before the reads, so the copies must hold their own items.
    original.reset();
    for (const Instance* copy : {&copied, &assigned}) {
        EXPECT_EQ(copy->id(), 4);
        EXPECT_EQ(copy->itemCount(), 2);
        EXPECT_EQ(copy->capacity(), 10);
        EXPECT_EQ(copy->weightOf(1), 5);
        EXPECT_EQ(copy->costOf(1), 6);
    }
}

}  // namespace
}  // namespace knapsack
