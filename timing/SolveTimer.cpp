#include "timing/SolveTimer.h"

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace knapsack {

namespace {

using std::chrono::nanoseconds;

// One solve's share of a batch's time.
double perSolve(nanoseconds batchTime, int64_t solves) {
    return FractionalNanoseconds(batchTime).count() / static_cast<double>(solves);
}

}  // namespace

SolveTimer::SolveTimer(TimingSettings settings, TimingClocks clocks)
    : settings_(settings), clocks_(std::move(clocks)) {
    if (settings.warmupSolves < 1 || settings.minBatches < 1) {
        throw std::invalid_argument("at least one warm-up solve and one batch");
    }
}

TimedSolve SolveTimer::time(MethodRunner& runner, const Instance& instance) const {
    TimedSolve timed;
    runner.runSolves(instance,
                     [&](const MethodRunner::PreparedSolve& solve) { timed = measure(solve); });
    return timed;
}

TimedSolve SolveTimer::measure(const MethodRunner::PreparedSolve& solve) const {
    TimedSolve timed;
    const Answer first = solve();
    timed.cost = first.best.cost();
    timed.steps = first.steps;
    solveRepeatedly(solve, settings_.warmupSolves - 1, timed);

    const bool processorEveryBatch = settings_.countProcessorTime;
    BatchPlan plan(settings_);
    std::vector<double> wall;
    std::vector<double> processor;
    nanoseconds batchStart{0};  // the processor clock before the batch, when it was read
    // The processor clock from the start of the first recorded batch to the end of the last.
    nanoseconds meanStart{0};
    nanoseconds meanEnd{0};
    int64_t meanSolves = 0;
    while (!plan.enough()) {
        const int64_t solves = plan.nextBatch();
        if (plan.recordedBatches() == 0 || processorEveryBatch) {
            batchStart = clocks_.processor();
        }
        // The wall clock is read innermost, so that the processor clock's cost stays outside.
        const nanoseconds start = clocks_.wall();
        solveRepeatedly(solve, solves, timed);
        const nanoseconds lasted = clocks_.wall() - start;
        if (plan.recordedBatches() == 0) {
            meanStart = batchStart;
            meanSolves = 0;
        }
        meanSolves += solves;
        if (plan.isTrial(lasted)) {
            plan.takeTrial(lasted);
            continue;
        }
        wall.push_back(perSolve(lasted, solves));
        timed.solves += solves;
        if (processorEveryBatch) {
            meanEnd = clocks_.processor();
            processor.push_back(perSolve(meanEnd - batchStart, solves));
            plan.takeRecorded(meanEnd - batchStart);
        } else {
            plan.takeRecorded(lasted);
        }
    }
    if (!processorEveryBatch) {
        // Read before the figures are worked out, which take a while for thousands of batches.
        meanEnd = clocks_.processor();
    }
    timed.batches = plan.recordedBatches();
    timed.wall = statisticsOf(std::move(wall));
    timed.processorMean = perSolve(meanEnd - meanStart, meanSolves);
    if (processorEveryBatch) {
        timed.processorMedian = statisticsOf(std::move(processor)).median;
    }
    return timed;
}

void SolveTimer::solveRepeatedly(const MethodRunner::PreparedSolve& solve, int64_t solves,
                                 const TimedSolve& timed) {
    for (int64_t count = 0; count < solves; ++count) {
        const Answer answer = solve();
        if (answer.best.cost() != timed.cost || answer.steps != timed.steps) {
            throw UnequalSolves();
        }
    }
}

}  // namespace knapsack
