/*
 * Builds a runner from the method table's row for a number. Before each solve it refreshes the
 * budget's headroom reading only when needed, restarts the budget, and runs on a large stack when
 * the method's needs give a recursion depth. solve times a single call, while runSolves lets the
 * caller time batches.
 */
#include "running/MethodRunner.h"

#include <utility>

#include "platform/LargeStackRunner.h"
#include "platform/MachineMemory.h"

namespace knapsack {

MachineAccess MachineAccess::ofThisProcess() {
    return MachineAccess{
        .headroom = [] { return headroomOf(MemoryReadings::ofThisProcess()); },
        .clock = clockOf<std::chrono::steady_clock>(),
        .largeStack = &LargeStackRunner::run,
    };
}

std::unique_ptr<MethodRunner> MethodRunner::forMethod(int32_t number,
                                                      std::optional<std::string_view> parameter,
                                                      MachineAccess machine) {
    const MethodRow* row = MethodTable::find(number);
    if (row == nullptr) {
        return nullptr;
    }
    const MethodMaker make = [row, parameter](MemoryBudget& runnersBudget) {
        return row->create(MethodSettings{runnersBudget, parameter});
    };
    return std::make_unique<MethodRunner>(make, row->needs, std::move(machine));
}

std::unique_ptr<MethodRunner> MethodRunner::ofThisProcess(
    int32_t number, std::optional<std::string_view> parameter) {
    return forMethod(number, parameter, MachineAccess::ofThisProcess());
}

// Members are built in declaration order, machine, needs, budget and then method, so the budget
// exists when make receives it and machine.headroom is already in place.
MethodRunner::MethodRunner(const MethodMaker& make, MethodNeeds methodNeeds,
                           MachineAccess machineAccess)
    : machine(std::move(machineAccess)),
      needs(methodNeeds),
      budget(machine.headroom, MemoryBudget::kDefaultRecheckInterval, machine.assuredMemory),
      method(make(budget)) {}

void MethodRunner::readMemoryIfNeeded(const Instance& instance) {
    if (needs.memoryBound == nullptr) {
        return;
    }
    const uint64_t bound = needs.memoryBound(instance);
    // An instance whose bound fits within the assured bytes is solved without reading the probe at
    // all.
    if (bound <= budget.assuredBytes()) {
        return;
    }
    const std::chrono::nanoseconds now = machine.clock();
    // Reads again when there is no reading yet, when the last one is older than kReadingLifetime,
    // or when the bound exceeds half the last reading. For example, with 800 MB last read, a 500
    // MB bound forces a fresh read even within 100 ms.
    if (!budget.hasReading() || now - lastReadAt > kReadingLifetime ||
        bound > budget.lastReading() / 2) {
        budget.readHeadroom();
        lastReadAt = now;
    }
}

TimedAnswer MethodRunner::solve(const Instance& instance) {
    TimedAnswer timed;
    // The clock is read on the thread that solves, so that making a thread is not timed.
    runSolves(instance, [&](const PreparedSolve& solveOnce) {
        timed.start = machine.clock();
        timed.answer = solveOnce();
        timed.end = machine.clock();
    });
    return timed;
}

void MethodRunner::runSolves(const Instance& instance,
                             const std::function<void(const PreparedSolve& solve)>& solves) {
    readMemoryIfNeeded(instance);
    // The budget's limit for each solve follows the last reading; whatever a solve charged, the
    // next starts from nothing.
    const PreparedSolve solveOnce = [&] {
        // startSolve sits inside the prepared solve, so each repeated call in a batch starts from
        // an empty budget.
        budget.startSolve();
        return method->solve(instance);
    };
    if (needs.recursionDepth != nullptr) {
        // The caller's batches themselves run on the large stack, so every call to solveOnce gets
        // the depth the instance needs.
        machine.largeStack(needs.recursionDepth(instance), [&] { solves(solveOnce); });
    } else {
        solves(solveOnce);
    }
}

}  // namespace knapsack
