#pragma once

#include <vector>

namespace knapsack {

// The figures of a sample of per-solve times, one time per measured batch.
struct SampleStatistics {
    double median = 0;  // the middle value, or the mean of the two middle ones
    double mean = 0;
    double standardDeviation = 0;  // with n - 1 in the denominator; 0 for a single value
    double minimum = 0;
    double maximum = 0;
};

// The figures of a sample of at least one value.
SampleStatistics statisticsOf(std::vector<double> sample);

}  // namespace knapsack
