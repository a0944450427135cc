#include "timing/SolveTimer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace knapsack {

namespace {

// A batch grows at least twice and at most a hundred times over the last trial.
constexpr int64_t kLeastGrowth = 2;
constexpr int64_t kMostGrowth = 100;
// A clock that does not advance must not make the batches grow for ever.
constexpr int64_t kLargestBatch = int64_t{1} << 24;

}  // namespace

SolveTimer::SolveTimer(TimingSettings settings, TimingClock clock)
    : settings_(settings), clock_(std::move(clock)) {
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

    std::vector<double> wall;
    std::vector<double> processor;
    std::chrono::nanoseconds measured{0};
    const bool processorEveryBatch = settings_.countProcessorTime;
    int64_t processorStart = 0;
    int64_t processorSolves = 0;  // since processorStart
    int64_t batch = 1;
    while (!enough(static_cast<int64_t>(wall.size()), measured)) {
        if (wall.empty() || processorEveryBatch) {
            processorStart = clock_.processor();
            processorSolves = 0;
        }
        // The wall clock is read innermost, so that the processor clock's cost stays outside.
        const int64_t start = clock_.wall();
        solveRepeatedly(solve, batch, timed);
        const int64_t lasted = clock_.wall() - start;
        processorSolves += batch;
        // Any batch too short is a trial, not only the first: a trial slowed down by a cold
        // cache or an interruption must not leave the clock's cost in every later batch.
        if (lasted < settings_.minBatchTime.count() && batch < kLargestBatch) {
            batch = nextBatchSize(batch, lasted);
            continue;
        }
        wall.push_back(static_cast<double>(lasted) / static_cast<double>(batch));
        timed.solves += batch;
        if (processorEveryBatch) {
            const int64_t used = clock_.processor() - processorStart;
            processor.push_back(static_cast<double>(used) / static_cast<double>(batch));
            measured += std::chrono::nanoseconds(used);
        } else {
            measured += std::chrono::nanoseconds(lasted);
        }
    }
    // Read before the figures are worked out, which take a while for thousands of batches.
    const int64_t processorEnd = processorEveryBatch ? 0 : clock_.processor();
    timed.batches = static_cast<int64_t>(wall.size());
    timed.wall = statisticsOf(std::move(wall));
    timed.processorPerSolve = processorEveryBatch
                                  ? statisticsOf(std::move(processor)).median
                                  : static_cast<double>(processorEnd - processorStart) /
                                        static_cast<double>(processorSolves);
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

bool SolveTimer::enough(int64_t batches, std::chrono::nanoseconds measured) const {
    if (batches == 0 || measured < settings_.minTime) {
        return false;
    }
    return batches >= settings_.minBatches || measured >= TimingSettings::kSlowSolveBudget;
}

// Enough solves to pass the minimum batch time with half as much again to spare, judged by the
// trial that fell short.
int64_t SolveTimer::nextBatchSize(int64_t solves, int64_t lasted) const {
    const int64_t target = settings_.minBatchTime.count() * 3 / 2;
    const int64_t growth =
        lasted <= 0 ? kMostGrowth
                    : std::clamp((target + lasted - 1) / lasted, kLeastGrowth, kMostGrowth);
    return std::min(solves * growth, kLargestBatch);
}

}  // namespace knapsack
