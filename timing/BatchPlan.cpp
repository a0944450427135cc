#include "timing/BatchPlan.h"

#include <algorithm>

namespace knapsack {

namespace {

// A batch grows at least twice and at most a hundred times over the last trial.
constexpr int64_t kLeastGrowth = 2;
constexpr int64_t kMostGrowth = 100;

}  // namespace

bool BatchPlan::enough() const {
    if (recorded == 0 || measured < settings.minTime) {
        return false;
    }
    return recorded >= settings.minBatches || measured >= TimingSettings::kSlowSolveBudget;
}

bool BatchPlan::isTrial(std::chrono::nanoseconds wall) const {
    // Any batch too short is a trial, not only the first: a trial slowed down by a cold cache or
    // an interruption must not leave the clock's cost in every later batch.
    return wall < settings.minBatchTime && batch < kLargestBatch;
}

void BatchPlan::takeTrial(std::chrono::nanoseconds wall) {
    const std::chrono::nanoseconds target = settings.minBatchTime * 3 / 2;
    // Rounded up: the growth that brings the trial's time to the target.
    const int64_t growth = wall.count() <= 0
                               ? kMostGrowth
                               : std::clamp((target + wall - std::chrono::nanoseconds(1)) / wall,
                                            kLeastGrowth, kMostGrowth);
    batch = std::min(batch * growth, kLargestBatch);
}

void BatchPlan::takeRecorded(std::chrono::nanoseconds batchMeasured) {
    ++recorded;
    measured += batchMeasured;
}

}  // namespace knapsack
