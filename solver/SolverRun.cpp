#include "solver/SolverRun.h"

#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "platform/LargeStackRunner.h"
#include "platform/LineReader.h"
#include "platform/MachineMemory.h"
#include "platform/OpenFile.h"
#include "solver/Failure.h"
#include "solver/FailureReport.h"
#include "solver/ReportFiles.h"
#include "solver/Usage.h"

namespace knapsack {

namespace {

constexpr int kArgumentCount = 5;

// argumentCount: of the arguments after the program's name, at least five.
void solveEveryLine(int argumentCount, const char* const arguments[],
                    const SolverSettings& settings) {
    // A missing or bad accuracy is refused before any file is touched.
    const MethodChoice choice(arguments[4],
                              argumentCount > kArgumentCount
                                  ? std::optional<std::string_view>(arguments[kArgumentCount])
                                  : std::nullopt,
                              settings.methods);
    OpenFile instanceFile = OpenFile::forReading(arguments[0]);
    ReportFiles reports =
        ReportFiles::open(instanceFile.identity(), {arguments[1], arguments[2], arguments[3]});

    LineReader lines(instanceFile.stream());
    while (const std::optional<std::string_view> line = lines.next()) {
        const Instance instance(*line);
        const std::unique_ptr<Method> method = choice.createMethod();
        Answer answer;
        TimeStamp start;
        TimeStamp end;
        // The clock is read on the thread that solves, so that making the thread is not timed.
        LargeStackRunner::run(instance.itemCount(), [&] {
            start = settings.clock();
            answer = method->solve(instance);
            end = settings.clock();
        });
        reports.write(instance, answer, elapsedMilliseconds(start, end));
    }

    instanceFile.close();
    reports.close();
}

}  // namespace

std::unique_ptr<Method> createMethodOfThisMachine(int32_t methodNumber,
                                                  const MethodParameters& parameters) {
    const MethodTable table([] { return headroomOf(MemoryReadings::ofThisProcess()); });
    return table.create(methodNumber, parameters);
}

int runSolver(int argc, const char* const argv[], std::FILE* messages,
              const SolverSettings& settings) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        return writeUsage(messages);
    }
    try {
        if (argc - 1 < kArgumentCount) {
            throw Failure(failure_text::kTooFewArguments);
        }
        solveEveryLine(argc - 1, argv + 1, settings);
        return 0;
    } catch (...) {
        reportFailure(messages, std::current_exception());
    }
    return 1;
}

}  // namespace knapsack
