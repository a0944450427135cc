/*
 * Works out a sample's figures from one sorted copy: sorting gives the median and, from its two
 * ends, the minimum and maximum, and the mean is taken first because the standard deviation is
 * measured around it.
 */
#include "timing/SampleStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace knapsack {

SampleStatistics statisticsOf(std::vector<double> sample) {
    if (sample.empty()) {
        throw std::invalid_argument("no value to take figures of");
    }
    std::sort(sample.begin(), sample.end());
    const size_t count = sample.size();
    const size_t middle = count / 2;
    SampleStatistics figures;
    // For the values 1, 2, 3, 4, middle is 2, so the median is (2 + 3) / 2 = 2.5.
    figures.median = count % 2 == 1 ? sample[middle] : (sample[middle - 1] + sample[middle]) / 2;
    figures.mean = std::accumulate(sample.begin(), sample.end(), 0.0) / static_cast<double>(count);
    if (count > 1) {
        double squares = 0;
        for (double value : sample) {
            squares += (value - figures.mean) * (value - figures.mean);
        }
        figures.standardDeviation = std::sqrt(squares / static_cast<double>(count - 1));
    }
    figures.minimum = sample.front();
    figures.maximum = sample.back();
    return figures;
}

}  // namespace knapsack
