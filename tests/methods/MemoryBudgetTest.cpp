#include "methods/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace knapsack {
namespace {

TEST(MemoryBudget, AFixedBudgetTakesChargesUpToItsLimit) {
    MemoryBudget budget(100);
    budget.charge(60);
    budget.charge(40);
    EXPECT_EQ(budget.charged(), 100u);
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
    EXPECT_EQ(budget.charged(), 100u);  // a refused charge counts nothing
}

TEST(MemoryBudget, AfterReleasingAllTheWholeLimitCanBeChargedAgain) {
    MemoryBudget budget(100);
    budget.charge(70);
    budget.releaseAll();
    EXPECT_EQ(budget.charged(), 0u);
    EXPECT_NO_THROW(budget.charge(100));
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
}

TEST(MemoryBudget, SizesBeyondAnyMachineAreRefusedEvenWithoutALimit) {
    MemoryBudget budget([] { return UINT64_MAX; });
    budget.charge(UINT64_MAX / 2);
    EXPECT_THROW(budget.charge(UINT64_MAX / 2 + 2), MemoryBudgetExceeded);
    EXPECT_THROW(budget.charge(UINT64_MAX), MemoryBudgetExceeded);
    EXPECT_EQ(budget.charged(), UINT64_MAX / 2);
}

TEST(MemoryBudget, TheProbeIsAskedAtFirstAndAfterEachIntervalOfCharges) {
    // The headroom shrinks as another process takes memory.
    std::vector<uint64_t> headrooms{1000, 50, 0};
    size_t probes = 0;
    MemoryBudget budget([&] { return headrooms.at(probes++); }, 100);

    budget.charge(50);  // the first charge asks: headroom 1000 beyond the 0 charged
    EXPECT_EQ(probes, 1u);
    budget.charge(99);  // 149 charged, below the next check at 150
    EXPECT_EQ(probes, 1u);
    budget.charge(1);  // 150 reaches the check: headroom 50 beyond the 149 charged before
    EXPECT_EQ(probes, 2u);
    budget.charge(49);  // 199, the new limit
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
    EXPECT_EQ(probes, 2u);
    EXPECT_THROW(budget.charge(51), MemoryBudgetExceeded);  // 250: asked, none left
    EXPECT_EQ(probes, 3u);
    EXPECT_EQ(budget.charged(), 199u);
}

TEST(MemoryBudget, MoreHeadroomLaterNeverRaisesTheLimit) {
    // Charged bytes may not have been taken yet when the probe is asked again, so its larger
    // answer may count them as free.
    std::vector<uint64_t> headrooms{100, 1000};
    size_t probes = 0;
    MemoryBudget budget([&] { return headrooms.at(probes++); }, 50);
    budget.charge(60);
    budget.charge(40);
    EXPECT_THROW(budget.charge(10), MemoryBudgetExceeded);
    EXPECT_EQ(probes, 2u);
}

TEST(MemoryBudget, AssuredBytesAreGrantedWhateverTheProbeSays) {
    MemoryBudget budget([] { return uint64_t{0}; }, 100, 1000);
    budget.charge(600);
    budget.charge(400);
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
    budget.releaseAll();
    EXPECT_NO_THROW(budget.charge(1000));
}

TEST(MemoryBudget, AMachineBudgetAssuresItsFirstBytesAndFollowsTheProbeBeyond) {
    MemoryBudget budget = MemoryBudget::ofMachine([] { return uint64_t{1000}; });
    EXPECT_NO_THROW(budget.charge(MemoryBudget::kMachineAssuredBytes));
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack
