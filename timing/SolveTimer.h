#pragma once

#include <chrono>
#include <cstdint>
#include <exception>

#include "model/Instance.h"
#include "running/MethodRunner.h"
#include "timing/SampleStatistics.h"
#include "timing/TimingClock.h"

namespace knapsack {

// How long and how often the solves of one instance are measured.
struct TimingSettings {
    static constexpr std::chrono::nanoseconds kDefaultMinTime = std::chrono::microseconds(500);
    // Measured time after which the minimum of batches no longer holds: a solve that long is far
    // above the clock's floor, and more batches of it would mostly time the machine's noise.
    static constexpr std::chrono::nanoseconds kSlowSolveBudget = std::chrono::milliseconds(25);

    std::chrono::nanoseconds minTime = kDefaultMinTime;  // measured time per instance
    int32_t warmupSolves = 1;                            // untimed solves before the batches
    int32_t minBatches = 5;
    // A trial batch shorter than this is not recorded but repeated with more solves; 100 times
    // the cost of a pair of clock readings keeps that cost below 1 % of a batch.
    std::chrono::nanoseconds minBatchTime{0};
    // Processor time is the figure: the processor clock is read around every batch too (and
    // `minBatchTime` must then cover its cost), and the measured time counts it.
    bool countProcessorTime = false;
};

// What the measured solves of one instance gave: the answer's cost and steps, the figures of the
// per-solve time of the batches, and how many solves were measured.
struct TimedSolve {
    int64_t cost = 0;
    int64_t steps = 0;
    SampleStatistics wall;  // per-solve wall time, nanoseconds
    // Per-solve processor time of the solving thread: the median of the batches when it is
    // counted, else the mean over all solves from the first recorded batch to the last (the
    // clock read before the first and after the last, since each reading costs as much as a few
    // fast solves).
    double processorPerSolve = 0;
    int64_t solves = 0;  // in the recorded batches
    int64_t batches = 0;
};

// Times the solves of an instance with one method. First the warm-up solves, untimed, so that
// the first solve's cold caches and fresh memory are not measured. Then batches of solves, the
// clock read before and after each batch only: a batch shorter than the minimum, whenever it
// comes, is a trial that sizes the next one and is not recorded, so that the clock's cost and
// resolution stay out of the figures. The per-solve time of a batch is its time over its
// solves. The batches go on until the minimum measured time and the minimum of batches are
// reached (or the slow-solve budget is spent). Every solve starts from scratch, so each must
// give the same answer; one that does not is a fault of the method and throws UnequalSolves.
class SolveTimer {
  public:
    explicit SolveTimer(TimingSettings settings, TimingClock clock = TimingClock::ofMachine());

    // Times the solves of the instance by the runner's method, on the stack and with the memory
    // it needs; the clocks are read on the solving thread.
    TimedSolve time(MethodRunner& runner, const Instance& instance) const;

    // Times the given solve, whatever it solves.
    TimedSolve measure(const MethodRunner::PreparedSolve& solve) const;

  private:
    // Solves `solves` times; the first answer sets what every other must give.
    static void solveRepeatedly(const MethodRunner::PreparedSolve& solve, int64_t solves,
                                const TimedSolve& timed);
    bool enough(int64_t batches, std::chrono::nanoseconds measured) const;
    int64_t nextBatchSize(int64_t solves, int64_t lasted) const;

    TimingSettings settings_;
    TimingClock clock_;
};

class UnequalSolves : public std::exception {
  public:
    const char* what() const noexcept override {
        return "the repeated solves of one instance gave different answers";
    }
};

}  // namespace knapsack
