// The timing program: the median of repeated solves, its answers against the worked examples,
// and the program's arguments, output and failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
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
        {{kLargest, kLargest}, kLargest},  // no overflow on the way
        {{kLargest - 1, kLargest}, kLargest - 1},
    };
    for (Case c : cases) {
        EXPECT_EQ(medianOf(c.durations), c.median) << ::testing::PrintToString(c.durations);
    }
}

// A clock that gives the readings it was made with, one per call.
SolveTimer::Clock clockReading(std::vector<int64_t> readings) {
    auto next = std::make_shared<size_t>(0);
    return [readings, next] { return std::chrono::nanoseconds(readings.at((*next)++)); };
}

// The worked example: items 1 and 3 fill the capacity 10 best.
const Instance kWorkedExample("7 4 10 5 10 4 40 6 30 3 50");

TEST(SolveTimer, TakesTheMedianOfTheSolvesAlone) {
    const std::unique_ptr<Method> method = methodsOfThisProcess()(1, {});
    // Three solves between the readings 0-10, 10-13 and 20-107: 10, 3 and 87 ns.
    const SolveTimer timer(3, clockReading({0, 10, 10, 13, 20, 107}),
                           std::chrono::nanoseconds(1000));
    const TimedSolve timed = timer.time(*method, kWorkedExample);
    EXPECT_EQ(timed.medianNanoseconds, 10);
    EXPECT_EQ(timed.cost, 90);
    EXPECT_EQ(timed.steps, 13);
}

TEST(SolveTimer, StopsRepeatingOnceTheBudgetIsSpent) {
    const std::unique_ptr<Method> method = methodsOfThisProcess()(2, {});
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
        const SolveTimer timer(c.repetitions, clockReading(readings),
                               std::chrono::nanoseconds(c.budget));
        EXPECT_EQ(timer.time(*method, kWorkedExample).medianNanoseconds, c.median)
            << ::testing::PrintToString(c.durations);
    }
}

TEST(SolveTimer, GivesEachMethodsAnswer) {
    // method, cost, steps of the worked example, as the solver reports them
    const std::vector<std::array<int64_t, 3>> cases = {{1, 90, 13}, {2, 90, 15}, {3, 90, 10},
                                                       {4, 90, 14}, {5, 90, 19}, {6, 90, 21},
                                                       {7, 90, 21}, {8, 90, 14}, {9, 90, 7}};
    const MethodMaker methods = methodsOfThisProcess();
    for (const auto& [number, cost, steps] : cases) {
        // Method 7 with an accuracy that leaves these costs unscaled.
        const std::unique_ptr<Method> method = methods(static_cast<int32_t>(number), {0.1});
        const TimedSolve timed = SolveTimer(3).time(*method, kWorkedExample);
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
    ForgetfulMethod method;
    EXPECT_THROW(SolveTimer(2).time(method, kWorkedExample), UnequalSolves);
    EXPECT_NO_THROW(SolveTimer(1).time(method, kWorkedExample));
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
    const SolveTimer::Clock clock = [ticks] { return std::chrono::nanoseconds(*ticks += 100); };
    std::FILE* out = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    const int status = runTiming(static_cast<int>(argv.size()), argv.data(), out, messages,
                                 methodsOfThisProcess(), clock);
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

// With epsilon 0.5 the costs of the first instance are scaled by 0.5 * 50 / 4 = 6.25 to 1, 6, 4
// and 8, and its rows reach 2, 4, 6 and 10 costs; those of the third by 1.5 to 2 and 4, its rows
// reaching 2 and 3.
TEST_F(TimingProgram, TimesTheApproximationSchemeWithItsAccuracy) {
    const TimingResult result = runWith({instances, "7:0.5", "3"});
    EXPECT_EQ(result.status, 0) << result.messages;
    EXPECT_EQ(result.out, "7 90 22 100\n8 0 0 100\n9 6 5 100\n");
}

TEST_F(TimingProgram, TimesOnlyTheFirstCountInstances) {
    for (const auto& [count, lines] : std::vector<std::pair<std::string, std::string>>{
             {"0", ""}, {"1", "7 90 13 100\n"}, {"2", "7 90 13 100\n8 0 0 100\n"}}) {
        const TimingResult result = runWith({instances, "1", "1", count});
        EXPECT_EQ(result.status, 0) << result.messages;
        EXPECT_EQ(result.out, lines) << "count " << count;
    }
}

TEST_F(TimingProgram, RefusesBadArgumentsWithItsUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {instances},
        {instances, "1"},
        {instances, "0", "3"},
        {instances, "10", "3"},
        {instances, "1x", "3"},
        // The approximation scheme needs its accuracy, between 0 and 1; the others take none.
        {instances, "7", "3"},
        {instances, "7:", "3"},
        {instances, "7:0", "3"},
        {instances, "7:1", "3"},
        {instances, "7:-0.1", "3"},
        {instances, "7:0.1x", "3"},
        {instances, "7:nan", "3"},
        {instances, "6:0.1", "3"},
        {instances, "1", "0"},
        {instances, "1", "-2"},
        {instances, "1", "3", "-1"},
        {instances, "1", "3", "2", "extra"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        const TimingResult result = runWith(arguments);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(arguments);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.messages.rfind("usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n", 0),
                  0u);
    }
}

TEST_F(TimingProgram, HelpIsTheUsageOnStandardOutput) {
    const TimingResult help = runWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: timing INSTANCES METHOD REPETITIONS [COUNT]\n", 0), 0u);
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

TEST_F(TimingProgram, TheBuiltProgramFailsOnAFullDevice) {
    const auto finished = testing_support::runProgram(
        "/bin/sh",
        {"-c", std::string("exec \"$0\" \"$@\" >/dev/full"), TIMING_PROGRAM, instances, "1", "1"});
    EXPECT_EQ(finished.exitStatus, 1);
    EXPECT_EQ(finished.standardError, "timing: cannot write the times\n");
}

}  // namespace
}  // namespace knapsack
