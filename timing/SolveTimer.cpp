#include "timing/SolveTimer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace knapsack {

SolveTimer::SolveTimer(int32_t repetitions, std::chrono::nanoseconds budget)
    : repetitions_(repetitions), budget_(budget) {
    if (repetitions < 1) {
        throw std::invalid_argument("at least one repetition");
    }
}

TimedSolve SolveTimer::time(MethodRunner& runner, const Instance& instance) const {
    std::vector<int64_t> durations;
    durations.reserve(static_cast<size_t>(repetitions_));
    TimedSolve timed;
    std::chrono::nanoseconds spent{0};
    for (int32_t repetition = 0; repetition < repetitions_ && spent < budget_; ++repetition) {
        const TimedAnswer solve = runner.solve(instance);
        spent += solve.elapsed();
        durations.push_back(solve.elapsed().count());
        const Answer& answer = solve.answer;
        if (repetition > 0 && (answer.best.cost() != timed.cost || answer.steps != timed.steps)) {
            throw UnequalSolves();
        }
        timed.cost = answer.best.cost();
        timed.steps = answer.steps;
    }
    timed.medianNanoseconds = medianOf(durations);
    return timed;
}

int64_t medianOf(std::vector<int64_t>& durations) {
    const size_t middle = durations.size() / 2;
    std::nth_element(durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(middle),
                     durations.end());
    const int64_t upper = durations[middle];
    if (durations.size() % 2 == 1) {
        return upper;
    }
    const int64_t lower = *std::max_element(
        durations.begin(), durations.begin() + static_cast<std::ptrdiff_t>(middle));
    // Halves first, so that the sum of two large durations cannot overflow.
    return lower / 2 + upper / 2 + (lower % 2 + upper % 2) / 2;
}

}  // namespace knapsack
