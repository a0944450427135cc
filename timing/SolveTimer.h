#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// What the repeated solves of one instance gave: the answer's cost and steps, and the median
// time of one solve.
struct TimedSolve {
    int64_t cost = 0;
    int64_t steps = 0;
    int64_t medianNanoseconds = 0;
};

// Solves an instance a number of times with one method and takes the median of the times, each
// measured around the solve alone. Every solve starts from scratch, so each must give the same
// answer; one that does not is a fault of the method and throws UnequalSolves.
class SolveTimer {
  public:
    using Clock = std::function<std::chrono::nanoseconds()>;

    explicit SolveTimer(int32_t repetitions, Clock clock = steadyClock);

    TimedSolve time(Method& method, const Instance& instance) const;

    static std::chrono::nanoseconds steadyClock();

  private:
    int32_t repetitions;
    Clock clock;
};

class UnequalSolves : public std::exception {
  public:
    const char* what() const noexcept override {
        return "the repeated solves of one instance gave different answers";
    }
};

// The median of the durations: the middle one, or the mean of the two middle ones (rounded
// down) when their count is even. The durations are reordered.
int64_t medianOf(std::vector<int64_t>& durations);

}  // namespace knapsack
