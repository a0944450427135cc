#pragma once

#include <chrono>
#include <cstdint>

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

// The plan of one instance's batches, from what the batches so far took: how many solves the next
// batch has, whether a batch was long enough to be recorded, and whether the recorded ones are
// enough. Arithmetic only; the loop that runs the batches reads the clocks and tells the plan.
//
// The first batch has one solve. A batch shorter than the minimum batch time, whenever it comes,
// is a trial: it is not recorded, and the next batch has enough solves to pass the minimum with
// half as much again to spare, judged by the trial (at least twice and at most a hundred times
// as many; a hundred times when the clock did not advance at all), up to a largest batch, which
// is always recorded. The batches are enough once the measured time reaches the minimum time,
// and either the minimum of batches is recorded or the slow-solve budget is spent.
class BatchPlan {
  public:
    // A clock that does not advance must not make the batches grow for ever.
    static constexpr int64_t kLargestBatch = int64_t{1} << 24;

    explicit BatchPlan(const TimingSettings& timingSettings) : settings(timingSettings) {}

    int64_t nextBatch() const { return batch; }
    int64_t recordedBatches() const { return recorded; }
    bool enough() const;

    // Whether the next batch, having lasted `wall`, is a trial.
    bool isTrial(std::chrono::nanoseconds wall) const;
    // Takes the next batch as a trial that lasted `wall`: the batch after it has more solves.
    void takeTrial(std::chrono::nanoseconds wall);
    // Takes the next batch as recorded, with its measured time (its processor time when that is
    // counted, else its wall time).
    void takeRecorded(std::chrono::nanoseconds measured);

  private:
    TimingSettings settings;
    int64_t batch = 1;
    int64_t recorded = 0;
    std::chrono::nanoseconds measured{0};
};

}  // namespace knapsack
