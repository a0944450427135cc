#include "model/Selection.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/ModelErrors.h"

namespace knapsack {
namespace {

// Three items: (weight 2, cost 10), (weight 3, cost 20), (weight 4, cost 30), capacity 5.
const char* const kThreeItems = "1 3 5 2 10 3 20 4 30";

void expectTotals(const Selection& selection, int64_t cost, int64_t weight) {
    EXPECT_EQ(selection.cost(), cost);
    EXPECT_EQ(selection.weight(), weight);
}

void expectFlags(const Selection& selection, std::initializer_list<int> flags) {
    int32_t i = 0;
    for (int flag : flags) {
        EXPECT_EQ(selection.contains(i), flag) << "item " << i;
        ++i;
    }
}

TEST(Selection, StartsEmpty) {
    const Selection selection{Instance(kThreeItems)};
    expectFlags(selection, {0, 0, 0});
    expectTotals(selection, 0, 0);
    EXPECT_THROW(selection.contains(3), IndexOutOfBounds);
    EXPECT_THROW(selection.contains(-1), IndexOutOfBounds);
}

TEST(Selection, AddKeepsTheTotals) {
    Selection selection{Instance(kThreeItems)};
    selection.add(1);
    expectFlags(selection, {0, 1, 0});
    expectTotals(selection, 20, 3);
    selection.add(2);
    expectFlags(selection, {0, 1, 1});
    expectTotals(selection, 50, 7);
}

TEST(Selection, RepeatedAddFailsAndChangesNothing) {
    Selection selection{Instance(kThreeItems)};
    selection.add(1);
    EXPECT_THROW(selection.add(1), ItemAddedTwice);
    expectFlags(selection, {0, 1, 0});
    expectTotals(selection, 20, 3);
}

TEST(Selection, AnIndexOutsideTheItemsFailsBeforeAnythingElse) {
    Selection selection{Instance(kThreeItems)};
    EXPECT_THROW(selection.add(3), IndexOutOfBounds);
    EXPECT_THROW(selection.add(-1), IndexOutOfBounds);
    expectTotals(selection, 0, 0);
    Selection empty{Instance("1 0 5")};
    EXPECT_THROW(empty.add(0), IndexOutOfBounds);
}

TEST(Selection, OverweightOnlyAboveTheCapacity) {
    Selection selection{Instance("1 3 10 4 1 6 1 1 1")};
    selection.add(0);
    selection.add(1);
    EXPECT_FALSE(selection.isOverweight());  // weight 10 = capacity
    selection.add(2);
    EXPECT_TRUE(selection.isOverweight());  // weight 11
    EXPECT_TRUE(Selection{Instance("1 0 -1")}.isOverweight());
}

TEST(Selection, TotalsAreExactBeyond32Bits) {
    Selection selection{Instance("1 3 2147483647 2147483647 2147483647 1 1 2147483647 2147483647")};
    selection.add(0);
    selection.add(1);
    expectTotals(selection, 2147483648, 2147483648);
    EXPECT_TRUE(selection.isOverweight());
    selection.add(2);
    expectTotals(selection, 4294967295, 4294967295);
}

TEST(Selection, AWeightEqualToTheLargestCapacityFits) {
    Selection selection{Instance("1 2 2147483647 2147483647 2147483647 1 1")};
    selection.add(0);
    expectTotals(selection, 2147483647, 2147483647);
    EXPECT_FALSE(selection.isOverweight());
}

TEST(Selection, CopiesAreIndependent) {
    Selection source{Instance(kThreeItems)};
    source.add(0);
    Selection copied(source);
    Selection assigned{Instance("2 1 1 1 1")};
    assigned = source;

    copied.add(1);
    assigned.add(2);
    expectFlags(source, {1, 0, 0});
    expectTotals(source, 10, 2);
    expectFlags(copied, {1, 1, 0});
    expectFlags(assigned, {1, 0, 1});
    expectTotals(assigned, 40, 6);
    EXPECT_EQ(assigned.instance().itemCount(), 3);
    EXPECT_EQ(assigned.instance().costOf(2), 30);
}

TEST(Selection, DefaultConstructedIsOfNoItemsUntilAssigned) {
    Selection cell;
    EXPECT_EQ(cell.instance().itemCount(), 0);
    expectTotals(cell, 0, 0);
    Selection filled{Instance(kThreeItems)};
    filled.add(2);
    cell = filled;
    expectFlags(cell, {0, 0, 1});
    expectTotals(cell, 30, 4);
    EXPECT_EQ(cell.instance().capacity(), 5);
}

}  // namespace
}  // namespace knapsack
