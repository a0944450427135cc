#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace knapsack {

// Runs a task that recurses a known number of levels on a stack sized for that depth, so that a
// walk one level per item of a million items cannot overflow the program's stack, whatever its
// limit. A shallow
// task runs directly on the caller's stack when that has room for it; any other runs on a thread
// of its own while the caller waits.
class LargeStackRunner {
  public:
#if defined(__SANITIZE_ADDRESS__)
    // Instrumented frames are several times larger.
    static constexpr size_t kBytesPerLevel = 4096;
#else
    // Generous: a level of the deepest recursion, the depth-first walk of methods 1 and 3, takes
    // about 64 bytes.
    static constexpr size_t kBytesPerLevel = 1024;
#endif
    // Room for the calls around the recursion and for the C library.
    static constexpr size_t kMarginBytes = size_t{1} << 20;
    // Tasks that need at most this much run on the caller's stack if it has that much free (a
    // main thread's stack is commonly 8 MiB, but `ulimit -s` can make it far smaller).
    static constexpr size_t kDirectBytes = size_t{2} << 20;

    // The bytes of the calling thread's stack below the caller's frame, as the stack's limit
    // allows them; 0 when they cannot be told.
    static size_t freeStackBytes();

    // The stack a task recursing levels deep needs.
    static size_t stackBytesFor(int64_t levels);

    // Runs the task and returns when it has ended. An exception that ends the task is rethrown
    // here; a thread that cannot be created throws std::bad_alloc.
    static void run(int64_t levels, const std::function<void()>& task);
};

}  // namespace knapsack
