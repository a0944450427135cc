#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "model/Instance.h"
#include "running/MethodRunner.h"
#include "timing/BatchPlan.h"
#include "timing/SampleStatistics.h"
#include "timing/TimingClocks.h"

namespace knapsack {

// What the measured solves of one instance gave: the answer's cost and steps, the figures of the
// per-solve times of the batches, and how many solves were measured.
struct TimedSolve {
    int64_t cost = 0;
    int64_t steps = 0;
    SampleStatistics wall;  // of the batches' per-solve wall times, in nanoseconds
    // The processor time of the solving thread per solve, in nanoseconds, over all solves from
    // the start of the first recorded batch to the end of the last (trials between them
    // included): the clock is read before the first and after the last, since each reading
    // costs as much as a few fast solves.
    double processorMean = 0;
    // The median of the batches' per-solve processor times, when the processor clock was read
    // around every batch (TimingSettings::countProcessorTime).
    std::optional<double> processorMedian;
    int64_t solves = 0;  // in the recorded batches
    int64_t batches = 0;
};

// Times the solves of an instance with one method. First the warm-up solves, untimed, so that
// the first solve's cold caches and fresh memory are not measured. Then the batches of the
// BatchPlan, the clock read before and after each batch only, so that the clock's cost and
// resolution stay out of the figures. The per-solve time of a batch is its time over its
// solves. Every solve starts from scratch, so each must give the same answer; one that does not
// is a fault of the method and throws UnequalSolves.
class SolveTimer {
  public:
    explicit SolveTimer(TimingSettings settings, TimingClocks clocks = TimingClocks::ofMachine());

    // Times the solves of the instance by the runner's method, on the stack and with the memory
    // it needs; the clocks are read on the solving thread.
    TimedSolve time(MethodRunner& runner, const Instance& instance) const;

    // Times the given solve, whatever it solves.
    TimedSolve measure(const MethodRunner::PreparedSolve& solve) const;

  private:
    // Solves `solves` times; the first answer sets what every other must give.
    static void solveRepeatedly(const MethodRunner::PreparedSolve& solve, int64_t solves,
                                const TimedSolve& timed);

    TimingSettings settings_;
    TimingClocks clocks_;
};

class UnequalSolves : public std::exception {
  public:
    const char* what() const noexcept override {
        return "the repeated solves of one instance gave different answers";
    }
};

}  // namespace knapsack
