// The cost classes of -t: pinned against instance lines computed by an independent script
// (tests/data/generator/cost_classes.py), and each class's rule checked over many instances.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratorArguments.h"
#include "generator/GeneratorRun.h"
#include "generator/InstanceGeneration.h"

namespace generator {
namespace {

// Keeps empty fields between adjacent separators but adds none for a trailing one, since getline
// stops at the end of input: "a\t\tb" gives "a", "", "b", and "a\t" gives only "a".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        parts.push_back(part);
    }
    return parts;
}

// Each fixture row is tab-separated: the generator's arguments, space-separated, then one field
// per expected output line; the last argument is taken as the class number, so every row must end
// with its -t value.
TEST(CostClasses, RunsWriteTheLinesOfTheIndependentScript) {
    std::ifstream fixture(KNAPSACK_TEST_DATA "/generator/cost_classes.txt");
    ASSERT_TRUE(fixture) << "missing fixture";
    std::set<std::string> classesSeen;
    for (std::string row; std::getline(fixture, row);) {
        const std::vector<std::string> fields = split(row, '\t');
        ASSERT_GE(fields.size(), 2U) << row;
        const std::vector<std::string> arguments = split(fields[0], ' ');
        classesSeen.insert(arguments.back());
        std::string expected;
        for (std::size_t line = 1; line < fields.size(); ++line) {
            expected += fields[line] + '\n';
        }
        const ArgumentVector args(arguments);
        std::ostringstream out;
        std::ostringstream err;
        // A seed request from the clock fails the test, so every fixture row must carry its own
        // seed; the lambda still returns a value so the run can finish and its output can be
        // compared.
        const int status = runGenerator(args.argc(), args.argv(), out, err, [] {
            ADD_FAILURE() << "the clock was asked for a seed";
            return 0U;
        });
        EXPECT_EQ(status, 0) << fields[0] << ": " << err.str();
        EXPECT_EQ(out.str(), expected) << fields[0];
    }
    // Requiring all of classes 0 to 4 catches a fixture that has lost every row of some class.
    EXPECT_EQ(classesSeen, (std::set<std::string>{"0", "1", "2", "3", "4"}));
}

// The parameters this test varies: item count, largest weight W, and the exponent and direction
// handed on to generateInstance.
struct Shape {
    std::int32_t itemCount;
    std::int32_t largestWeight;
    double exponent;
    std::int32_t direction;
};

// Shapes that reach both ends of the weights, small and capped ranges (R = min(W, 32768)), and
// both biases.
const Shape kShapes[] = {{20, 20, 0.0, 0},     {30, 60, 0.0, 0},     {50, 1000, 2.0, -1},
                         {50, 4999, 3.0, 1},   {40, 100000, 0.0, 0}, {3, 2147483647, 1.0, 1},
                         {200, 32768, 0.0, 0}, {499, 500, 0.0, 0}};

using CostRule = std::function<bool(std::int64_t weight, std::int64_t cost, std::int64_t reach)>;

struct ClassRule {
    CostClass costClass;
    const char* rule;
    CostRule holds;
};

// The four correlated classes with the rule each cost must meet, R being min(W, 32768); R/10 and
// R/500 are integer divisions, so W = 1000 gives R/10 = 100 and R/500 = 2.
const ClassRule kRules[] = {
    {CostClass::kWeaklyCorrelated, "|cost - weight| <= R/10 and cost >= 1",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         // With W = 60, R/10 = 6, so a weight of 10 allows costs 4 to 16; for a weight of 2 the
         // range -4 to 8 is cut to 1 to 8 by the cost >= 1 check.
         return std::abs(c - w) <= r / 10 && c >= 1;
     }},
    {CostClass::kStronglyCorrelated, "cost - weight = R/10",
     [](std::int64_t w, std::int64_t c, std::int64_t r) { return c - w == r / 10; }},
    {CostClass::kAlmostStronglyCorrelated, "|cost - weight - R/10| <= R/500",
     [](std::int64_t w, std::int64_t c, std::int64_t r) {
         // Below R = 500, R/500 is 0 and this rule is the strongly correlated one: the shape with
         // W = 20 demands cost = weight + 2 exactly.
         return std::abs(c - w - r / 10) <= r / 500;
     }},
    {CostClass::kSubsetSum, "cost = weight",
     [](std::int64_t w, std::int64_t c, std::int64_t) { return c == w; }},
};

TEST(CostClasses, EveryCostFollowsItsClassRuleAndWeightsStayDistinct) {
    for (const ClassRule& rule : kRules) {
        for (const Shape& shape : kShapes) {
            // The reach caps the weight check, so the shape with W = 2147483647 still expects
            // every weight within 1..32768.
            const std::int64_t reach = std::min(shape.largestWeight, 32768);
            // The seed comes from W; the unsigned multiplication wraps for W = 2147483647 instead
            // of overflowing, and each rule replays the same seeds per shape.
            RandomSource random(static_cast<std::uint32_t>(shape.largestWeight) * 7919U);
            std::vector<std::int32_t> weights(static_cast<std::size_t>(shape.itemCount));
            std::vector<std::int32_t> costs(weights.size());
            // One RandomSource runs on through all 40 instances, so each instance starts from a
            // different state; the vectors are sized to the item count before the loop and reused.
            for (int instance = 0; instance < 40; ++instance) {
                // -C 0 is no fault here: these classes do not use it.
                generateInstance(
                    random, weights, costs,
                    {shape.largestWeight, 0, shape.exponent, shape.direction, rule.costClass});
                // The set is as large as the vector only if no weight repeats.
                const std::set<std::int32_t> distinct(weights.begin(), weights.end());
                ASSERT_EQ(distinct.size(), weights.size()) << rule.rule << ": repeated weight";
                for (std::size_t item = 0; item < weights.size(); ++item) {
                    ASSERT_GE(weights[item], 1);
                    ASSERT_LE(weights[item], reach);
                    ASSERT_TRUE(rule.holds(weights[item], costs[item], reach))
                        << rule.rule << ": weight " << weights[item] << ", cost " << costs[item]
                        << ", R " << reach;
                }
            }
        }
    }
}

// Every accepted item uses one draw after its weight in every class, so the classes share their
// weights for the same seed and differ in the costs only.
TEST(CostClasses, TheSameSeedGivesTheSameWeightsInEveryClass) {
    // Both generated instances come from one source seeded with 2026, so the returned weights are
    // those of the second instance, which also differ if a class takes a different number of draws
    // anywhere in the first.
    const auto weightsOf = [](CostClass costClass) {
        RandomSource random(2026);
        std::vector<std::int32_t> weights(60);
        std::vector<std::int32_t> costs(60);
        generateInstance(random, weights, costs, {5000, 77, 1.5, -1, costClass});
        generateInstance(random, weights, costs, {5000, 77, 1.5, -1, costClass});
        return weights;
    };
    const std::vector<std::int32_t> uncorrelated = weightsOf(CostClass::kUncorrelated);
    for (const ClassRule& rule : kRules) {
        EXPECT_EQ(weightsOf(rule.costClass), uncorrelated) << rule.rule;
    }
}

// With -C 0, only the uncorrelated class is refused; for the others the item count is still
// checked against W = 10, so 5 items pass and 11 give the -n message.
TEST(CostClasses, OnlyUncorrelatedCostsNeedALargestCost) {
    EXPECT_EQ(unusableValues(5, {10, 0, 0.0, 0, CostClass::kUncorrelated}),
              "-C option value should not be 0");
    for (const ClassRule& rule : kRules) {
        EXPECT_EQ(unusableValues(5, {10, 0, 0.0, 0, rule.costClass}), std::nullopt) << rule.rule;
        EXPECT_EQ(unusableValues(11, {10, 0, 0.0, 0, rule.costClass}),
                  "-n option value should be at most 10");
    }
}

}  // namespace
}  // namespace generator
