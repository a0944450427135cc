// The timing program: the median of repeated solves, its answers against the worked examples,
// and the program's arguments, output and failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
#include "running/MethodRunner.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "timing/SolveTimer.h"
#include "timing/TimingRun.h"

namespace knapsack {
namespace {

using testing_support::readFile;
using testing_support::TempDir;
using testing_support::writeFile;

constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();

TEST(Median, OfTheDurations) {
    struct Case {
        std::vector<int64_t> durations;
        int64_t median;
    };
    const std::vector<Case> cases = {
        {{5}, 5},
        {{5, 1, 3}, 3},
        {{9, 1, 8, 2, 7}, 7},
        {{4, 1}, 2},  // 2.5 rounded down
        {{1, 4, 3, 2}, 2},
        {{10, 40, 30, 20}, 25},            // the mean of the two middle ones, not either of them
        {{kLargest, kLargest}, kLargest},  // no overflow on the way
        {{kLargest - 1, kLargest}, kLargest - 1},
    };
    for (Case c : cases) {
        EXPECT_EQ(medianOf(c.durations), c.median) << ::testing::PrintToString(c.durations);
    }
}

// This machine with a clock that gives the readings it was made with, one per call.
MachineAccess machineReading(std::vector<int64_t> readings) {
    auto next = std::make_shared<size_t>(0);
    MachineAccess machine = MachineAccess::ofThisProcess();
    machine.clock = [readings, next] { return std::chrono::nanoseconds(readings.at((*next)++)); };
    return machine;
}

// The worked example: items 1 and 3 fill the capacity 10 best.
const Instance kWorkedExample("7 4 10 5 10 4 40 6 30 3 50");

TEST(SolveTimer, TakesTheMedianOfTheSolvesAlone) {
    // Three solves between the readings 0-10, 10-13 and 20-107: 10, 3 and 87 ns.
    const std::unique_ptr<MethodRunner> runner =
        MethodRunner::forMethod(1, std::nullopt, machineReading({0, 10, 10, 13, 20, 107}));
    const SolveTimer timer(3, std::chrono::nanoseconds(1000));
    const TimedSolve timed = timer.time(*runner, kWorkedExample);
    EXPECT_EQ(timed.medianNanoseconds, 10);
    EXPECT_EQ(timed.cost, 90);
    EXPECT_EQ(timed.steps, 13);
}

TEST(SolveTimer, StopsRepeatingOnceTheBudgetIsSpent) {
    // durations of the solves the clock would measure, repetitions, budget, median
    struct Case {
        std::vector<int64_t> durations;
        int32_t repetitions;
        int64_t budget;
        int64_t median;
    };
    const std::vector<Case> cases = {
        {{10, 20, 30, 40, 50}, 5, 1000, 30},  // all five within the budget
        {{30, 30, 7, 7, 7}, 5, 50, 30},       // two solves spend the budget
        {{80, 1, 1, 1, 1}, 5, 50, 80},        // one slow solve is timed once
        {{10, 20, 30, 40, 50}, 3, 1000, 20},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> readings;
        int64_t now = 0;
        for (int64_t duration : c.durations) {
            readings.push_back(now);
            readings.push_back(now += duration);
        }
        const std::unique_ptr<MethodRunner> runner =
            MethodRunner::forMethod(2, std::nullopt, machineReading(readings));
        const SolveTimer timer(c.repetitions, std::chrono::nanoseconds(c.budget));
        EXPECT_EQ(timer.time(*runner, kWorkedExample).medianNanoseconds, c.median)
            << ::testing::PrintToString(c.durations);
    }
}

TEST(SolveTimer, GivesEachMethodsAnswer) {
    // method, cost, steps of the worked example, as the solver reports them
    const std::vector<std::array<int64_t, 3>> cases = {{1, 90, 13}, {2, 90, 15}, {3, 90, 10},
                                                       {4, 90, 14}, {5, 90, 19}, {6, 90, 21},
                                                       {7, 90, 21}, {8, 90, 14}, {9, 90, 7}};
    for (const auto& [number, cost, steps] : cases) {
        // Method 7 with an accuracy that leaves these costs unscaled; the others ignore it.
        const std::unique_ptr<MethodRunner> runner =
            MethodRunner::ofThisProcess(static_cast<int32_t>(number), "0.1");
        const TimedSolve timed = SolveTimer(3).time(*runner, kWorkedExample);
        EXPECT_EQ(timed.cost, cost) << "method " << number;
        EXPECT_EQ(timed.steps, steps) << "method " << number;
        EXPECT_GE(timed.medianNanoseconds, 0);
    }
}

// A method whose step count grows with every solve: a fault that the timing must not average.
class ForgetfulMethod : public Method {
  public:
    Answer solve(const Instance& instance) override {
        Answer answer{Selection(instance), 0};
        answer.steps = ++solves;
        return answer;
    }

  private:
    int64_t solves = 0;
};

TEST(SolveTimer, RefusesSolvesThatDisagree) {
    MethodRunner runner([](MemoryBudget&) { return std::make_unique<ForgetfulMethod>(); }, {},
                        MachineAccess::ofThisProcess());
    EXPECT_THROW(SolveTimer(2).time(runner, kWorkedExample), UnequalSolves);
    EXPECT_NO_THROW(SolveTimer(1).time(runner, kWorkedExample));
}

// Runs the timing program in this process with a clock that advances 100 ns per reading.
struct TimingResult {
    int status;
    std::string out;
    std::string messages;
};

TimingResult runWith(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"timing"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    auto ticks = std::make_shared<int64_t>(0);
    MachineAccess machine = MachineAccess::ofThisProcess();
    machine.clock = [ticks] { return std::chrono::nanoseconds(*ticks += 100); };
    std::FILE* out = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    const int status =
        runTiming(static_cast<int>(argv.size()), argv.data(), out, messages, machine);
    auto contents = [](std::FILE* file) {
        std::string text(static_cast<size_t>(std::ftell(file)), '\0');
        std::rewind(file);
        const size_t read = std::fread(text.data(), 1, text.size(), file);
        text.resize(read);
        std::fclose(file);
        return text;
    };
    return {status, contents(out), contents(messages)};
}

class TimingProgram : public ::testing::Test {
  protected:
    TempDir directory;
    std::string instances = directory.file("instances.txt");

    void SetUp() override {
        writeFile(instances, "7 4 10 5 10 4 40 6 30 3 50\n8 0 5\n9 2 5 3 4 5 6\n");
    }
};

TEST_F(TimingProgram, WritesOneLinePerInstance) {
    const TimingResult result = runWith({instances, "1", "3"});
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.out, "7 90 13 100\n8 0 0 100\n9 6 3 100\n");
    EXPECT_EQ(result.messages, "");
}

TEST_F(TimingProgram, TimesOnlyTheFirstCountInstances) {
    for (const auto& [count, lines] : std::vector<std::pair<std::string, std::string>>{
             {"0", ""}, {"1", "7 90 13 100\n"}, {"2", "7 90 13 100\n8 0 0 100\n"}}) {
        const TimingResult result = runWith({instances, "1", "1", count});
        EXPECT_EQ(result.status, 0) << result.messages;
        EXPECT_EQ(result.out, lines) << "count " << count;
    }
}

// With epsilon 0.5 the costs of the first instance are scaled by 0.5 * 50 / 4 = 6.25 to 1, 6, 4
// and 8, and its rows reach 2, 4, 6 and 10 costs; those of the third by 1.5 to 2 and 4, its rows
// reaching 2 and 3.
TEST_F(TimingProgram, TimesTheApproximationSchemeWithItsAccuracy) {
    const TimingResult result = runWith({instances, "7:0.5", "3"});
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.out, "7 90 22 100\n8 0 0 100\n9 6 5 100\n");
}

TEST_F(TimingProgram, RefusesBadArgumentsNamingThemBeforeItsUsage) {
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{}, "timing: expected 3 or 4 arguments, got 0"},
        {{instances}, "timing: expected 3 or 4 arguments, got 1"},
        {{instances, "1"}, "timing: expected 3 or 4 arguments, got 2"},
        {{instances, "0", "3"},
         "timing: METHOD '0' is not a method number (1, 2, 3, 4, 5, 6, 7, 8, 9)"},
        {{instances, "10", "3"},
         "timing: METHOD '10' is not a method number (1, 2, 3, 4, 5, 6, 7, 8, 9)"},
        {{instances, "1x", "3"},
         "timing: METHOD '1x' is not a method number (1, 2, 3, 4, 5, 6, 7, 8, 9)"},
        {{instances, "7", "3"},
         "timing: METHOD '7' is not method 7 with its accuracy between 0 and 1, such as 7:0.1"},
        {{instances, "7:1", "3"},
         "timing: METHOD '7:1' is not method 7 with its accuracy between 0 and 1, such as 7:0.1"},
        {{instances, "7:0.1x", "3"},
         "timing: METHOD '7:0.1x' is not method 7 with its accuracy between 0 and 1, such as "
         "7:0.1"},
        {{instances, "4:0.1", "3"},
         "timing: METHOD '4:0.1' is not a method number alone: method 4 takes no parameter"},
        {{instances, "1", "0"}, "timing: REPETITIONS '0' is not a whole number from 1 to 1000000"},
        {{instances, "1", "-2"},
         "timing: REPETITIONS '-2' is not a whole number from 1 to 1000000"},
        {{instances, "1", "1000001"},
         "timing: REPETITIONS '1000001' is not a whole number from 1 to 1000000"},
        {{instances, "1", "3", "-1"}, "timing: COUNT '-1' is not a whole number from 0 up"},
        {{instances, "1", "3", "2", "extra"}, "timing: expected 3 or 4 arguments, got 5"},
    };
    for (const auto& c : cases) {
        const TimingResult result = runWith(c.arguments);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.messages.substr(0, result.messages.find('\n') + 1), c.line + "\n");
        EXPECT_NE(result.messages.find("\nusage: timing INSTANCES METHOD REPETITIONS [COUNT]\n"),
                  std::string::npos);
    }
}

TEST_F(TimingProgram, HelpIsTheUsageOnStandardOutput) {
    const TimingResult help = runWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n", 0), 0u);
    // The methods as the method table has them.
    EXPECT_NE(help.out.find("\n  4  dynamic programming over the capacity\n"), std::string::npos);
    EXPECT_EQ(help.messages, "");
}

TEST_F(TimingProgram, ReportsAFailureAfterTheLinesBeforeIt) {
    writeFile(instances, "7 4 10 5 10 4 40 6 30 3 50\n8 2 5 3\n9 0 5\n");
    const TimingResult malformed = runWith({instances, "2", "1"});
    EXPECT_EQ(malformed.status, 1);
    EXPECT_EQ(malformed.out, "7 90 15 100\n");
    EXPECT_EQ(malformed.messages, "timing: a line is not an instance\n");

    const TimingResult missing = runWith({directory.file("missing.txt"), "2", "1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.messages, "timing: cannot open " + directory.file("missing.txt") + "\n");
}

TEST_F(TimingProgram, TheBuiltProgramReportsAFileSizeLimitLikeAFullDevice) {
    const auto finished = testing_support::runProgram(
        "/bin/sh",
        {"-c",
         // The limit holds for the timing program alone; its errors go through a pipe, which
         // no limit stops.
         "{ (ulimit -f 0 && exec \"$0\" \"$1\" 1 1 >\"$2\"); echo \"exit $?\"; } 2>&1 | cat",
         TIMING_PROGRAM, instances, directory.file("times.txt")});
    EXPECT_EQ(finished.standardOutput, "timing: cannot write the times\nexit 1\n");
}

TEST_F(TimingProgram, TheBuiltProgramFailsOnAFullDevice) {
    const auto finished = testing_support::runProgram(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" \"$@\" >/dev/full"), TIMING_PROGRAM, instances, "1", "1"});
    EXPECT_EQ(finished.exitStatus, 1);
    EXPECT_EQ(finished.standardError, "timing: cannot write the times\n");
}

}  // namespace
}  // namespace knapsack
