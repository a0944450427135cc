/*
 * Tests Selection, a record of which items of an Instance are chosen, with running totals of cost
 * and weight. A new selection has no item chosen and totals of zero. add marks an item and adds
 * its weight and cost. It throws ItemAddedTwice on a repeat and IndexOutOfBounds outside the
 * items, and either failure leaves the totals unchanged. Further tests check totals past 32 bits,
 * the independence of copies, and a default-constructed selection that has no items until
 * assigned.
 */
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

// Checks contains for items 0, 1, 2 and so on in order, comparing its 0 or 1 result with each
// listed flag.
void expectFlags(const Selection& selection, std::initializer_list<int> flags) {
    int32_t i = 0;
    for (int flag : flags) {
        EXPECT_EQ(selection.contains(i), flag) << "item " << i;
        ++i;
    }
}

TEST(Selection, StartsEmpty) {
    const Instance instance(kThreeItems);
    const Selection selection(instance);
    EXPECT_EQ(selection.itemCount(), 3);
    expectFlags(selection, {0, 0, 0});
    expectTotals(selection, 0, 0);
    EXPECT_THROW(selection.contains(3), IndexOutOfBounds);
    EXPECT_THROW(selection.contains(-1), IndexOutOfBounds);
}

TEST(Selection, AddKeepsTheTotals) {
    const Instance instance(kThreeItems);
    Selection selection(instance);
    selection.add(instance, 1);
    expectFlags(selection, {0, 1, 0});
    // Item 1 adds cost 20 and weight 3; item 2 then brings the totals to 20 + 30 = 50 and 3 + 4 =
    // 7. The weight exceeds capacity 5 without any complaint from add.
    expectTotals(selection, 20, 3);
    selection.add(instance, 2);
    expectFlags(selection, {0, 1, 1});
    expectTotals(selection, 50, 7);
}

TEST(Selection, RepeatedAddFailsAndChangesNothing) {
    const Instance instance(kThreeItems);
    Selection selection(instance);
    selection.add(instance, 1);
    EXPECT_THROW(selection.add(instance, 1), ItemAddedTwice);
    expectFlags(selection, {0, 1, 0});
    expectTotals(selection, 20, 3);
}

TEST(Selection, AnIndexOutsideTheItemsFailsBeforeAnythingElse) {
    const Instance instance(kThreeItems);
    Selection selection(instance);
    EXPECT_THROW(selection.add(instance, 3), IndexOutOfBounds);
    EXPECT_THROW(selection.add(instance, -1), IndexOutOfBounds);
    expectTotals(selection, 0, 0);
    const Instance none("1 0 5");
    Selection empty(none);
    EXPECT_THROW(empty.add(none, 0), IndexOutOfBounds);
}

TEST(Selection, TotalsAreExactBeyond32Bits) {
    // The items are (2147483647, 2147483647), (1, 1) and (2147483647, 2147483647). The first two
    // sum to 2147483648 and all three to 4294967295, both beyond int32_t.
    const Instance instance("1 3 2147483647 2147483647 2147483647 1 1 2147483647 2147483647");
    Selection selection(instance);
    selection.add(instance, 0);
    selection.add(instance, 1);
    expectTotals(selection, 2147483648, 2147483648);
    selection.add(instance, 2);
    expectTotals(selection, 4294967295, 4294967295);
}

TEST(Selection, CopiesAreIndependent) {
    const Instance instance(kThreeItems);
    Selection source(instance);
    source.add(instance, 0);
    Selection copied(source);
    // assigned starts over a one-item instance, so the item count of 3 checked later shows that
    // assignment takes the source's size.
    Selection assigned{Instance("2 1 1 1 1")};
    assigned = source;

    copied.add(instance, 1);
    assigned.add(instance, 2);
    expectFlags(source, {1, 0, 0});
    expectTotals(source, 10, 2);
    expectFlags(copied, {1, 1, 0});
    expectFlags(assigned, {1, 0, 1});
    // Items 0 and 2 give cost 10 + 30 = 40 and weight 2 + 4 = 6.
    expectTotals(assigned, 40, 6);
    EXPECT_EQ(assigned.itemCount(), 3);
}

TEST(Selection, DefaultConstructedIsOfNoItemsUntilAssigned) {
    Selection cell;
    EXPECT_EQ(cell.itemCount(), 0);
    EXPECT_THROW(cell.contains(0), IndexOutOfBounds);
    expectTotals(cell, 0, 0);
    const Instance instance(kThreeItems);
    Selection filled(instance);
    filled.add(instance, 2);
    // Assigning a filled selection gives the empty cell its three items and its totals.
    cell = filled;
    expectFlags(cell, {0, 0, 1});
    expectTotals(cell, 30, 4);
}

}  // namespace
}  // namespace knapsack
