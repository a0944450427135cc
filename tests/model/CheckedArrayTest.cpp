/*
 * Checks that CheckedArray rejects every index outside 0 to count minus one with IndexOutOfBounds,
 * through both the mutable and the const subscript. Resizing to zero or to a negative count leaves
 * no valid index. Resizing also replaces the earlier elements with default-constructed ones, which
 * shows in Selection cells whose item count falls back to zero. Copy construction and assignment
 * must give deep, independent copies, including the same-size, empty-source, self-assignment and
 * nested-table cases.
 */
#include "model/CheckedArray.h"

#include <gtest/gtest.h>

#include <climits>

#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "model/Selection.h"

namespace knapsack {
namespace {

// An array holding even one element passes index 0, so this check holds only for an empty array;
// INT_MIN and INT_MAX probe the extremes of the index type.
template <typename Element>
void expectNoValidIndex(CheckedArray<Element>& array) {
    for (int32_t index : {INT_MIN, -1, 0, 1, INT_MAX}) {
        EXPECT_THROW((void)array[index], IndexOutOfBounds) << "index " << index;
    }
}

// Indexes 0 to count - 1 reach an element; the ones just outside do not.
template <typename Element>
void expectValidIndexesUpTo(const CheckedArray<Element>& array, int32_t count) {
    for (int32_t index = 0; index < count; ++index) {
        EXPECT_NO_THROW((void)array[index]) << "index " << index;
    }
    EXPECT_THROW((void)array[count], IndexOutOfBounds);
    EXPECT_THROW((void)array[-1], IndexOutOfBounds);
}

TEST(CheckedArray, DefaultConstructedIsEmpty) {
    CheckedArray<int32_t> array;
    expectNoValidIndex(array);
}

TEST(CheckedArray, AcceptsExactlyTheIndexesInsideTheArray) {
    CheckedArray<int32_t> array;
    array.resize(3);
    for (int32_t i = 0; i < 3; ++i) {
        array[i] = 10 * i;
    }
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[2], 20);
    EXPECT_THROW((void)array[3], IndexOutOfBounds);
    EXPECT_THROW((void)array[-1], IndexOutOfBounds);
    const CheckedArray<int32_t>& readOnly = array;
    EXPECT_EQ(readOnly[1], 10);
    EXPECT_THROW((void)readOnly[3], IndexOutOfBounds);
}

TEST(CheckedArray, ZeroOrNegativeCountLeavesNoIndex) {
    for (int32_t count : {0, -1, -5, INT_MIN}) {
        CheckedArray<int32_t> array;
        array.resize(4);
        // Shrinking from four elements to a zero or negative count must drop all four, not leave
        // the earlier elements reachable.
        array.resize(count);
        expectNoValidIndex(array);
    }
}

TEST(CheckedArray, ResizeLeavesOnlyFreshSelections) {
    const Instance instance("1 2 10 3 4 5 6");
    CheckedArray<Selection> row;
    row.resize(2);
    row[0] = Selection(instance);
    row[1] = Selection(instance);
    // The instance has two items, so a filled cell reports 2 before the resize.
    EXPECT_EQ(row[1].itemCount(), 2);

    // A default-constructed selection is of no items.
    row.resize(2);
    EXPECT_EQ(row[0].itemCount(), 0);
    EXPECT_EQ(row[1].itemCount(), 0);
    // Growing gives a fresh default cell at the new index too.
    row.resize(3);
    EXPECT_EQ(row[2].itemCount(), 0);
}

TEST(CheckedArray, CopiesAreDeepAndIndependent) {
    CheckedArray<int32_t> source;
    source.resize(3);
    for (int32_t i = 0; i < 3; ++i) {
        source[i] = i + 1;
    }

    CheckedArray<int32_t> copied(source);
    CheckedArray<int32_t> assigned;
    assigned.resize(7);
    // The target starts with 7 elements, so assignment must also shrink it to 3, which
    // expectValidIndexesUpTo checks.
    assigned = source;
    for (const CheckedArray<int32_t>* copy : {&copied, &assigned}) {
        expectValidIndexesUpTo(*copy, 3);
        EXPECT_EQ((*copy)[0], 1);
        EXPECT_EQ((*copy)[2], 3);
    }

    // Writing to each copy and then reading the source and the other copy shows that no element
    // storage is shared.
    copied[0] = 100;
    assigned[1] = 200;
    EXPECT_EQ(source[0], 1);
    EXPECT_EQ(source[1], 2);
    EXPECT_EQ(assigned[0], 1);
}

TEST(CheckedArray, AssignmentOverAnArrayOfTheSameCountStillCopiesEveryElement) {
    CheckedArray<int32_t> source;
    source.resize(2);
    source[0] = 5;
    source[1] = 6;
    CheckedArray<int32_t> target;
    target.resize(2);
    target[0] = -1;
    target[1] = -1;
    // Equal counts (2 and 2) must not skip the element copy: both -1s are replaced.
    target = source;
    EXPECT_EQ(target[0], 5);
    EXPECT_EQ(target[1], 6);
}

TEST(CheckedArray, AssignmentFromAnEmptyOrNegativeSourceEmptiesTheTarget) {
    for (int32_t sourceCount : {0, -3}) {
        CheckedArray<int32_t> source;
        // A source resized to -3 behaves as empty, so assigning it clears the target's four
        // elements.
        source.resize(sourceCount);
        CheckedArray<int32_t> target;
        target.resize(4);
        target = source;
        expectNoValidIndex(target);
    }
}

TEST(CheckedArray, SelfAssignmentKeepsTheContents) {
    CheckedArray<int32_t> array;
    array.resize(2);
    array[0] = 7;
    array[1] = 8;
    CheckedArray<int32_t>& alias = array;
    // Assigning an array to itself through a reference must leave both elements intact.
    array = alias;
    expectValidIndexesUpTo(array, 2);
    EXPECT_EQ(array[0], 7);
    EXPECT_EQ(array[1], 8);
}

TEST(CheckedArray, CopiedTableOwnsItsRowsAndSelections) {
    const Instance instance("1 1 10 3 4");
    CheckedArray<CheckedArray<Selection>> table;
    table.resize(2);
    table[0].resize(1);
    table[0][0] = Selection(instance);

    CheckedArray<CheckedArray<Selection>> copy(table);
    // Adding item 0 to the copied cell must not show in the original table's cell, so the copy is
    // deep at both levels.
    copy[0][0].add(instance, 0);
    EXPECT_EQ(table[0][0].contains(0), 0);
    EXPECT_EQ(copy[0][0].contains(0), 1);
    // The second row was never resized, and its copy is empty as well.
    expectNoValidIndex(copy[1]);
}

}  // namespace
}  // namespace knapsack
