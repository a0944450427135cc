#include "solver/SolverRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "methods/ExhaustiveSolver.h"
#include "methods/MethodTable.h"
#include "running/MethodRunner.h"
#include "support/InProcessSolver.h"
#include "support/ProgramRun.h"
#include "support/TextLines.h"

namespace knapsack {
namespace {

using testing_support::deepLine;
using testing_support::InProcessSolver;
using testing_support::readFile;
using testing_support::Reports;
using testing_support::RunOutcome;

// Exhaustive search that runs out of memory on the instance with the given id.
class ExhaustedSolver : public ExhaustiveSolver {
  public:
    explicit ExhaustedSolver(int32_t idThatFails) : failingId(idThatFails) {}

    Answer solve(const Instance& instanceToSolve) override {
        if (instanceToSolve.id() == failingId) {
            throw std::bad_alloc();
        }
        return ExhaustiveSolver::solve(instanceToSolve);
    }

  private:
    int32_t failingId;
};

// A runner of the exhaustive search that runs out of memory on the instance of id 2.
std::unique_ptr<MethodRunner> exhaustedRunner(int32_t, std::optional<std::string_view>) {
    return std::make_unique<MethodRunner>(
        [](MemoryBudget&) { return std::make_unique<ExhaustedSolver>(2); },
        MethodTable::find(1)->needs, MachineAccess::ofThisProcess());
}

TEST(SolverRun, MemoryExhaustionEndsTheRunAndKeepsTheLinesAlreadyReported) {
    // The failing instance may also be deep enough to be solved on a thread of its own.
    for (const std::string& failing : {std::string("2 1 5 1 1\n"), deepLine(2, 1000000)}) {
        InProcessSolver solver("1 2 4 3 4 2 3\n" + failing + "3 1 5 1 1\n");
        const RunOutcome outcome = solver.run({}, {.runners = &exhaustedRunner});
        EXPECT_EQ(outcome.messages, "Exception : Nedostatek pameti \n");
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_EQ(solver.reports(), (Reports{{"1 2 4  1 0"}, {"1 4 3"}, {"1 2 4 _ 3"}}));
    }
}

TEST(SolverRun, MemoryExhaustionWhileCreatingAMethodIsReportedToo) {
    InProcessSolver solver("1 1 5 1 1\n");
    const RunOutcome outcome = solver.run(
        {},
        {.runners = [](int32_t, std::optional<std::string_view>) -> std::unique_ptr<MethodRunner> {
            throw std::bad_alloc();
        }});
    EXPECT_EQ(outcome.messages, "Exception : Nedostatek pameti \n");
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(solver.reports(), Reports{});
}

TEST(SolverRun, ACompleteRunReturnsZeroAndPrintsNothing) {
    InProcessSolver solver("4 1 5 1 1\n");
    const RunOutcome outcome = solver.run();
    EXPECT_EQ(outcome.messages, "");
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(solver.reports().cost, std::vector<std::string>{"4 1 1"});
}

// A clock that stands still until a test moves it on.
struct FakeClock {
    int64_t milliseconds = 1000000;
    int readings = 0;

    std::chrono::nanoseconds read() {
        ++readings;
        return std::chrono::milliseconds(milliseconds);
    }
};

// A method of the table whose solve takes a given time on the fake clock: some before its own
// work and some after it.
class SlowMethod : public Method {
  public:
    SlowMethod(std::unique_ptr<Method> slowed, FakeClock& fakeClock)
        : method(std::move(slowed)), clock(fakeClock) {}

    Answer solve(const Instance& instance) override {
        clock.milliseconds += 700;
        Answer answer = method->solve(instance);
        clock.milliseconds += 1345;
        return answer;
    }

  private:
    std::unique_ptr<Method> method;
    FakeClock& clock;
};

// The fourth number of every statistics line.
std::vector<int64_t> elapsedTimesOf(const std::string& statisticsText) {
    std::istringstream lines(statisticsText);
    std::vector<int64_t> times;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        int64_t id = 0, itemCount = 0, cost = 0, milliseconds = 0;
        fields >> id >> itemCount >> cost >> milliseconds;
        times.push_back(milliseconds);
    }
    return times;
}

TEST(SolverRun, TheElapsedTimeCoversTheWholeSolveAndNothingElse) {
    InProcessSolver solver("1 2 4 3 4 2 3\n2 3 5 1 1 2 2 3 3\n");
    for (int32_t number : MethodTable::numbers()) {
        FakeClock clock;
        MachineAccess machine = MachineAccess::ofThisProcess();
        machine.clock = [&clock] { return clock.read(); };
        const SolverSettings settings{
            .runners = [&](int32_t chosen, std::optional<std::string_view>) {
                const MethodRow* row = MethodTable::find(chosen);
                // Making the method takes time too, but before the solve.
                clock.milliseconds += 50000;
                return std::make_unique<MethodRunner>(
                    [&](MemoryBudget& budget) {
                        return std::make_unique<SlowMethod>(
                            row->create(MethodSettings{budget, std::nullopt}), clock);
                    },
                    row->needs, machine);
            }};
        // Method 7 needs its accuracy on the command line.
        solver.useMethod(number, MethodTable::find(number)->parameter ? "0.5" : "");
        const RunOutcome outcome = solver.run({}, settings);
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.messages;
        EXPECT_EQ(elapsedTimesOf(readFile(solver.reportPath(3))),
                  (std::vector<int64_t>{2045, 2045}))
            << "method " << number;
        EXPECT_EQ(clock.readings, 4) << "method " << number;
    }
}

// The argument after the method number goes to a method that takes a parameter, checked (the
// refusals are in the bad-arguments tests); a method that takes none is made without it. The
// method is made once per run.
TEST(SolverRun, TheArgumentAfterTheMethodNumberGoesToAMethodThatTakesOne) {
    const struct {
        const char* method;
        std::optional<const char*> sixth;
        std::optional<std::string> expected;
    } cases[] = {
        {"7", "0.1", "0.1"},
        {"2", "0.1", std::nullopt},
        {"2", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("method ") + c.method + " " + c.sixth.value_or("(none)"));
        InProcessSolver solver("1 1 5 1 1\n2 1 5 1 1\n");
        const std::string instances = solver.reportPath(1) + ".in";
        testing_support::writeFile(instances, "1 1 5 1 1\n2 1 5 1 1\n");
        std::vector<const char*> argv{"solver",
                                      instances.c_str(),
                                      solver.reportPath(1).c_str(),
                                      solver.reportPath(2).c_str(),
                                      solver.reportPath(3).c_str(),
                                      c.method};
        if (c.sixth) {
            argv.push_back(*c.sixth);
        }
        std::vector<std::optional<std::string>> parameters;
        const SolverSettings settings{
            .runners = [&](int32_t number, std::optional<std::string_view> parameter) {
                parameters.emplace_back(parameter);
                return MethodRunner::ofThisProcess(number, parameter);
            }};
        std::FILE* messages = std::tmpfile();
        EXPECT_EQ(runSolver(static_cast<int>(argv.size()), argv.data(), messages, settings), 0);
        std::fclose(messages);
        EXPECT_EQ(parameters, std::vector<std::optional<std::string>>{c.expected});
    }
}

}  // namespace
}  // namespace knapsack
