#include "solver/ReportFiles.h"

#include <utility>

#include "solver/Failure.h"
#include "solver/ReportLines.h"

namespace knapsack {

namespace {

void writeLine(const OpenFile& file, const std::string& line) {
    if (!file.writeWholeLine(line)) {
        throw Failure(failure_text::kWriteError);
    }
}

}  // namespace

ReportFiles::ReportFiles(OpenFile solution, OpenFile cost, OpenFile statistics)
    : solution(std::move(solution)), cost(std::move(cost)), statistics(std::move(statistics)) {}

ReportFiles ReportFiles::open(const OpenFile& instanceFile, const std::string& solutionPath,
                              const std::string& costPath, const std::string& statisticsPath) {
    for (const std::string* path : {&solutionPath, &costPath, &statisticsPath}) {
        if (instanceFile.isSameRegularFileAs(*path)) {
            throw Failure(failure_text::kSameInputAndOutput);
        }
    }
    // Arguments are evaluated in no fixed order, so the files are opened one statement at a time.
    OpenFile solution = OpenFile::forWriting(solutionPath);
    OpenFile cost = OpenFile::forWriting(costPath);
    OpenFile statistics = OpenFile::forWriting(statisticsPath);
    return ReportFiles(std::move(solution), std::move(cost), std::move(statistics));
}

void ReportFiles::write(const Instance& instance, const Answer& answer,
                        int64_t milliseconds) const {
    writeLine(solution, solutionLine(instance, answer));
    writeLine(cost, costLine(instance, answer));
    writeLine(statistics, statisticsLine(instance, answer, milliseconds));
}

void ReportFiles::close() {
    // Every file is closed, even after one has failed.
    const bool solutionClosed = solution.close();
    const bool costClosed = cost.close();
    const bool statisticsClosed = statistics.close();
    if (!solutionClosed || !costClosed || !statisticsClosed) {
        throw Failure(failure_text::kWriteError);
    }
}

}  // namespace knapsack
