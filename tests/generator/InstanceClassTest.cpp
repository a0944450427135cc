// The instance classes of -t and the data range -R: pinned against instance lines computed by an
// independent script (tests/data/generator/cost_classes.py), and each class's rule checked over
// many instances. The suites go over the rows of the class table, so that a new class is checked
// at once (and fails until its rule is written here).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorArguments.h"
#include "generator/GeneratorRun.h"
#include "generator/InstanceClassTable.h"
#include "generator/InstanceGeneration.h"

namespace generator {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

TEST(InstanceClasses, RunsWriteTheLinesOfTheIndependentScript) {
    std::ifstream fixture(KNAPSACK_TEST_DATA "/generator/cost_classes.txt");
    ASSERT_TRUE(fixture) << "missing fixture";
    std::set<std::pair<std::string, bool>> classesSeen;  // the class, and whether -R was given
    for (std::string row; std::getline(fixture, row);) {
        const std::vector<std::string> fields = split(row, '\t');
        ASSERT_GE(fields.size(), 2U) << row;
        const std::vector<std::string> arguments = split(fields[0], ' ');
        const auto classMark = std::find(arguments.begin(), arguments.end(), "-t");
        ASSERT_NE(classMark, arguments.end()) << row;
        classesSeen.emplace(classMark[1],
                            std::find(arguments.begin(), arguments.end(), "-R") != arguments.end());
        std::string expected;
        for (std::size_t line = 1; line < fields.size(); ++line) {
            expected += fields[line] + '\n';
        }
        const ArgumentVector args(arguments);
        std::ostringstream out;
        std::ostringstream err;
        const int status = runGenerator(args.argc(), args.argv(), out, err, [] {
            ADD_FAILURE() << "the clock was asked for a seed";
            return 0U;
        });
        EXPECT_EQ(status, 0) << fields[0] << ": " << err.str();
        EXPECT_EQ(out.str(), expected) << fields[0];
    }
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        const std::string number = std::to_string(row.number);
        EXPECT_TRUE(classesSeen.contains({number, false})) << number;
        EXPECT_TRUE(classesSeen.contains({number, true})) << number << " -R";
    }
}

struct Shape {
    std::int32_t itemCount;
    std::int32_t largestWeight;
    double exponent;
    std::int32_t direction;
    std::optional<std::int32_t> dataRange;
};

// Shapes that reach both ends of the weights, small, capped (R = min(W, 32768)) and wide ranges,
// both biases, and 1000 items.
const Shape kShapes[] = {
    {20, 20, 0.0, 0, {}},        {30, 60, 0.0, 0, {}},        {50, 1000, 2.0, -1, {}},
    {50, 4999, 3.0, 1, {}},      {1000, 1000, 0.0, 0, {}},    {1000, 100000, 0.0, 0, {}},
    {1000, 5000, 1.5, -1, {}},   {3, 2147483647, 1.0, 1, {}}, {1000, 1, 0.0, 0, 10000000},
    {1000, 50, 0.0, 0, 1000},    {100, 1000, 1.0, 1, 200000}, {200, 7, 2.0, -1, 60000},
    {1000, 1000, 0.0, 0, 12345},
};

std::int64_t reachOf(const Shape& shape) {
    return shape.dataRange.value_or(std::min(shape.largestWeight, 32768));
}

// A circle cost c of weight w is floor((2/3) sqrt(q)), q = 4R^2 - (w - 2R)^2: 9c^2 <= 4q <
// 9(c+1)^2.
bool onTheCircle(std::int64_t w, std::int64_t c, std::int64_t r) {
    const std::int64_t q = 4 * r * r - (w - 2 * r) * (w - 2 * r);
    return 9 * c * c <= 4 * q && 4 * q < 9 * (c + 1) * (c + 1);
}

using ItemRule = std::function<bool(std::int64_t weight, std::int64_t cost, std::int64_t reach)>;

struct ClassRule {
    std::int32_t instanceClass;
    const char* rule;
    ItemRule holds;
};

// The rule of every class's items (the spanner's follow its spanner items, checked in full below).
// The uncorrelated costs are drawn with -C 0 turned into 1..R by -R only, so the shapes give class
// 0 a largest cost of 77.
const ClassRule kRules[] = {
    {0, "1 <= weight <= R, 1 <= cost <= 77 (R with -R)",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && c >= 1 && c <= std::max<std::int64_t>(77, r);
     }},
    {1, "|cost - weight| <= R/10 and cost >= 1",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && std::abs(c - w) <= r / 10 && c >= 1;
     }},
    {2, "cost - weight = R/10",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && c - w == r / 10;
     }},
    {3, "|cost - weight - R/10| <= R/500",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && std::abs(c - w - r / 10) <= r / 500;
     }},
    {4, "cost = weight",
     [](std::int64_t w, std::int64_t c, std::int64_t r) { return w >= 1 && w <= r && c == w; }},
    {5, "1 <= cost <= R, weight = cost + R/10",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return c >= 1 && c <= r && w == c + r / 10;
     }},
    {6, "100000 <= weight <= 100100, 1 <= cost <= 1000",
     [](std::int64_t w, std::int64_t c, std::int64_t) {
         return w >= 100000 && w <= 100100 && c >= 1 && c <= 1000;
     }},
    {7, "a multiple 1..10 of a spanner item: weight <= 10 ceil(2R/10), cost >= weight",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= 10 * ((2 * r + 9) / 10) && c >= w;
     }},
    {8, "cost = weight + 3R/10 when 6 divides the weight, else weight + 2R/10",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && c == w + (w % 6 == 0 ? 3 * r / 10 : 2 * r / 10);
     }},
    {9, "cost = 3 ceil(weight / 3)",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && c % 3 == 0 && c >= w && c - w < 3;
     }},
    {10, "cost = floor((2/3) sqrt(4R^2 - (weight - 2R)^2))",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         return w >= 1 && w <= r && onTheCircle(w, c, r);
     }},
};

ItemShape itemShapeOf(const Shape& shape, std::int32_t instanceClass) {
    return {shape.largestWeight, 77, shape.exponent, shape.direction, instanceClass,
            shape.dataRange};
}

// The sequence a run would draw from: the wide one with -R.
std::unique_ptr<RandomSequence> sequenceFor(const Shape& shape, std::uint32_t seed) {
    if (shape.dataRange) {
        return std::make_unique<WideRandomSource>(seed);
    }
    return std::make_unique<RandomSource>(seed);
}

const ClassRule* ruleOf(std::int32_t instanceClass) {
    for (const ClassRule& rule : kRules) {
        if (rule.instanceClass == instanceClass) {
            return &rule;
        }
    }
    return nullptr;
}

// Every item follows its class's rule and stays within the class's largest weight, and the weights
// of an instance are distinct where the class says so.
TEST(InstanceClasses, EveryItemFollowsItsClassRule) {
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        const ClassRule* found = ruleOf(row.number);
        ASSERT_NE(found, nullptr) << "class " << row.number << " has no rule in kRules";
        const ClassRule& rule = *found;
        for (const Shape& shape : kShapes) {
            const std::int64_t reach = reachOf(shape);
            const auto random =
                sequenceFor(shape, static_cast<std::uint32_t>(shape.largestWeight) * 7919U);
            std::vector<std::int32_t> weights(static_cast<std::size_t>(shape.itemCount));
            std::vector<std::int32_t> costs(weights.size());
            for (int instance = 0; instance < 30; ++instance) {
                const std::int64_t total = generateInstance(*random, weights, costs,
                                                            itemShapeOf(shape, rule.instanceClass));
                ASSERT_EQ(total, std::accumulate(weights.begin(), weights.end(), std::int64_t{0}));
                if (row.distinctWeights) {
                    const std::set<std::int32_t> distinct(weights.begin(), weights.end());
                    ASSERT_EQ(distinct.size(), weights.size()) << rule.rule << ": repeated weight";
                }
                for (std::size_t item = 0; item < weights.size(); ++item) {
                    ASSERT_TRUE(rule.holds(weights[item], costs[item], reach))
                        << rule.rule << ": weight " << weights[item] << ", cost " << costs[item]
                        << ", R " << reach;
                    ASSERT_LE(weights[item], row.largestWeight.of(static_cast<std::int32_t>(reach)))
                        << rule.rule << ", R " << reach;
                }
            }
        }
    }
}

// A class's largest weight is the top its items reach, not a bound above it: small data ranges
// reach it (the classes of distinct weights with every first draw taken).
TEST(InstanceClasses, SmallRangesReachTheLargestWeight) {
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        for (const std::int32_t range : {1, 10}) {
            const Shape shape{row.distinctWeights ? range : 2000, 100, 0.0, 0, range};
            const auto random = sequenceFor(shape, 17);
            std::vector<std::int32_t> weights(static_cast<std::size_t>(shape.itemCount));
            std::vector<std::int32_t> costs(weights.size());
            std::int32_t largest = 0;
            for (int instance = 0; instance < 20; ++instance) {
                generateInstance(*random, weights, costs, itemShapeOf(shape, row.number));
                largest = std::max(largest, *std::max_element(weights.begin(), weights.end()));
            }
            EXPECT_EQ(largest, row.largestWeight.of(range))
                << "class " << row.number << ", R " << range;
        }
    }
}

// Whether (weight, cost) is a strongly correlated item of weight 1..R scaled down to
// (ceil(2w/10), ceil(2c/10)).
bool isScaledSpanner(std::int64_t weight, std::int64_t cost, std::int64_t reach) {
    for (std::int64_t w = std::max<std::int64_t>(1, 5 * weight - 4);
         w <= std::min(5 * weight, reach); ++w) {
        if ((2 * w + 9) / 10 == weight && (2 * (w + reach / 10) + 9) / 10 == cost) {
            return true;
        }
    }
    return false;
}

// The spanner items that could make this item: (w/a, c/a) for a multiplier a of 1..10.
std::set<std::pair<std::int64_t, std::int64_t>> possibleSpanners(std::int64_t weight,
                                                                 std::int64_t cost,
                                                                 std::int64_t reach) {
    std::set<std::pair<std::int64_t, std::int64_t>> spanners;
    for (std::int64_t multiplier = 1; multiplier <= 10; ++multiplier) {
        if (weight % multiplier == 0 && cost % multiplier == 0 &&
            isScaledSpanner(weight / multiplier, cost / multiplier, reach)) {
            spanners.emplace(weight / multiplier, cost / multiplier);
        }
    }
    return spanners;
}

// Every item is a multiple of one of at most two spanner items.
bool madeOfTwoSpanners(const std::vector<std::int32_t>& weights,
                       const std::vector<std::int32_t>& costs, std::int64_t reach) {
    std::vector<std::set<std::pair<std::int64_t, std::int64_t>>> options;
    for (std::size_t item = 0; item < weights.size(); ++item) {
        options.push_back(possibleSpanners(weights[item], costs[item], reach));
    }
    for (const auto& first : options.front()) {
        // The spanners that every item not made of `first` could be made of.
        std::set<std::pair<std::int64_t, std::int64_t>> second;
        bool anotherNeeded = false;
        for (const auto& own : options) {
            if (own.contains(first)) {
                continue;
            }
            if (!anotherNeeded) {
                second = own;
                anotherNeeded = true;
            } else {
                std::erase_if(second, [&](const auto& spanner) { return !own.contains(spanner); });
            }
        }
        if (!anotherNeeded || !second.empty()) {
            return true;
        }
    }
    return false;
}

TEST(InstanceClasses, SpannerItemsAreMultiplesOfTwoScaledDownStronglyCorrelatedItems) {
    for (const Shape& shape : kShapes) {
        const std::int64_t reach = reachOf(shape);
        const auto random = sequenceFor(shape, 2026U + static_cast<std::uint32_t>(reach));
        std::vector<std::int32_t> weights(static_cast<std::size_t>(shape.itemCount));
        std::vector<std::int32_t> costs(weights.size());
        for (int instance = 0; instance < 30; ++instance) {
            generateInstance(*random, weights, costs, itemShapeOf(shape, 7));
            ASSERT_TRUE(madeOfTwoSpanners(weights, costs, reach))
                << "R " << reach << ", instance " << instance;
        }
    }
}

struct Drawn {
    std::vector<std::int32_t> weights;
    std::vector<std::int32_t> costs;
};

Drawn drawTwoInstances(const Shape& shape, std::int32_t instanceClass) {
    const auto random = sequenceFor(shape, 2026);
    Drawn drawn{std::vector<std::int32_t>(60), std::vector<std::int32_t>(60)};
    for (int instance = 0; instance < 2; ++instance) {
        generateInstance(*random, drawn.weights, drawn.costs, itemShapeOf(shape, instanceClass));
    }
    return drawn;
}

// Every accepted item uses one draw after its first in every class of candidates, so for the same
// seed the classes whose first draws come from 1..R share them: their weights (or, in the inverse
// strongly correlated class, their costs) are class 0's weights. The inverse strongly correlated
// items are the strongly correlated ones with weight and cost swapped.
TEST(InstanceClasses, TheSameSeedGivesTheSameFirstDrawsInEveryClass) {
    for (const Shape& shape : {Shape{60, 5000, 1.5, -1, {}}, Shape{60, 5000, 1.0, 1, 90000}}) {
        const Drawn uncorrelated = drawTwoInstances(shape, 0);
        for (const InstanceClassRow& row : InstanceClassTable::rows()) {
            if (row.draw.wholeInstance != nullptr || row.draw.firstDraws != &dataRangeFirstDraws) {
                continue;
            }
            const Drawn drawn = drawTwoInstances(shape, row.number);
            EXPECT_TRUE(drawn.weights == uncorrelated.weights ||
                        drawn.costs == uncorrelated.weights)
                << "class " << row.number;
        }
        const Drawn strongly = drawTwoInstances(shape, 2);
        const Drawn inverse = drawTwoInstances(shape, 5);
        EXPECT_EQ(inverse.weights, strongly.costs);
        EXPECT_EQ(inverse.costs, strongly.weights);
    }
}

TEST(InstanceClasses, OnlyUncorrelatedCostsNeedALargestCost) {
    EXPECT_EQ(unusableValues(5, {10, 0, 0.0, 0, 0}), "-C option value should not be 0");
    EXPECT_EQ(unusableValues(5, {10, 0, 0.0, 0, 0, 100}), "-C option value should not be 0");
    for (const InstanceClassRow& row : InstanceClassTable::rows().subspan(1)) {
        EXPECT_EQ(unusableValues(5, {10, 0, 0.0, 0, row.number}), std::nullopt) << row.number;
    }
}

TEST(InstanceClasses, ItemCountsAreLimitedByTheDistinctWeightsOrElseByTenMillion) {
    for (const InstanceClassRow& row : InstanceClassTable::rows()) {
        const std::int32_t instanceClass = row.number;
        if (row.distinctWeights) {
            EXPECT_EQ(unusableValues(11, {10, 5, 0.0, 0, instanceClass}),
                      "-n option value should be at most 10");
            EXPECT_EQ(unusableValues(40000, {100000, 5, 0.0, 0, instanceClass}),
                      "-n option value should be at most 32768");
            EXPECT_EQ(unusableValues(40000, {10, 5, 0.0, 0, instanceClass, 40000}), std::nullopt);
            EXPECT_EQ(unusableValues(40001, {10, 5, 0.0, 0, instanceClass, 40000}),
                      "-n option value should be at most 40000");
        } else {
            EXPECT_EQ(unusableValues(10'000'000, {10, 5, 0.0, 0, instanceClass}), std::nullopt);
            EXPECT_EQ(unusableValues(10'000'001, {10, 5, 0.0, 0, instanceClass, 5}),
                      "-n option value should be at most 10000000");
        }
        EXPECT_EQ(unusableValues(5, {0, 5, 0.0, 0, instanceClass, 100}),
                  "-W option value should be at least 1");
    }
}

TEST(InstanceClasses, ClassesSixAndSevenRepeatWeightsBeyondTheirFewValues) {
    for (const std::int32_t instanceClass : {6, 7}) {
        RandomSource random(3);
        std::vector<std::int32_t> weights(500);
        std::vector<std::int32_t> costs(500);
        generateInstance(random, weights, costs, {10, 5, 0.0, 0, instanceClass});
        const std::set<std::int32_t> distinct(weights.begin(), weights.end());
        EXPECT_LE(distinct.size(), 101U);
    }
}

// The data range -R: the whole range is reached, and a total weight beyond 32 bits is summed
// exactly while the capacity is clamped as always.
TEST(DataRange, TenMillionReachesTheTopAndKeepsTheTotalExact) {
    const ArgumentVector args({"-I",  "1",  "-n", "1000", "-N",  "3",       "-m",
                               "0.5", "-k", "0",  "-W",   "100", "-C",      "100",
                               "-d",  "0",  "-s", "7",    "-R",  "10000000"});
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(runGenerator(args.argc(), args.argv(), out, err, [] { return 0U; }), 0) << err.str();
    const std::vector<std::string> lines = split(out.str(), '\n');
    const std::vector<std::string> messages = split(err.str(), '\n');
    ASSERT_EQ(lines.size(), 3U);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::istringstream numbers(lines[index]);
        std::int64_t id = 0;
        std::int64_t itemCount = 0;
        std::int64_t capacity = 0;
        numbers >> id >> itemCount >> capacity;
        std::int64_t total = 0;
        std::int64_t largest = 0;
        for (std::int64_t weight = 0, cost = 0; numbers >> weight >> cost;) {
            total += weight;
            largest = std::max(largest, weight);
            EXPECT_LE(cost, 10'000'000);
        }
        EXPECT_GT(largest, 9'000'000);
        EXPECT_LE(largest, 10'000'000);
        EXPECT_GT(total, std::int64_t{1} << 32);  // far beyond the 32-bit range
        EXPECT_EQ(messages[index], "total weight " + std::to_string(total));
        EXPECT_EQ(capacity, 2147483647);  // total / 2, clamped
        EXPECT_EQ(capacityFor(total, 0.25), std::min<std::int64_t>(total / 4, 2147483647));
    }
}

}  // namespace
}  // namespace generator
