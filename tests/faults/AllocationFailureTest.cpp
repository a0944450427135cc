// Memory that runs out at every single allocation of a small solver run: the run must end with the
// out-of-memory failure line, the report files must hold complete lines of the instances before,
// and nothing may be leaked.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "Leftovers.h"
#include "methods/MethodTable.h"
#include "model/CheckedArray.h"
#include "model/Instance.h"
#include "model/ModelErrors.h"
#include "model/Selection.h"
#include "solver/Failure.h"
#include "support/AllocationWatch.h"
#include "support/InProcessSolver.h"
#include "support/MethodCases.h"
#include "support/ProgramRun.h"
#include "support/TextLines.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace faults {
namespace {

using allocation_watch::Armed;
using allocation_watch::Failing;

// Far more allocations than any run here makes; a countdown that never stops would be a fault.
constexpr uint64_t kMostAllocations = 200000;

// Three instances, one without items, that every method solves.
const char* const kInstances =
    "1 4 10 5 10 4 40 6 30 3 50\n"
    "2 0 5\n"
    "3 3 6 2 3 3 4 4 5\n";

// An instance deep enough to be searched on a thread with a stack of its own, after a small one.
std::string deepInstances() {
    return "1 2 4 3 4 2 3\n" + testing_support::deepLine(2, 1500);
}

AroundRun countdown(uint64_t successes, Failing mode) {
    return {[=] { allocation_watch::arm(successes, mode); }, [] { allocation_watch::disarm(); }};
}

// Each report is the reference's first lines, and all three hold the same instances: a refusal
// between two lines of an instance takes back the lines written before it.
void expectEarlierLinesIntact(const Reports& reports, const Reports& reference) {
    const auto isPrefix = [](const std::vector<std::string>& lines,
                             const std::vector<std::string>& all) {
        return lines.size() <= all.size() && std::equal(lines.begin(), lines.end(), all.begin());
    };
    EXPECT_TRUE(isPrefix(reports.solution, reference.solution));
    EXPECT_TRUE(isPrefix(reports.cost, reference.cost));
    EXPECT_TRUE(isPrefix(reports.statistics, reference.statistics));
    EXPECT_EQ(reports.cost.size(), reports.solution.size());
    EXPECT_EQ(reports.statistics.size(), reports.solution.size());
}

// Runs the solver with the countdown at 0, 1, 2 and so on until a run no longer runs out.
void expectOutOfMemoryAtEveryAllocation(InProcessSolver& solver, Failing mode) {
    const RunOutcome clean = solver.run();
    ASSERT_EQ(clean.exitStatus, 0) << clean.messages;
    const Reports reference = solver.reports();

    for (uint64_t successes = 0;; ++successes) {
        ASSERT_LT(successes, kMostAllocations) << "the countdown never ran out";
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        Leftovers leftovers;
        const RunOutcome outcome =
            solver.run(countingLeftovers(leftovers, countdown(successes, mode)));

        EXPECT_EQ(leftovers.blocks, 0) << "leaked blocks";
        EXPECT_EQ(leftovers.descriptors, 0) << "leaked files";
        const Reports reports = solver.reports();
        if (!allocation_watch::fired() || outcome.exitStatus == 0) {
            // Nothing was refused, or the one refusal was survived: the run must be complete.
            EXPECT_EQ(outcome.exitStatus, 0);
            EXPECT_EQ(outcome.messages, "");
            EXPECT_EQ(reports, reference);
            if (!allocation_watch::fired()) {
                break;
            }
            continue;
        }
        EXPECT_EQ(outcome.messages, failureLine(knapsack::failure_text::kOutOfMemory));
        EXPECT_EQ(outcome.exitStatus, 1);
        expectEarlierLinesIntact(reports, reference);
        if (testing::Test::HasFailure()) {
            return;  // the first failing count tells all; the rest would repeat it
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks";
#endif
}

std::string methodAndMode(
    const testing::TestParamInfo<std::tuple<knapsack::MethodRow, Failing>>& info) {
    const auto& [row, mode] = info.param;
    return testing_support::methodTestName(row) +
           (mode == Failing::kEveryOneAfter ? "_EveryAllocationAfter" : "_OneAllocation");
}

void useMethodOfRow(InProcessSolver& solver, const knapsack::MethodRow& row) {
    solver.useMethod(row.number, testing_support::defaultParameterOf(row));
}

class AllocationFailure : public testing::TestWithParam<std::tuple<knapsack::MethodRow, Failing>> {
};

TEST_P(AllocationFailure, EndsWithOutOfMemoryAndKeepsTheEarlierLines) {
    const auto& [row, mode] = GetParam();
    InProcessSolver solver(kInstances);
    useMethodOfRow(solver, row);
    expectOutOfMemoryAtEveryAllocation(solver, mode);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, AllocationFailure,
                         testing::Combine(testing::ValuesIn(knapsack::MethodTable::rows()),
                                          testing::Values(Failing::kEveryOneAfter,
                                                          Failing::kOnlyOne)),
                         methodAndMode);

class DeepAllocationFailure : public testing::TestWithParam<knapsack::MethodRow> {};

// A method with a memory bound is left out by its row: its tables or lists grow with the items of
// the deep instance (meet in the middle cannot even hold its lists for them), and a countdown
// that solves the instance once per allocation would take minutes; the small instances above run
// it under the same countdown.
TEST_P(DeepAllocationFailure, EndsWithOutOfMemoryOnTheSearchThreadToo) {
    if (GetParam().needs.memoryBound != nullptr) {
        GTEST_SKIP() << "a method with a memory bound allocates with every item of the instance";
    }
    InProcessSolver solver(deepInstances());
    useMethodOfRow(solver, GetParam());
    expectOutOfMemoryAtEveryAllocation(solver, Failing::kEveryOneAfter);
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, DeepAllocationFailure,
                         testing::ValuesIn(knapsack::MethodTable::rows()),
                         testing_support::methodCaseName);

// An allocation refused at any step of opening the files, with the solution and statistics
// files missing and the cost file holding an earlier run's lines. Until every file is open and
// emptied, a refusal must leave the cost file as it was and remove the files that the run
// created; after that the reports hold the same instances.
TEST(OpeningAllocationFailure, ReportsAreLeftAsTheyWereOrAllEmptied) {
    const std::string kEarlier = "earlier 1 2\nearlier 3 4\n";
    InProcessSolver solver(kInstances);
    const RunOutcome clean = solver.run();
    ASSERT_EQ(clean.exitStatus, 0) << clean.messages;
    const Reports reference = solver.reports();
    const std::string costPath = solver.reportPath(2);

    bool sawFilesLeftAsTheyWere = false;
    for (uint64_t successes = 0;; ++successes) {
        ASSERT_LT(successes, kMostAllocations) << "the countdown never ran out";
        SCOPED_TRACE("after " + std::to_string(successes) + " allocations");
        Leftovers leftovers;
        const AroundRun earlierCostsThenCountdown{
            [&] {
                testing_support::writeFile(costPath, kEarlier);
                allocation_watch::arm(successes, Failing::kEveryOneAfter);
            },
            [] { allocation_watch::disarm(); }};
        const RunOutcome outcome =
            solver.run(countingLeftovers(leftovers, earlierCostsThenCountdown));

        EXPECT_EQ(leftovers.blocks, 0) << "leaked blocks";
        EXPECT_EQ(leftovers.descriptors, 0) << "leaked files";
        if (!allocation_watch::fired()) {
            EXPECT_EQ(outcome.exitStatus, 0);
            EXPECT_EQ(solver.reports(), reference);
            break;
        }
        EXPECT_EQ(outcome.messages, failureLine(knapsack::failure_text::kOutOfMemory));
        if (testing_support::readFile(costPath) == kEarlier) {
            sawFilesLeftAsTheyWere = true;
            EXPECT_FALSE(testing_support::fileExists(solver.reportPath(1)));
            EXPECT_FALSE(testing_support::fileExists(solver.reportPath(3)));
        } else {
            expectEarlierLinesIntact(solver.reports(), reference);
        }
        if (testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_TRUE(sawFilesLeftAsTheyWere);
}

// The model's own objects under the same countdown: a refused allocation throws std::bad_alloc and
// leaves nothing behind.
TEST(ModelAllocationFailure, RefusalsLeakNothing) {
    using knapsack::CheckedArray;
    using knapsack::Instance;
    using knapsack::Selection;
    const auto useTheModel = [] {
        const Instance instance("1 3 6 2 3 3 4 4 5\n");
        Selection selection(instance);
        selection.add(instance, 1);
        CheckedArray<Selection> row;
        row.resize(3);
        row[2] = selection;
        const CheckedArray<Selection> copy = row;
        return copy[2].cost();
    };
    for (uint64_t successes = 0;; ++successes) {
        ASSERT_LT(successes, kMostAllocations);
        const int64_t blocksBefore = allocation_watch::liveBlocks();
        int64_t cost = 0;
        bool refused = false;
        try {
            const Armed armed(successes, Failing::kEveryOneAfter);
            cost = useTheModel();
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        EXPECT_EQ(allocation_watch::liveBlocks(), blocksBefore) << successes;
        if (!refused) {
            EXPECT_EQ(cost, 4);
            break;
        }
    }
}

TEST(ModelAllocationFailure, AnArrayWhoseResizeFailedIsEmptyAndUsable) {
    knapsack::CheckedArray<knapsack::Item> items;
    items.resize(4);
    {
        const Armed armed(0, Failing::kEveryOneAfter);
        EXPECT_THROW(items.resize(8), std::bad_alloc);
    }
    EXPECT_THROW(items[0], knapsack::IndexOutOfBounds);
    items.resize(2);
    items[1].cost = 7;
    EXPECT_EQ(items[1].cost, 7);
}

}  // namespace
}  // namespace faults
