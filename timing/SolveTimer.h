#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "model/Instance.h"
#include "running/MethodRunner.h"

namespace knapsack {

// What the repeated solves of one instance gave: the answer's cost and steps, and the median
// time of one solve.
struct TimedSolve {
    int64_t cost = 0;
    int64_t steps = 0;
    int64_t medianNanoseconds = 0;
};

// Solves an instance a number of times with one method and takes the median of the times, each
// measured by the runner around the solve alone. The repetitions stop early once they have taken
// the budget together, so that a slow solve, which one measurement times well, costs little more
// than one solve. Every solve starts from scratch, so each must give the same answer; one that
// does not is a fault of the method and throws UnequalSolves.
class SolveTimer {
  public:
    static constexpr std::chrono::nanoseconds kDefaultBudget = std::chrono::milliseconds(25);

    explicit SolveTimer(int32_t repetitions, std::chrono::nanoseconds budget = kDefaultBudget);

    TimedSolve time(MethodRunner& runner, const Instance& instance) const;

  private:
    int32_t repetitions_;
    std::chrono::nanoseconds budget_;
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
