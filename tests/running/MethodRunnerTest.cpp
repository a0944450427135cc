#include "running/MethodRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "platform/LargeStackRunner.h"
#include "support/TextLines.h"

namespace knapsack {
namespace {

using testing_support::deepLine;

// What the runner did, in order: "clock", "probe", "stack <levels>", "solve" and "solved".
struct EventLog {
    std::vector<std::string> events;
    int64_t nanoseconds = 0;
    int64_t tick = 0;  // how far the clock moves on at each reading
};

// A machine that writes all it is asked into the log.
MachineAccess loggingMachine(EventLog& log, uint64_t headroom) {
    return MachineAccess{
        .headroom =
            [&log, headroom] {
                log.events.push_back("probe");
                return headroom;
            },
        .clock =
            [&log] {
                log.events.push_back("clock");
                return std::chrono::nanoseconds(log.nanoseconds += log.tick);
            },
        .largeStack =
            [&log](int64_t levels, const std::function<void()>& task) {
                log.events.push_back("stack " + std::to_string(levels));
                LargeStackRunner::run(levels, task);
            },
        .assuredMemory = MemoryBudget::kMachineAssuredBytes,
    };
}

// A method of the table that writes its solves into the log.
class LoggedMethod : public Method {
  public:
    LoggedMethod(std::unique_ptr<Method> logged, EventLog& eventLog)
        : method(std::move(logged)), log(eventLog) {}

    Answer solve(const Instance& instance) override {
        log.events.push_back("solve");
        Answer answer = method->solve(instance);
        log.events.push_back("solved");
        return answer;
    }

  private:
    std::unique_ptr<Method> method;
    EventLog& log;
};

std::unique_ptr<MethodRunner> loggedRunner(int32_t number, EventLog& log, MachineAccess machine) {
    const MethodRow* row = MethodTable::find(number);
    return std::make_unique<MethodRunner>(
        [row, &log](MemoryBudget& budget) {
            return std::make_unique<LoggedMethod>(row->create({budget, std::nullopt}), log);
        },
        row->needs, std::move(machine));
}

// Two items, capacity 100,000: a dynamic programming table of about 40 KB at most.
const Instance kSmallTable("1 2 100000 3 4 5 6");

TEST(MethodRunner, AsksTheProbeBeforeTheClockStartsAndAgainForEachSolveOnceItsReadingIsOld) {
    EventLog log;
    log.tick = std::chrono::nanoseconds(MethodRunner::kReadingLifetime).count();
    MachineAccess machine = loggingMachine(log, uint64_t{1} << 30);
    machine.assuredMemory = 0;  // so that even this table needs a reading
    const std::unique_ptr<MethodRunner> runner = loggedRunner(4, log, machine);
    for (int solve = 0; solve < 3; ++solve) {
        EXPECT_EQ(runner->solve(kSmallTable).answer.best.cost(), 10);
    }
    const std::vector<std::string> oneSolve{"clock", "probe", "clock", "solve", "solved", "clock"};
    std::vector<std::string> expected;
    for (int solve = 0; solve < 3; ++solve) {
        expected.insert(expected.end(), oneSolve.begin(), oneSolve.end());
    }
    EXPECT_EQ(log.events, expected);
}

TEST(MethodRunner, ARecentReadingServesTheNextSolvesThatStayFarBelowIt) {
    EventLog log;  // a clock that stands still
    MachineAccess machine = loggingMachine(log, uint64_t{1} << 30);
    machine.assuredMemory = 0;
    const std::unique_ptr<MethodRunner> runner = loggedRunner(4, log, machine);
    runner->solve(kSmallTable);
    runner->solve(kSmallTable);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "probe"), 1);

    // A reading that the next instance may come near is taken again.
    EventLog nearLog;
    MachineAccess nearMachine = loggingMachine(nearLog, 50000);
    nearMachine.assuredMemory = 0;
    const std::unique_ptr<MethodRunner> nearRunner = loggedRunner(4, nearLog, nearMachine);
    nearRunner->solve(kSmallTable);
    nearRunner->solve(kSmallTable);
    EXPECT_EQ(std::count(nearLog.events.begin(), nearLog.events.end(), "probe"), 2);
}

TEST(MethodRunner, SmallInstancesNeverAskTheProbe) {
    EventLog log;
    log.tick = std::chrono::nanoseconds(std::chrono::seconds(1)).count();
    const std::unique_ptr<MethodRunner> runner = loggedRunner(4, log, loggingMachine(log, 0));
    for (int solve = 0; solve < 100; ++solve) {
        EXPECT_EQ(runner->solve(Instance("1 4 10 3 5 4 6 5 7 6 8")).answer.best.cost(), 14);
    }
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "probe"), 0);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "clock"), 200);
}

TEST(MethodRunner, OnlyTheRecursingMethodsGetALargeStackSizedByTheirDepth) {
    const Instance deep(deepLine(1, 100000));
    for (int32_t number : MethodTable::numbers()) {
        SCOPED_TRACE("method " + std::to_string(number));
        EventLog log;
        try {
            loggedRunner(number, log, loggingMachine(log, uint64_t{1} << 30))->solve(deep);
        } catch (const MemoryBudgetExceeded&) {
            // Meet in the middle cannot have its lists of 2^50000 subsets: refused, not run.
            EXPECT_EQ(number, 8);
        }
        const bool recurses = number == 1 || number == 3;
        const auto solve = std::find(log.events.begin(), log.events.end(), "solve");
        ASSERT_NE(solve, log.events.end());
        EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "stack 100001"),
                  recurses ? 1 : 0);
        // The readings right around the solve; a method that charges a budget may read the
        // clock and the free memory before them, and the free memory while it charges.
        std::vector<std::string> around;
        std::copy_if(solve - 1, log.events.end(), std::back_inserter(around),
                     [](const std::string& event) { return event != "probe"; });
        const std::vector<std::string> expected =
            number == 8 ? std::vector<std::string>{"clock", "solve"}
                        : std::vector<std::string>{"clock", "solve", "solved", "clock"};
        EXPECT_EQ(around, expected);
    }
}

TEST(MethodRunner, PreparesAnInstanceOnceForSolvesTimedElsewhere) {
    EventLog log;
    MachineAccess machine = loggingMachine(log, uint64_t{1} << 30);
    machine.assuredMemory = 0;  // so that the table needs a reading
    const std::unique_ptr<MethodRunner> runner = loggedRunner(4, log, machine);
    std::vector<int64_t> costs;
    runner->runSolves(kSmallTable, [&](const MethodRunner::PreparedSolve& solve) {
        for (int count = 0; count < 3; ++count) {
            costs.push_back(solve().best.cost());
        }
    });
    EXPECT_EQ(costs, (std::vector<int64_t>{10, 10, 10}));
    // The memory read once before, the clock never around the solves.
    EXPECT_EQ(log.events, (std::vector<std::string>{"clock", "probe", "solve", "solved", "solve",
                                                    "solved", "solve", "solved"}));

    // A recursing method's solves all run on its large stack.
    EventLog deepLog;
    loggedRunner(3, deepLog, loggingMachine(deepLog, 0))
        ->runSolves(Instance(deepLine(1, 1000)), [](const MethodRunner::PreparedSolve& solve) {
            solve();
            solve();
        });
    EXPECT_EQ(deepLog.events,
              (std::vector<std::string>{"stack 1001", "solve", "solved", "solve", "solved"}));
}

// A method of a test's making that charges its budget at every solve and never gives it back.
class ChargingMethod : public Method {
  public:
    explicit ChargingMethod(MemoryBudget& memoryBudget) : budget(memoryBudget) {}

    Answer solve(const Instance& instance) override {
        budget.charge(600);
        return Answer{Selection(instance), 0};
    }

  private:
    MemoryBudget& budget;
};

TEST(MethodRunner, StartsTheBudgetAfreshForEverySolve) {
    // A budget of 1000 bytes: two solves' charges together would not fit.
    MachineAccess machine = MachineAccess::ofThisProcess();
    machine.headroom = [] { return uint64_t{0}; };
    machine.assuredMemory = 1000;
    MethodRunner runner(
        [](MemoryBudget& budget) { return std::make_unique<ChargingMethod>(budget); },
        MethodNeeds{}, machine);
    const Instance instance("1 2 5 1 4 2 5");
    for (int solve = 0; solve < 3; ++solve) {
        EXPECT_NO_THROW(runner.solve(instance)) << "solve " << solve;
    }
    runner.runSolves(instance, [](const MethodRunner::PreparedSolve& solve) {
        for (int count = 0; count < 3; ++count) {
            EXPECT_NO_THROW(solve()) << "prepared solve " << count;
        }
    });
}

TEST(MethodRunner, GivesTheReadingsRightAroundTheSolve) {
    EventLog log;
    log.tick = 7;
    const TimedAnswer timed =
        loggedRunner(2, log, loggingMachine(log, 0))->solve(Instance("1 2 5 1 4 2 5"));
    EXPECT_EQ(timed.start.count(), 7);
    EXPECT_EQ(timed.end.count(), 14);
    EXPECT_EQ(timed.elapsed().count(), 7);
    EXPECT_EQ(timed.answer.best.cost(), 9);
}

TEST(MethodRunner, KnowsTheMethodsOfTheTableAndNoOthers) {
    for (int32_t number : MethodTable::numbers()) {
        EXPECT_NE(MethodRunner::ofThisProcess(number), nullptr) << number;
    }
    for (int32_t number : {0, 10, -1}) {
        EXPECT_EQ(MethodRunner::ofThisProcess(number), nullptr) << number;
    }
}

}  // namespace
}  // namespace knapsack
