/*
 * Checks generateInstance, which fills equal-length weight and cost vectors from a counted stream
 * of draws and returns the weight sum, and unusableValues, which checks the item count and shape
 * limits. A local helper runs one generation with a fresh CountedDraws for a seed and records how
 * many draws were used. Pinned cases use this to fix both the values and the exact order of draws
 * for seed 1. Other tests check properties that hold for any seed: a taken weight is drawn again,
 * costs stay in bounds, empty or refused input uses no draws, and limits are reported in a fixed
 * order.
 */
#include "generator/InstanceGeneration.h"

#include "CountedDraws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace generator {
namespace {

// Outcome of one generate call: the filled vectors, the total generateInstance returned, and the
// number of draws it consumed.
struct Generated {
    std::vector<std::int32_t> weights;
    std::vector<std::int32_t> costs;
    std::int64_t total = 0;
    int drawsTaken = 0;
};

// Both vectors start at -1, so a slot the generator never writes shows up as -1 in the
// comparisons. A fresh CountedDraws per call makes the result depend only on seed, itemCount and
// shape.
Generated generate(std::uint32_t seed, std::int32_t itemCount, const ItemShape& shape) {
    CountedDraws random(seed);
    Generated result;
    result.weights.assign(static_cast<std::size_t>(itemCount), -1);
    result.costs.assign(static_cast<std::size_t>(itemCount), -1);
    result.total = generateInstance(random, result.weights, result.costs, shape);
    result.drawsTaken = random.drawsTaken();
    return result;
}

// One expected outcome for seed 1. The shape fields, in order, are largest weight W, largest cost
// C, bias exponent k and bias direction, with 0 for none, -1 for light and 1 for heavy, as the
// case names use them.
struct PinnedCase {
    const char* name;
    std::int32_t itemCount;
    ItemShape shape;
    std::vector<std::int32_t> weights;
    std::vector<std::int32_t> costs;
    int drawsTaken;

    // Lets gtest print just the case name when a parameterised case fails.
    friend void PrintTo(const PinnedCase& c, std::ostream* os) { *os << c.name; }
};

class PinnedInstances : public ::testing::TestWithParam<PinnedCase> {};

// Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, ...
TEST_P(PinnedInstances, FollowTheOrderOfDraws) {
    const PinnedCase& c = GetParam();
    // The expected total is not pinned separately but recomputed from the pinned weights.
    const Generated got = generate(1, c.itemCount, c.shape);
    EXPECT_EQ(got.weights, c.weights);
    EXPECT_EQ(got.costs, c.costs);
    EXPECT_EQ(got.total, std::accumulate(c.weights.begin(), c.weights.end(), std::int64_t{0}));
    // The draw count pins redraws and acceptance draws, not just the values. In
    // TakenWeightsDrawAgain with W=3, 41 gives 1+41%3=3 and 6334 gives 2. Then 19169 and 15724
    // repeat 3 and 2, and 11478 gives 1. With three costs that makes 3+3+2 = 8 draws.
    EXPECT_EQ(got.drawsTaken, c.drawsTaken);
}

// NegativeLargestCost traced: 1+18467%7=2, 1+26500%7=6, 1+29358%7=1, matching the costs 2, 6, 1.
INSTANTIATE_TEST_SUITE_P(
    SeedOne, PinnedInstances,
    ::testing::Values(
        // Weight, cost, weight, cost, ...: 1 + 41 % 10, 1 + 18467 % 100, ...
        PinnedCase{"NoBias", 3, {10, 100, 0.0, 0}, {2, 5, 10}, {68, 1, 25}, 6},
        // Weights 3 and 2 come again (19169, 15724) and use no acceptance or cost draw.
        PinnedCase{"TakenWeightsDrawAgain", 3, {3, 100, 0.0, 0}, {3, 2, 1}, {68, 1, 59}, 8},
        // Negative largest cost: costs from 1..7.
        PinnedCase{"NegativeLargestCost", 3, {3, -7, 0.0, 0}, {3, 2, 1}, {2, 6, 1}, 8},
        PinnedCase{"NoBiasThreeOfHundred", 3, {100, 30, 0.0, 0}, {42, 35, 70}, {18, 11, 5}, 6},
        // Every untaken candidate uses an acceptance draw, even when nothing can be rejected:
        // light and heavy bias with k <= 0 give the same items, unlike no bias.
        PinnedCase{"LightBiasExponentZero", 3, {100, 30, 0.0, -1}, {42, 1, 79}, {5, 5, 23}, 9},
        PinnedCase{"HeavyBiasNegativeExponent", 3, {100, 30, -2.0, 1}, {42, 1, 79}, {5, 5, 23}, 9},
        // Strong bias: weights stay light (or heavy) because the others get rejected.
        PinnedCase{"StrongLightBias", 5, {100, 30, 5.0, -1}, {6, 5, 4, 7, 2}, {2, 4, 3, 3, 9}, 80},
        PinnedCase{"StrongHeavyBias",
                   5,
                   {100, 30, 5.0, 1},
                   {96, 91, 100, 99, 97},
                   {28, 19, 5, 15, 12},
                   232}),
    [](const ::testing::TestParamInfo<PinnedCase>& testInfo) {
        // Test names come from PinnedCase::name, so the names must be unique and made only of
        // letters, digits and underscores.
        return std::string(testInfo.param.name);
    });

TEST(GenerateInstance, AsManyItemsAsWeightsTakesEveryWeightOnce) {
    for (std::int32_t largest : {1, 2, 7, 300}) {
        const Generated got = generate(42, largest, {largest, 50, 1.5, -1});
        std::vector<std::int32_t> sorted = got.weights;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::int32_t> expected(static_cast<std::size_t>(largest));
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(got.total, largest * (largest + 1) / 2);
    }
}

// With W at the int32 maximum, the largest weight that comes out is 32768, so 32768 items take
// every weight from 1 up. That gives a total of 32768*32769/2 = 536887296, which still fits in
// int32.
TEST(GenerateInstance, AllReachableWeightsAreTakenEvenWhenWIsHuge) {
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
    const Generated got = generate(3, 32768, {huge, huge, 0.0, 0});
    EXPECT_EQ(*std::max_element(got.weights.begin(), got.weights.end()), 32768);
    EXPECT_EQ(got.total, 32768 * 32769 / 2);
    // A huge C is capped at 32768 in the same way.
    EXPECT_LE(*std::max_element(got.costs.begin(), got.costs.end()), 32768);
    EXPECT_GE(*std::min_element(got.costs.begin(), got.costs.end()), 1);
}

TEST(GenerateInstance, CostsStayWithinOneToTheLargestReachable) {
    // A negative C draws from 1..|C|, as the pinned NegativeLargestCost case also shows.
    for (std::int32_t largestCost : {1, 5, -5, 40000, -40000, std::numeric_limits<int>::min()}) {
        const Generated got = generate(11, 200, {1000, largestCost, 0.0, 0});
        // The bound is |C| capped at 32768. The absolute value is taken in 64 bits because
        // negating INT_MIN overflows int32. For example, C=-40000 gives 32768 and C=-5 gives 5.
        const auto top = static_cast<std::int32_t>(
            std::min(std::abs(static_cast<std::int64_t>(largestCost)), std::int64_t{32768}));
        for (std::int32_t cost : got.costs) {
            // ASSERT stops the pass at the first out-of-range cost, and the streamed value names
            // the C that failed.
            ASSERT_GE(cost, 1) << largestCost;
            ASSERT_LE(cost, top) << largestCost;
        }
    }
}

// Zero items give a total of 0 and draw nothing, even with W=-5 and C=0. The same empty vector
// serves as both weights and costs.
TEST(GenerateInstance, NoItemsUseNoDrawsWhateverTheShape) {
    CountedDraws random(1);
    std::vector<std::int32_t> none;
    EXPECT_EQ(generateInstance(random, none, none, {-5, 0, 1.0, 1}), 0);
    EXPECT_EQ(random.drawsTaken(), 0);
}

// Each call is refused before drawing. Four items with W=3 cannot get four distinct weights, W=0
// and C=0 leave no value to draw, and the cost vector is shorter than the weight vector. The
// shared counter still reads 0 afterwards.
TEST(GenerateInstance, RejectsValuesThatCouldNotFinish) {
    CountedDraws random(1);
    std::vector<std::int32_t> weights(4);
    std::vector<std::int32_t> costs(4);
    std::vector<std::int32_t> fewerCosts(3);
    EXPECT_THROW(generateInstance(random, weights, costs, {3, 10, 0.0, 0}), std::invalid_argument);
    EXPECT_THROW(generateInstance(random, weights, costs, {0, 10, 0.0, 0}), std::invalid_argument);
    EXPECT_THROW(generateInstance(random, weights, costs, {10, 0, 0.0, 0}), std::invalid_argument);
    EXPECT_THROW(generateInstance(random, weights, fewerCosts, {10, 10, 0.0, 0}),
                 std::invalid_argument);
    EXPECT_EQ(random.drawsTaken(), 0);
}

// message holds the expected refusal text, or nullopt when the values are usable.
struct LimitCase {
    std::int32_t itemCount;
    std::int32_t largestWeight;
    std::int32_t largestCost;
    std::optional<std::string> message;

    friend void PrintTo(const LimitCase& c, std::ostream* os) {
        *os << "n=" << c.itemCount << " W=" << c.largestWeight << " C=" << c.largestCost;
    }
};

class UnusableValues : public ::testing::TestWithParam<LimitCase> {};

// The first failing limit is reported: W below 1, then C equal to 0, then n above the smaller of W
// and 32768.
TEST_P(UnusableValues, AreFoundInTheOrderWThenCThenN) {
    const LimitCase& c = GetParam();
    // Only n, W and C vary here; the bias fields stay at 0.0 and 0.
    EXPECT_EQ(unusableValues(c.itemCount, {c.largestWeight, c.largestCost, 0.0, 0}), c.message);
}

// n=1 with W=0 and C=0 reports W first. n=INT_MAX with W=7 reports 7 because the cap is the
// smaller of W and 32768. Any n of 0 or below passes, whatever W and C are.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableValues,
    ::testing::Values(LimitCase{1, 0, 0, "-W option value should be at least 1"},
                      LimitCase{50, -3, 5, "-W option value should be at least 1"},
                      LimitCase{50, 100, 0, "-C option value should not be 0"},
                      LimitCase{200, 100, 0, "-C option value should not be 0"},
                      LimitCase{6, 5, 9, "-n option value should be at most 5"},
                      LimitCase{32769, 1000000, 9, "-n option value should be at most 32768"},
                      LimitCase{std::numeric_limits<std::int32_t>::max(), 7, -1,
                                "-n option value should be at most 7"},
                      LimitCase{5, 5, 9, std::nullopt}, LimitCase{32768, 1000000, -2, std::nullopt},
                      LimitCase{1, 1, std::numeric_limits<std::int32_t>::min(), std::nullopt},
                      // Without items nothing is drawn, so any W and C will do.
                      LimitCase{0, -1, 0, std::nullopt},
                      LimitCase{std::numeric_limits<std::int32_t>::min(), 0, 0, std::nullopt}));

}  // namespace
}  // namespace generator
