#include "solver/ReportFiles.h"

#include <utility>

#include "platform/PlatformErrors.h"
#include "platform/Signals.h"
#include "solver/Failure.h"
#include "solver/ReportLines.h"

namespace knapsack {

namespace {

using Identities = std::vector<std::optional<FileIdentity>>;

bool clash(const std::optional<FileIdentity>& one, const std::optional<FileIdentity>& other) {
    return one && other && one->clashesWith(*other);
}

// Throws the failure of the first report that is the instance file, then of the first report
// that is standard output or another report. A file that is not there (yet) clashes with nothing.
// Standard output may be a report that is a pipe ("/dev/stdout" into a pipeline): the failure line
// then follows the report lines through it, and no file mixes the two.
void refuseSharedFiles(const std::optional<FileIdentity>& instanceFile,
                       const std::optional<FileIdentity>& standardOutput,
                       const Identities& reports) {
    for (const std::optional<FileIdentity>& report : reports) {
        if (clash(report, instanceFile)) {
            throw Failure(failure_text::kSameInputAndOutput);
        }
    }
    for (const std::optional<FileIdentity>& report : reports) {
        if (clash(report, standardOutput) && report->regularFile) {
            throw Failure(failure_text::kSameOutputTwice);
        }
    }
    for (size_t first = 0; first < reports.size(); ++first) {
        for (size_t second = first + 1; second < reports.size(); ++second) {
            if (clash(reports[first], reports[second])) {
                throw Failure(failure_text::kSameOutputTwice);
            }
        }
    }
}

}  // namespace

ReportFiles ReportFiles::open(const std::optional<FileIdentity>& instanceFile,
                              const std::optional<FileIdentity>& standardOutput,
                              const Paths& paths) {
    Identities identities;
    for (const std::string& path : paths) {
        identities.push_back(FileIdentity::ofPath(path));
    }
    refuseSharedFiles(instanceFile, standardOutput, identities);

    // The files that exist are opened while a signal still ends the run at once: opening a FIFO
    // waits for its reader, maybe for long. Nothing has changed yet.
    std::vector<std::optional<OutputFile>> existing;
    for (const std::string& path : paths) {
        existing.push_back(OutputFile::openExisting(path));
    }

    ReportFiles reports;
    reports.files.reserve(paths.size());
    const SignalsHeldBack signalsWait;
    try {
        for (size_t i = 0; i < paths.size(); ++i) {
            reports.files.push_back(existing[i] ? std::move(*existing[i])
                                                : OutputFile::openOrCreate(paths[i]));
        }
        // Two names of a file that did not exist before are one file only now.
        identities.clear();
        for (const OutputFile& file : reports.files) {
            identities.push_back(file.identity());
        }
        refuseSharedFiles(instanceFile, standardOutput, identities);
        for (const OutputFile& file : reports.files) {
            if (!file.canBeEmptied()) {
                throw Failure(failure_text::kWriteError);
            }
        }
        for (const OutputFile& file : reports.files) {
            if (!file.empty()) {
                throw Failure(failure_text::kWriteError);
            }
        }
    } catch (...) {
        for (const OutputFile& file : reports.files) {
            file.removeIfCreated();
        }
        throw;
    }
    return reports;
}

void ReportFiles::write(const Instance& instance, const Answer& answer,
                        int64_t milliseconds) const {
    // Formatted before anything is written, so that running out of memory cannot come between two
    // of the lines.
    const std::array<std::string, 3> lines{solutionLine(instance, answer),
                                           costLine(instance, answer),
                                           statisticsLine(instance, answer, milliseconds)};
    const SignalsHeldBack signalsWait;
    std::array<std::optional<off_t>, 3> ends;
    for (size_t i = 0; i < files.size(); ++i) {
        ends[i] = files[i].writePosition();
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].writeAll(lines[i])) {
            for (size_t j = 0; j < files.size(); ++j) {
                if (ends[j]) {
                    files[j].cutBackTo(*ends[j]);
                }
            }
            throw Failure(failure_text::kWriteError);
        }
    }
}

void ReportFiles::close() {
    // Every file is closed, even after one has failed.
    bool closed = true;
    for (OutputFile& file : files) {
        closed = file.close() && closed;
    }
    if (!closed) {
        throw Failure(failure_text::kWriteError);
    }
}

}  // namespace knapsack
