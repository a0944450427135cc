#include "solver/Clock.h"

namespace knapsack {

TimeStamp TimeStamp::of(std::chrono::nanoseconds sinceStart) {
    const int64_t totalMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return TimeStamp{totalMilliseconds / 1000, static_cast<uint16_t>(totalMilliseconds % 1000)};
}

TimeStamp TimeStamp::now() {
    // A monotonic clock, so that setting the system clock back never makes a solve look negative.
    return of(std::chrono::steady_clock::now().time_since_epoch());
}

int64_t elapsedMilliseconds(TimeStamp start, TimeStamp end) {
    return (end.seconds - start.seconds) * 1000 + end.milliseconds - start.milliseconds;
}

}  // namespace knapsack
