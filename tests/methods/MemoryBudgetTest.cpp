#include "methods/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "methods/ChargedVector.h"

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

TEST(MemoryAdvance, ChargesDrawOnItAndWhatIsLeftIsGivenBackAtItsEnd) {
    MemoryBudget budget(1000);
    {
        MemoryAdvance advance(budget);
        advance.atLeast(600);
        EXPECT_EQ(budget.chargedBytes(), 600u);
        advance.atLeast(500);  // already that much ahead: nothing more
        EXPECT_EQ(budget.chargedBytes(), 600u);
        budget.charge(250);  // drawn on the advance
        EXPECT_EQ(budget.chargedBytes(), 600u);
        budget.charge(400);  // 350 drawn, 50 more
        EXPECT_EQ(budget.chargedBytes(), 650u);
        advance.atLeast(300);  // ahead again
        EXPECT_EQ(budget.chargedBytes(), 950u);
    }
    // The 650 drawn stay charged until they are released; the 300 not drawn are given back.
    EXPECT_EQ(budget.chargedBytes(), 650u);
}

TEST(MemoryAdvance, ARefusedChargeLeavesTheAdvanceWhole) {
    MemoryBudget budget(1000);
    MemoryAdvance advance(budget);
    advance.atLeast(500);
    EXPECT_THROW(advance.atLeast(1001), MemoryBudgetExceeded);
    EXPECT_EQ(budget.chargedBytes(), 500u);
    // 500 would be drawn, but the other 600 do not fit: nothing is drawn.
    EXPECT_THROW(budget.charge(1100), MemoryBudgetExceeded);
    EXPECT_EQ(budget.chargedBytes(), 500u);
    budget.charge(1000);  // 500 drawn, 500 charged
    EXPECT_THROW(budget.charge(1), MemoryBudgetExceeded);
}

TEST(ChargedVector, ChargesWhatItTakesAndGivesItBackWhenFreed) {
    MemoryBudget budget(1000);
    {
        ChargedVector<int64_t> list = chargedVector<int64_t>(budget);
        list.reserve(50);
        EXPECT_EQ(budget.chargedBytes(), 400u);
        list.assign(20, 7);  // within what it holds
        EXPECT_EQ(budget.chargedBytes(), 400u);
        // Growing past 1000 bytes is refused before anything is taken, the list as it was.
        EXPECT_THROW(list.reserve(126), MemoryBudgetExceeded);
        EXPECT_EQ(list.size(), 20u);
        EXPECT_EQ(list.capacity(), 50u);
        EXPECT_EQ(budget.chargedBytes(), 400u);
        // A growth charges the new block before the old one is given back.
        EXPECT_THROW(list.reserve(76), MemoryBudgetExceeded);
        list.reserve(75);
        EXPECT_EQ(budget.chargedBytes(), 600u);
        EXPECT_EQ(list, (ChargedVector<int64_t>(20, 7, BudgetAllocator<int64_t>(budget))));

        // A move keeps the memory and its charge; a swap too.
        ChargedVector<int64_t> moved = std::move(list);
        EXPECT_EQ(budget.chargedBytes(), 600u);
        ChargedVector<int64_t> other(10, 1, BudgetAllocator<int64_t>(budget));
        EXPECT_EQ(budget.chargedBytes(), 680u);
        std::swap(moved, other);
        EXPECT_EQ(other.size(), 20u);
        EXPECT_EQ(budget.chargedBytes(), 680u);
        other = chargedVector<int64_t>(budget);  // its memory freed
        EXPECT_EQ(budget.chargedBytes(), 80u);
    }
    EXPECT_EQ(budget.chargedBytes(), 0u);
}

}  // namespace
}  // namespace knapsack
