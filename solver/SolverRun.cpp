/*
 * Runs the solver from argv. After the two informational options, it checks the argument count,
 * builds the method choice, opens the instance file and the reports, then solves each instance
 * line in turn and writes its three report lines. Any exception on the way, including one from a
 * constructor, becomes one failure line through reportFailure and exit status 1.
 */
#include "solver/SolverRun.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "model/Instance.h"
#include "platform/FileIdentity.h"
#include "platform/LineReader.h"
#include "platform/OpenFile.h"
#include "solver/Clock.h"
#include "solver/Failure.h"
#include "solver/FailureReport.h"
#include "solver/ReportFiles.h"
#include "solver/Usage.h"

namespace knapsack {

namespace {

// There are four file paths and the method number, so a method's own argument, when given, sits at
// this index.
constexpr int kArgumentCount = 5;

// The method's own argument, which follows its number.
std::optional<std::string_view> methodParameter(int argumentCount, const char* const arguments[]) {
    if (argumentCount > kArgumentCount) {
        return arguments[kArgumentCount];
    }
    return std::nullopt;
}

// The run's failure line goes to `messages`, which may be a report file too when standard output
// was redirected onto it.
void solveEveryLine(int argumentCount, const char* const arguments[], std::FILE* messages,
                    const SolverSettings& settings) {
    // A parameter that the method does not take is refused before any file is touched.
    const MethodChoice choice(arguments[4], methodParameter(argumentCount, arguments),
                              settings.runners);
    OpenFile instanceFile = OpenFile::forReading(arguments[0]);
    // The instance file is opened first, so that its identity and the identity of messages let
    // ReportFiles refuse a report that is either of them.
    ReportFiles reports =
        ReportFiles::open(instanceFile.identity(), FileIdentity::ofDescriptor(fileno(messages)),
                          {arguments[1], arguments[2], arguments[3]});

    std::unique_ptr<MethodRunner> runner;
    LineReader lines(instanceFile.stream());
    while (const std::optional<std::string_view> line = lines.next()) {
        const Instance instance(*line);
        // The runner is created at the first instance line and then reused for every later line.
        if (!runner) {
            runner = choice.createRunner();
        }
        const TimedAnswer timed = runner->solve(instance);
        reports.write(instance, timed.answer, elapsedMilliseconds(timed.start, timed.end));
    }

    // Closing comes only after the last line, and a failed close still throws, so exit status 0
    // needs every close to succeed.
    instanceFile.close();
    reports.close();
}

}  // namespace

int runSolver(int argc, const char* const argv[], std::FILE* messages,
              const SolverSettings& settings) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        return writeUsage(messages);
    }
    if (argc == 2 && std::string_view(argv[1]) == "--list-methods") {
        return writeMethodCatalogue(messages);
    }
    try {
        // argc counts the program name as well, so four or fewer real arguments fail here.
        if (argc - 1 < kArgumentCount) {
            throw Failure(failure_text::kTooFewArguments);
        }
        solveEveryLine(argc - 1, argv + 1, messages, settings);
        return 0;
    } catch (...) {
        reportFailure(messages, std::current_exception());
    }
    return 1;
}

}  // namespace knapsack
