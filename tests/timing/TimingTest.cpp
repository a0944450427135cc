// The timing program: the figures of a sample, the batched measurement against a fake clock, its
// answers against the worked examples, and the program's arguments, output and failures (on the
// real clocks, checking only what holds whatever they read).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "methods/Method.h"
#include "model/Instance.h"
#include "running/MethodRunner.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "support/TextLines.h"
#include "timing/BatchPlan.h"
#include "timing/SampleStatistics.h"
#include "timing/SolveTimer.h"
#include "timing/TimingRun.h"

namespace knapsack {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using testing_support::TempDir;
using testing_support::writeFile;

TEST(SampleStatistics, AgainstHandComputedFigures) {
    struct Case {
        std::vector<double> sample;
        SampleStatistics expected;  // median, mean, sd, min, max
    };
    const std::vector<Case> cases = {
        {{5}, {5, 5, 0, 5, 5}},
        {{4, 1}, {2.5, 2.5, std::sqrt(4.5), 1, 4}},
        // mean 4, squares 9 + 1 + 1 + 9 + 0 = 20 over 4
        {{7, 1, 3, 5, 4}, {4, 4, std::sqrt(5.0), 1, 7}},
        // sorted 10 20 30 1000: the median is the mean of the two middle ones, not either of
        // them; mean 265, deviations 735, -255, -235 and -245
        {{1000, 10, 30, 20}, {25, 265, std::sqrt(720500.0 / 3), 10, 1000}},
    };
    for (const Case& c : cases) {
        const SampleStatistics figures = statisticsOf(c.sample);
        const std::string sample = ::testing::PrintToString(c.sample);
        EXPECT_DOUBLE_EQ(figures.median, c.expected.median) << sample;
        EXPECT_DOUBLE_EQ(figures.mean, c.expected.mean) << sample;
        EXPECT_NEAR(figures.standardDeviation, c.expected.standardDeviation, 1e-9) << sample;
        EXPECT_DOUBLE_EQ(figures.minimum, c.expected.minimum) << sample;
        EXPECT_DOUBLE_EQ(figures.maximum, c.expected.maximum) << sample;
    }
    EXPECT_THROW(statisticsOf({}), std::invalid_argument);
}

TimingSettings planSettings(int64_t minTime, int32_t minBatches, int64_t minBatchTime) {
    TimingSettings settings;
    settings.minTime = nanoseconds(minTime);
    settings.minBatches = minBatches;
    settings.minBatchTime = nanoseconds(minBatchTime);
    return settings;
}

TEST(BatchPlan, ATrialSizesTheNextBatchToPassTheMinimumWithHalfAgainToSpare) {
    // Batches of at least 1000 ns: the next batch aims at 1500 ns, judged by the trial's time.
    struct Case {
        std::vector<int64_t> earlierTrials;  // ns each lasted, from the batch of one solve
        int64_t wall;                        // ns the trial lasted
        int64_t next;
    };
    const std::vector<Case> cases = {
        {{}, 500, 3},                              // 1500 / 500
        {{}, 100, 15},                             // 1500 / 100
        {{375}, 700, 12},                          // a batch of 4, 1500 / 700 rounded up
        {{}, 900, 2},                              // 1500 / 900 rounded up
        {{}, 999, 2},                              // at least twice
        {{}, 10, 100},                             // 150 times, at most a hundred
        {{}, 0, 100},                              // a clock that did not advance: no division
        {{}, -5, 100},                             // nor one that went back
        {{1, 1, 1}, 1, BatchPlan::kLargestBatch},  // never beyond the largest batch
    };
    for (const Case& c : cases) {
        BatchPlan plan(planSettings(0, 1, 1000));
        for (const int64_t earlier : c.earlierTrials) {
            plan.takeTrial(nanoseconds(earlier));
        }
        ASSERT_TRUE(plan.isTrial(nanoseconds(c.wall)));
        plan.takeTrial(nanoseconds(c.wall));
        EXPECT_EQ(plan.nextBatch(), c.next)
            << ::testing::PrintToString(c.earlierTrials) << ", wall " << c.wall;
        EXPECT_EQ(plan.recordedBatches(), 0);
        EXPECT_FALSE(plan.enough());
    }
}

TEST(BatchPlan, AClockThatNeverAdvancesEndsTheTrialsAtTheLargestBatch) {
    BatchPlan plan(planSettings(0, 1, 1000));
    std::vector<int64_t> batches;
    while (plan.isTrial(nanoseconds(0))) {
        batches.push_back(plan.nextBatch());
        plan.takeTrial(nanoseconds(0));
    }
    EXPECT_EQ(batches, (std::vector<int64_t>{1, 100, 10000, 1000000}));
    EXPECT_EQ(plan.nextBatch(), BatchPlan::kLargestBatch);
    plan.takeRecorded(nanoseconds(0));
    EXPECT_TRUE(plan.enough());
}

TEST(BatchPlan, ABatchAsLongAsTheMinimumIsRecorded) {
    const BatchPlan plan(planSettings(0, 1, 1000));
    EXPECT_TRUE(plan.isTrial(nanoseconds(999)));
    EXPECT_FALSE(plan.isTrial(nanoseconds(1000)));
    EXPECT_FALSE(BatchPlan(planSettings(0, 1, 0)).isTrial(nanoseconds(0)));
}

TEST(BatchPlan, EnoughOnceTheMinimumTimeAndBatchesOrTheSlowSolveBudgetAreReached) {
    const int64_t budget = nanoseconds(TimingSettings::kSlowSolveBudget).count();
    struct Case {
        int64_t minTime;
        int32_t minBatches;
        int64_t measured;  // ns of each recorded batch
        int64_t batches;   // recorded when the plan is first enough
    };
    const std::vector<Case> cases = {
        {5000, 2, 1000, 5},              // the minimum time
        {5000, 8, 1000, 8},              // the minimum of batches
        {0, 3, 0, 3},                    // batches that measured nothing
        {0, 5, budget, 1},               // one batch spends the slow-solve budget
        {0, 5, budget / 2, 2},           // two do
        {4 * budget, 5, budget + 1, 4},  // but the minimum time holds beyond it
    };
    for (const Case& c : cases) {
        BatchPlan plan(planSettings(c.minTime, c.minBatches, 0));
        EXPECT_FALSE(plan.enough()) << "no batch is never enough";
        while (!plan.enough()) {
            plan.takeRecorded(nanoseconds(c.measured));
        }
        EXPECT_EQ(plan.recordedBatches(), c.batches) << "min time " << c.minTime << ", min batches "
                                                     << c.minBatches << ", measured " << c.measured;
    }
}

// The worked example: items 1 and 3 fill the capacity 10 best.
const Instance kWorkedExample("7 4 10 5 10 4 40 6 30 3 50");

// A solve that gives the same answer every time and counts its calls.
struct CountingSolve {
    int64_t solves = 0;

    MethodRunner::PreparedSolve solve() {
        return [this] {
            ++solves;
            return Answer{Selection(kWorkedExample), 3};
        };
    }
};

// A fake machine: each solve takes `wallPerSolve` ns of wall time and `processorPerSolve` ns of
// processor time, and every reading of the wall clock notes how many solves were done by then.
struct FakeMachine {
    CountingSolve method;
    int64_t wallPerSolve = 10;
    int64_t processorPerSolve = 10;
    std::vector<int64_t> solvesAtReadings;

    TimingClocks clock() {
        return {[this] {
                    solvesAtReadings.push_back(method.solves);
                    return nanoseconds(method.solves * wallPerSolve);
                },
                [this] { return nanoseconds(method.solves * processorPerSolve); }};
    }
};

TimingSettings settings(int64_t minTime, int32_t minBatches, int64_t minBatchTime,
                        int32_t warmup = 1) {
    TimingSettings settings;
    settings.minTime = nanoseconds(minTime);
    settings.minBatches = minBatches;
    settings.minBatchTime = nanoseconds(minBatchTime);
    settings.warmupSolves = warmup;
    return settings;
}

TEST(SolveTimer, ReadsTheClockOnlyAroundWholeBatches) {
    FakeMachine machine;
    // 10 ns a solve, batches of at least 1000 ns: a trial of one solve, then batches of 100.
    const TimedSolve timed =
        SolveTimer(settings(3000, 2, 1000), machine.clock()).measure(machine.method.solve());
    const std::vector<int64_t> readings = {1, 2, 2, 102, 102, 202, 202, 302};
    EXPECT_EQ(machine.solvesAtReadings, readings);
    EXPECT_EQ(timed.batches, 3);
    EXPECT_EQ(timed.solves, 300);
    EXPECT_DOUBLE_EQ(timed.wall.median, 10);
    EXPECT_DOUBLE_EQ(timed.processorMean, 10);
    EXPECT_EQ(timed.processorMedian, std::nullopt);  // the processor clock was not read per batch
    EXPECT_EQ(timed.cost, 0);                        // nothing chosen
    EXPECT_EQ(timed.steps, 3);
}

TEST(SolveTimer, WarmsUpWithoutTheClock) {
    for (int32_t warmup : {1, 4}) {
        FakeMachine machine;
        const TimedSolve timed =
            SolveTimer(settings(0, 2, 0, warmup), machine.clock()).measure(machine.method.solve());
        // Two batches of one solve each after the warm-up; only they are counted.
        const std::vector<int64_t> readings = {warmup, warmup + 1, warmup + 1, warmup + 2};
        EXPECT_EQ(machine.solvesAtReadings, readings) << "warm-up " << warmup;
        EXPECT_EQ(timed.solves, 2);
        EXPECT_EQ(machine.method.solves, warmup + 2);
    }
}

TEST(SolveTimer, StopsAtTheMinimumTimeAndBatchesOrTheSlowSolveBudget) {
    // wall ns per solve, min time, min batches, min batch time, batches expected, solves expected
    struct Case {
        int64_t perSolve, minTime;
        int32_t minBatches;
        int64_t minBatchTime, batches, solves;
    };
    const int64_t slow = nanoseconds(milliseconds(30)).count();
    const int64_t budget = nanoseconds(TimingSettings::kSlowSolveBudget).count();
    const std::vector<Case> cases = {
        {10, 5000, 2, 1000, 5, 500},   // the minimum time needs five batches of 100 solves
        {10, 5000, 8, 1000, 8, 800},   // the minimum of batches needs eight
        {10, 0, 1, 1000, 1, 100},      // one batch, once it is long enough
        {1000, 2500, 1, 0, 3, 3},      // unbatched solves until 2500 ns are measured
        {slow, 1000, 5, 1000, 1, 1},   // one solve spends the budget
        {budget / 2, 0, 5, 0, 2, 2},   // two spend it
        {slow, slow * 3, 5, 0, 3, 3},  // but the minimum time holds beyond it
    };
    for (const Case& c : cases) {
        FakeMachine machine;
        machine.wallPerSolve = c.perSolve;
        const TimedSolve timed =
            SolveTimer(settings(c.minTime, c.minBatches, c.minBatchTime), machine.clock())
                .measure(machine.method.solve());
        EXPECT_EQ(timed.batches, c.batches) << "per solve " << c.perSolve << ", min time "
                                            << c.minTime << ", min batches " << c.minBatches;
        EXPECT_EQ(timed.solves, c.solves) << "per solve " << c.perSolve;
    }
}

TEST(SolveTimer, CountsProcessorTimeWhenAsked) {
    // The wall clock runs four times as fast as the processor time: a busy machine.
    for (const auto& [countProcessorTime, batches] : {std::pair{false, 3}, std::pair{true, 12}}) {
        FakeMachine machine;
        machine.wallPerSolve = 400;
        machine.processorPerSolve = 100;
        TimingSettings wanted = settings(1200, 1, 0);
        wanted.countProcessorTime = countProcessorTime;
        const TimedSolve timed =
            SolveTimer(wanted, machine.clock()).measure(machine.method.solve());
        EXPECT_EQ(timed.batches, batches) << "processor time " << countProcessorTime;
        EXPECT_DOUBLE_EQ(timed.wall.median, 400);
        EXPECT_DOUBLE_EQ(timed.processorMean, 100);
        EXPECT_EQ(timed.processorMedian.has_value(), countProcessorTime);
        EXPECT_DOUBLE_EQ(timed.processorMedian.value_or(100), 100);
    }
}

// A clock that gives the readings it was made with, in nanoseconds, one per call.
Clock readings(std::vector<int64_t> values) {
    auto next = std::make_shared<size_t>(0);
    return [values, next] { return nanoseconds(values.at((*next)++)); };
}

TEST(SolveTimer, ResizesAnyBatchTooShortForTheClock) {
    // Batches of at least 1000 ns. The trial of one solve is slow (2000 ns, a cold cache) and so
    // recorded; the next single solve takes 10 ns, too short: it is not recorded, and the batch
    // grows to 100 solves (1000 ns). The processor time counts the solves of the short batch.
    const std::vector<int64_t> wall = {0, 2000, 2000, 2010, 2010, 3010};
    CountingSolve method;
    const TimedSolve timed = SolveTimer(settings(0, 2, 1000), {readings(wall), readings({0, 1020})})
                                 .measure(method.solve());
    EXPECT_EQ(timed.batches, 2);
    EXPECT_EQ(timed.solves, 101);
    EXPECT_DOUBLE_EQ(timed.wall.minimum, 10);
    EXPECT_DOUBLE_EQ(timed.wall.maximum, 2000);
    EXPECT_DOUBLE_EQ(timed.processorMean, 10);  // 1020 ns over 102 solves
}

TEST(SolveTimer, TakesTheFiguresOfTheBatches) {
    // Batches of one solve each (no minimum batch time) of 10, 3 and 87 ns of wall time.
    const std::vector<int64_t> wall = {0, 10, 10, 13, 20, 107};
    CountingSolve method;
    // The processor clock read before the first batch and after the last: 60 ns in 3 solves.
    const TimedSolve timed =
        SolveTimer(settings(0, 3, 0), {readings(wall), readings({0, 60})}).measure(method.solve());
    EXPECT_DOUBLE_EQ(timed.wall.median, 10);
    EXPECT_DOUBLE_EQ(timed.wall.mean, 100.0 / 3);
    // deviations -70/3, -91/3 and 161/3
    EXPECT_NEAR(timed.wall.standardDeviation, std::sqrt((70.0 * 70 + 91 * 91 + 161 * 161) / 18),
                1e-9);
    EXPECT_DOUBLE_EQ(timed.wall.minimum, 3);
    EXPECT_DOUBLE_EQ(timed.wall.maximum, 87);
    EXPECT_DOUBLE_EQ(timed.processorMean, 20);
    EXPECT_EQ(timed.solves, 3);

    // Counted, it is read around each batch: 8, 2 and 50 ns, of which the median; the mean is
    // from the first reading to the last, 70 ns in 3 solves.
    TimingSettings counted = settings(0, 3, 0);
    counted.countProcessorTime = true;
    const TimedSolve perBatch =
        SolveTimer(counted, {readings(wall), readings({0, 8, 8, 10, 20, 70})})
            .measure(method.solve());
    EXPECT_EQ(perBatch.processorMedian, 8);
    EXPECT_DOUBLE_EQ(perBatch.processorMean, 70.0 / 3);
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
        const TimedSolve timed = SolveTimer(settings(0, 3, 0)).time(*runner, kWorkedExample);
        EXPECT_EQ(timed.cost, cost) << "method " << number;
        EXPECT_EQ(timed.steps, steps) << "method " << number;
        EXPECT_EQ(timed.batches, 3) << "method " << number;
        EXPECT_GE(timed.wall.minimum, 0);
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

MethodRunner forgetfulRunner() {
    return MethodRunner([](MemoryBudget&) { return std::make_unique<ForgetfulMethod>(); }, {},
                        MachineAccess::ofThisProcess());
}

TEST(SolveTimer, RefusesSolvesThatDisagree) {
    MethodRunner inBatches = forgetfulRunner();
    EXPECT_THROW(SolveTimer(settings(0, 1, 0)).time(inBatches, kWorkedExample), UnequalSolves);
    MethodRunner inWarmUp = forgetfulRunner();
    EXPECT_THROW(SolveTimer(settings(0, 1, 0, 2)).time(inWarmUp, kWorkedExample), UnequalSolves);
}

TEST(SolveTimer, TimesADeepSearchOnItsLargeStack) {
    // 100,000 items of which none fits: branch and bound recurses once per item.
    const Instance deep(testing_support::deepLine(1, 100000));
    const TimedSolve timed =
        SolveTimer(settings(0, 1, 0)).time(*MethodRunner::ofThisProcess(3), deep);
    EXPECT_EQ(timed.steps, MethodRunner::ofThisProcess(3)->solve(deep).answer.steps);
    EXPECT_EQ(timed.solves, 1);
}

struct TimingResult {
    int status;
    std::string out;
    std::string messages;
};

// Runs the timing program in this process, on this machine's clocks unless given others.
TimingResult runWith(const std::vector<std::string>& arguments,
                     const TimingClocks& clocks = TimingClocks::ofMachine()) {
    std::vector<const char*> argv = {"timing"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    std::FILE* out = std::tmpfile();
    std::FILE* messages = std::tmpfile();
    const int status = runTiming(static_cast<int>(argv.size()), argv.data(), out, messages,
                                 MachineAccess::ofThisProcess(), clocks);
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

// The numbers of each line: id cost steps median mean sd min max cpu solves.
std::vector<std::vector<int64_t>> numbersOf(const std::string& out) {
    std::vector<std::vector<int64_t>> lines;
    for (const std::string& line : testing_support::linesOf(out)) {
        std::istringstream fields(line);
        lines.emplace_back(std::istream_iterator<int64_t>(fields),
                           std::istream_iterator<int64_t>());
    }
    return lines;
}

class TimingProgram : public ::testing::Test {
  protected:
    TempDir directory;
    std::string instances = directory.file("instances.txt");

    void SetUp() override {
        writeFile(instances, "7 4 10 5 10 4 40 6 30 3 50\n8 0 5\n9 2 5 3 4 5 6\n");
    }

    // Checks the lines against the instances' answers (id, cost, steps) and against what holds
    // of the figures of any clock: the median within the extremes, a solve per batch at least.
    void expectLines(const TimingResult& result, const std::vector<std::array<int64_t, 3>>& answers,
                     int64_t batches) {
        EXPECT_EQ(result.status, 0) << result.messages;
        EXPECT_EQ(result.messages, "");
        const auto lines = numbersOf(result.out);
        ASSERT_EQ(lines.size(), answers.size()) << result.out;
        for (size_t index = 0; index < lines.size(); ++index) {
            const std::vector<int64_t>& line = lines[index];
            ASSERT_EQ(line.size(), 10u) << result.out;
            EXPECT_EQ((std::array<int64_t, 3>{line[0], line[1], line[2]}), answers[index]);
            EXPECT_LE(line[6], line[3]);  // minimum, median
            EXPECT_LE(line[3], line[7]);  // median, maximum
            EXPECT_GE(line[5], 0);        // standard deviation
            EXPECT_GE(line[9], batches);  // solves
        }
    }
};

TEST_F(TimingProgram, WritesOneLinePerInstance) {
    expectLines(runWith({instances, "1", "3", "--min-time", "0"}),
                {{7, 90, 13}, {8, 0, 0}, {9, 6, 3}}, 3);
}

TEST_F(TimingProgram, TimesOnlyTheFirstCountInstances) {
    const std::vector<std::array<int64_t, 3>> all = {{7, 90, 13}, {8, 0, 0}, {9, 6, 3}};
    for (size_t count = 0; count <= 2; ++count) {
        expectLines(runWith({"--min-time", "0", instances, "1", "1", std::to_string(count)}),
                    {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count)}, 1);
    }
}

TEST_F(TimingProgram, TakesTheOptionsAnywhere) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--min-time", "1e-6", instances, "2", "4", "1"},
             {instances, "2", "--min-time", "0.000001", "4", "1", "--warmup", "3"},
             {"--cpu-time", instances, "2", "4", "1", "--min-time", "0"}}) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        expectLines(runWith(arguments), {{7, 90, 15}}, 4);
    }
}

// With epsilon 0.5 the costs of the first instance are scaled by 0.5 * 50 / 4 = 6.25 to 1, 6, 4
// and 8, and its rows reach 2, 4, 6 and 10 costs; those of the third by 1.5 to 2 and 4, its rows
// reaching 2 and 3.
TEST_F(TimingProgram, TimesTheApproximationSchemeWithItsAccuracy) {
    expectLines(runWith({instances, "7:0.5", "3", "--min-time", "0"}),
                {{7, 90, 22}, {8, 0, 0}, {9, 6, 5}}, 3);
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
        {{instances, "1", "3", "--min-time"}, "timing: --min-time needs a value"},
        {{instances, "1", "3", "--min-time", "-1"},
         "timing: --min-time '-1' is not a number of seconds from 0 to 3600"},
        {{instances, "1", "3", "--min-time", "nan"},
         "timing: --min-time 'nan' is not a number of seconds from 0 to 3600"},
        {{instances, "1", "3", "--warmup", "0"},
         "timing: --warmup '0' is not a whole number from 1 to 1000000"},
        {{instances, "1", "3", "--fast"}, "timing: unknown option '--fast'"},
        {{"--timer-cost", instances}, "timing: unknown option '--timer-cost'"},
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
    EXPECT_NE(help.out.find("--min-time SECONDS"), std::string::npos);
    EXPECT_EQ(help.messages, "");
}

TEST_F(TimingProgram, TellsTheCostOfAPairOfClockReadings) {
    // Every reading of either clock takes 15 ns of wall time, of the processor clock 500 more.
    auto ticks = std::make_shared<nanoseconds>(0);
    const TimingClocks clocks = {[ticks] { return *ticks += nanoseconds(15); },
                                 [ticks] {
                                     *ticks += nanoseconds(515);
                                     return nanoseconds(0);
                                 }};
    const TimingResult cost = runWith({"--timer-cost"}, clocks);
    EXPECT_EQ(cost.status, 0) << cost.messages;
    EXPECT_EQ(cost.out, "30.0 1030.0\n");
}

TEST_F(TimingProgram, ReportsAFailureAfterTheLinesBeforeIt) {
    writeFile(instances, "7 4 10 5 10 4 40 6 30 3 50\n8 2 5 3\n9 0 5\n");
    const TimingResult malformed = runWith({instances, "2", "1", "--min-time", "0"});
    EXPECT_EQ(malformed.status, 1);
    ASSERT_EQ(numbersOf(malformed.out).size(), 1u);
    EXPECT_EQ(malformed.out.rfind("7 90 15 ", 0), 0u);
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
