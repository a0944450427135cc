#pragma once

#include <chrono>
#include <functional>

namespace knapsack {

// The processor time that the calling thread has used, as a std::chrono clock (the interface of
// std::chrono::steady_clock): unlike a wall clock, it does not run while the thread waits for a
// processor that other programs hold. A system call, far dearer than the steady clock
// (microseconds against tens of nanoseconds on a virtual machine).
struct ThreadProcessorClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadProcessorClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

// A clock as the programs read it: the time since the clock's own start, of which only the
// difference between two readings means anything. What they read is a std::chrono clock
// (clockOf); tests and benchmarks give their own.
using Clock = std::function<std::chrono::nanoseconds()>;

// The std::chrono clock as a Clock: std::chrono::steady_clock for the wall time,
// ThreadProcessorClock for the processor time.
template <typename ChronoClock>
Clock clockOf() {
    return [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
            ChronoClock::now().time_since_epoch());
    };
}

}  // namespace knapsack
