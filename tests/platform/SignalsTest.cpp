#include "platform/Signals.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>

namespace knapsack {
namespace {

std::atomic<int> arrivals{0};

void countArrival(int) {
    ++arrivals;
}

// A signal sent while it is held back arrives once it is let through, not before and not lost.
TEST(SignalsHeldBack, ASignalWaitsUntilTheObjectIsGone) {
    struct sigaction counting {};
    counting.sa_handler = countArrival;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGUSR1, &counting, &previous), 0);
    arrivals = 0;
    {
        const SignalsHeldBack held;
        pthread_kill(pthread_self(), SIGUSR1);
        EXPECT_EQ(arrivals.load(), 0);
    }
    EXPECT_EQ(arrivals.load(), 1);
    pthread_kill(pthread_self(), SIGUSR1);
    EXPECT_EQ(arrivals.load(), 2);
    sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
}  // namespace knapsack
