// Report files that cannot be written: a device that is always full, and a file size limit that
// stops the writing at every byte of the reports in turn. The run must end with the write failure
// line, and the report files must hold complete lines of the same instances before, nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FileSizeLimit.h"
#include "Leftovers.h"
#include "methods/MethodTable.h"
#include "solver/Failure.h"
#include "support/AllocationWatch.h"
#include "support/InProcessSolver.h"
#include "support/MethodCases.h"

namespace faults {
namespace {

const char* const kInstances =
    "1 4 10 5 10 4 40 6 30 3 50\n"
    "2 0 5\n"
    "3 3 6 2 3 3 4 4 5\n";

const std::string kWriteFailure = failureLine(knapsack::failure_text::kWriteError);

std::vector<std::string> firstLines(const std::vector<std::string>& lines, size_t count) {
    return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count)};
}

class FullDevice : public testing::TestWithParam<knapsack::MethodRow> {};

// The first instance's line cannot be written to the full report, so its lines in the other two
// are taken back: the reports agree in holding no instance.
TEST_P(FullDevice, EveryReportFileOnAFullDeviceIsAWriteFailure) {
    for (int full : {1, 2, 3}) {
        SCOPED_TRACE("report " + std::to_string(full) + " on /dev/full");
        InProcessSolver failing(kInstances);
        failing.useMethod(GetParam().number, testing_support::defaultParameterOf(GetParam()));
        failing.redirectReport(full, "/dev/full");
        Leftovers leftovers;
        const RunOutcome outcome = failing.run(countingLeftovers(leftovers));

        EXPECT_EQ(outcome.messages, kWriteFailure);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(leftovers.blocks, 0) << "leaked blocks";
        EXPECT_EQ(leftovers.descriptors, 0) << "leaked files";
        EXPECT_EQ(failing.reports(), Reports{});
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, FullDevice, testing::ValuesIn(knapsack::MethodTable::rows()),
                         testing_support::methodCaseName);

AroundRun fileSizeLimit(rlim_t bytes) {
    return {[bytes] { limitFileSize(bytes); }, [] { liftFileSizeLimit(); }};
}

size_t bytesOf(const std::vector<std::string>& lines) {
    size_t bytes = 0;
    for (const std::string& line : lines) {
        bytes += line.size() + 1;
    }
    return bytes;
}

// The statistics go to /dev/null, which no size limit stops: their lines hold a time whose
// length depends on the clock.
TEST(FileSizeLimit, AWriteStoppedAtAnyByteLeavesOnlyCompleteLines) {
    InProcessSolver solver(kInstances);
    solver.redirectReport(3, "/dev/null");
    ASSERT_EQ(solver.run().exitStatus, 0);
    const Reports reference = solver.reports();
    const size_t instanceCount = reference.solution.size();
    const size_t longest = std::max(bytesOf(reference.solution), bytesOf(reference.cost));

    for (size_t limit = 0; limit <= longest; ++limit) {
        SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
        const RunOutcome outcome = solver.run(fileSizeLimit(limit));

        // The first instance whose solution or cost line does not fit ends the run, and is in
        // neither file.
        size_t fitting = 0;
        while (fitting < instanceCount &&
               bytesOf(firstLines(reference.solution, fitting + 1)) <= limit &&
               bytesOf(firstLines(reference.cost, fitting + 1)) <= limit) {
            ++fitting;
        }
        const bool complete = fitting == instanceCount;
        EXPECT_EQ(outcome.messages, complete ? "" : kWriteFailure);
        EXPECT_EQ(outcome.exitStatus, complete ? 0 : 1);
        const Reports reports = solver.reports();
        EXPECT_EQ(reports.solution, firstLines(reference.solution, fitting));
        EXPECT_EQ(reports.cost, firstLines(reference.cost, fitting));
    }
}

}  // namespace
}  // namespace faults
