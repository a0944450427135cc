/*
 * Tests LargeStackRunner::run, which takes a recursion depth and a task. It runs a shallow task on
 * the caller's thread and a deep one, such as a million levels, on a new thread. stackBytesFor
 * gives kMarginBytes plus kBytesPerLevel for each level. The free stack of the calling thread also
 * decides where a task runs: a depth that fits within kDirectBytes still moves to a new thread
 * when run from a thread with a 192 KiB stack. Exceptions thrown by the task reach the caller on
 * both paths.
 */
#include "platform/LargeStackRunner.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <new>
#include <stdexcept>
#include <thread>

namespace knapsack {
namespace {

// A recursion with a frame of a realistic size that the compiler cannot flatten.
int32_t recurse(int32_t depth) {
    // volatile keeps a real 64-byte array in every frame, and the write and read at depth % 64 use
    // it.
    volatile char frame[64] = {};
    frame[depth % 64] = 1;
    if (depth == 0) {
        return frame[0];
    }
    // Each level adds frame[depth % 64] - 1, which is 1 - 1 = 0, so the result is the base case's
    // 1 at any depth.
    return recurse(depth - 1) + frame[depth % 64] - 1;
}

TEST(LargeStackRunner, ShallowTasksRunOnTheCallersThread) {
    std::thread::id ranOn;
    LargeStackRunner::run(100, [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(LargeStackRunner, DeepTasksRunOnAThreadOfTheirOwn) {
    std::thread::id ranOn;
    LargeStackRunner::run(1000000, [&] { ranOn = std::this_thread::get_id(); });
    // A default thread id would mean the task never ran.
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(LargeStackRunner, ARecursionOfAMillionLevelsCompletes) {
    int32_t result = -1;
    LargeStackRunner::run(1000000, [&] { result = recurse(1000000); });
    EXPECT_EQ(result, 1);
}

// A thread whose whole stack is `stackBytes`, as `ulimit -s` makes the main thread's.
template <typename Task>
void runOnSmallStack(size_t stackBytes, const Task& task) {
    pthread_attr_t attributes{};
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread{};
    // The captureless lambda converts to the function pointer that pthread_create takes, and the
    // task reaches it through the void* argument.
    auto* argument = const_cast<Task*>(&task);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* taskArgument) -> void* {
                      (*static_cast<Task*>(taskArgument))();
                      return nullptr;
                  },
                  argument),
              0);
    // Joining before returning keeps task, which lives in the caller's frame, alive for the whole
    // run.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A depth that a common stack holds goes to a thread of its own where the stack is small.
TEST(LargeStackRunner, TheStacksLimitDecidesWhereATaskRuns) {
    constexpr size_t kSmallStack = 192 * 1024;
    // The deepest task that a common stack would run directly.
    constexpr auto kLevels =
        static_cast<int32_t>((LargeStackRunner::kDirectBytes - LargeStackRunner::kMarginBytes) /
                             LargeStackRunner::kBytesPerLevel);
    size_t freeBytes = 0;
    bool ranOnCaller = true;
    int32_t result = -1;
    runOnSmallStack(kSmallStack, [&] {
        freeBytes = LargeStackRunner::freeStackBytes();
        const pthread_t caller = pthread_self();
        LargeStackRunner::run(kLevels, [&] {
            ranOnCaller = pthread_equal(caller, pthread_self()) != 0;
            result = recurse(kLevels);
        });
    });
    EXPECT_GT(freeBytes, 0u);
    EXPECT_LE(freeBytes, kSmallStack);
    // The thread's small free stack, not the depth alone, sends the task to a thread of its own.
    EXPECT_FALSE(ranOnCaller);
    EXPECT_EQ(result, 1);
    EXPECT_LE(LargeStackRunner::stackBytesFor(kLevels), LargeStackRunner::kDirectBytes);
}

TEST(LargeStackRunner, StackGrowsWithTheDepth) {
    // Zero and negative depths both need just the margin.
    EXPECT_EQ(LargeStackRunner::stackBytesFor(-5), LargeStackRunner::kMarginBytes);
    EXPECT_EQ(LargeStackRunner::stackBytesFor(0), LargeStackRunner::kMarginBytes);
    EXPECT_EQ(LargeStackRunner::stackBytesFor(1000000) - LargeStackRunner::stackBytesFor(0),
              1000000 * LargeStackRunner::kBytesPerLevel);
}

TEST(LargeStackRunner, AFailureOfTheTaskReachesTheCaller) {
    for (int32_t levels : {10, 1000000}) {
        EXPECT_THROW(LargeStackRunner::run(levels, [] { throw std::out_of_range("task"); }),
                     std::out_of_range)
            << levels << " levels";
        EXPECT_THROW(LargeStackRunner::run(levels, [] { throw std::bad_alloc(); }), std::bad_alloc);
    }
}

}  // namespace
}  // namespace knapsack
