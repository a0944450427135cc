#include "methods/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace knapsack {
namespace {

TEST(MemoryBudget, AFixedBudgetTakesChargesUpToItsLimit) {
    MemoryBudget budget(100);
    budget.startSolve();
    budget.charge(60);
    EXPECT_THROW(budget.charge(41), MemoryBudgetExceeded);
    budget.charge(40);  // a refused charge counted nothing
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
}

TEST(MemoryBudget, ReleasedBytesAndANewSolveMayBeChargedAgain) {
    MemoryBudget budget(100);
    budget.startSolve();
    budget.charge(70);
    budget.release(30);
    EXPECT_NO_THROW(budget.charge(60));
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
    budget.startSolve();
    EXPECT_NO_THROW(budget.charge(100));
}

TEST(MemoryBudget, SizesBeyondAnyMachineAreRefusedEvenWithoutALimit) {
    MemoryBudget budget([] { return UINT64_MAX; });
    budget.startSolve();
    budget.charge(UINT64_MAX / 2);
    EXPECT_THROW(budget.charge(UINT64_MAX / 2 + 2), MemoryBudgetExceeded);
    EXPECT_THROW(budget.charge(UINT64_MAX), MemoryBudgetExceeded);
    EXPECT_NO_THROW(budget.charge(UINT64_MAX / 2));
}

// A probe that counts how often it is asked and answers from a list.
struct CountingProbe {
    std::vector<uint64_t> headrooms;
    size_t asked = 0;

    MemoryBudget::HeadroomProbe probe() {
        return [this] { return headrooms.at(asked++); };
    }
};

TEST(MemoryBudget, ASolveWithinTheAssuredBytesNeverAsksTheProbe) {
    CountingProbe counting{{0}};
    MemoryBudget budget(counting.probe(), 100, 1000);
    for (int solve = 0; solve < 3; ++solve) {
        budget.startSolve();
        budget.charge(99);
        budget.charge(901);
    }
    EXPECT_EQ(counting.asked, 0u);
}

TEST(MemoryBudget, AReadingBeforeTheSolveIsNotAskedAgainBeforeAnInterval) {
    // The headroom shrinks as another process takes memory.
    CountingProbe counting{{1000, 50, 0}};
    MemoryBudget budget(counting.probe(), 100);
    budget.readHeadroom();
    EXPECT_EQ(counting.asked, 1u);
    budget.startSolve();
    budget.charge(50);
    budget.charge(49);  // 99, below the first check at 100
    EXPECT_EQ(counting.asked, 1u);
    budget.charge(1);  // 100 reaches the check: headroom 50 beyond the 99 charged before
    EXPECT_EQ(counting.asked, 2u);
    budget.charge(49);  // 149, the new limit
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
    EXPECT_EQ(counting.asked, 2u);
    EXPECT_THROW(budget.charge(51), MemoryBudgetExceeded);  // 200: asked, none left
    EXPECT_EQ(counting.asked, 3u);
}

TEST(MemoryBudget, ALowReadingOfAnEarlierSolveRefusesNothingThatFitsNow) {
    // A momentary low reading, then memory enough again.
    CountingProbe counting{{10, 1000}};
    MemoryBudget budget(counting.probe(), 1 << 20);
    budget.readHeadroom();
    budget.startSolve();
    EXPECT_THROW(budget.charge(100), MemoryBudgetExceeded);  // the reading of this solve
    EXPECT_EQ(counting.asked, 1u);
    budget.startSolve();
    EXPECT_NO_THROW(budget.charge(100));  // the old reading is asked again before refusing
    EXPECT_EQ(counting.asked, 2u);
}

TEST(MemoryBudget, MoreHeadroomLaterInASolveNeverRaisesItsLimit) {
    // Charged bytes may not have been taken yet when the probe is asked again, so its larger
    // answer may count them as free.
    CountingProbe counting{{100, 1000}};
    MemoryBudget budget(counting.probe(), 60);
    budget.readHeadroom();
    budget.startSolve();
    budget.charge(60);
    budget.charge(40);
    EXPECT_THROW(budget.charge(10), MemoryBudgetExceeded);
    EXPECT_EQ(counting.asked, 2u);
}

TEST(MemoryBudget, AssuredBytesAreGrantedWhateverTheProbeSays) {
    MemoryBudget budget([] { return uint64_t{0}; }, 100, 1000);
    budget.readHeadroom();
    budget.startSolve();
    budget.charge(600);
    budget.charge(400);
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
}

}  // namespace
}  // namespace knapsack
