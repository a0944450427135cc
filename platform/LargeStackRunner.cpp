#include "platform/LargeStackRunner.h"

#include <pthread.h>

#include <cstdint>
#include <exception>
#include <new>

namespace knapsack {

namespace {

struct ThreadTask {
    const std::function<void()>* task;
    std::exception_ptr failure;
};

void* runThreadTask(void* argument) {
    auto* threadTask = static_cast<ThreadTask*>(argument);
    try {
        (*threadTask->task)();
    } catch (...) {
        threadTask->failure = std::current_exception();
    }
    return nullptr;
}

// Thread attributes that are destroyed with the object.
class StackAttributes {
  public:
    explicit StackAttributes(size_t stackBytes) {
        if (pthread_attr_init(&attributes) != 0) {
            throw std::bad_alloc();
        }
        if (pthread_attr_setstacksize(&attributes, stackBytes) != 0) {
            pthread_attr_destroy(&attributes);
            throw std::bad_alloc();
        }
    }
    ~StackAttributes() { pthread_attr_destroy(&attributes); }
    StackAttributes(const StackAttributes&) = delete;
    StackAttributes& operator=(const StackAttributes&) = delete;

    const pthread_attr_t* get() const { return &attributes; }

  private:
    pthread_attr_t attributes{};
};

}  // namespace

namespace {

// The lowest address that the calling thread's stack may grow down to, above its guard, or 0 when
// it cannot be told. Looked up once per thread: for the main thread the C library reads the
// process's memory map for it.
uintptr_t lowestStackAddress() {
    pthread_attr_t attributes{};
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
        return 0;
    }
    void* lowest = nullptr;
    size_t size = 0;
    size_t guard = 0;
    const bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0 &&
                       pthread_attr_getguardsize(&attributes, &guard) == 0;
    pthread_attr_destroy(&attributes);
    return known ? reinterpret_cast<uintptr_t>(lowest) + guard : 0;
}

}  // namespace

size_t LargeStackRunner::freeStackBytes() {
    thread_local const uintptr_t bottom = lowestStackAddress();
    // The stack grows down from the caller's frame.
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    return bottom != 0 && here > bottom ? here - bottom : 0;
}

size_t LargeStackRunner::stackBytesFor(int64_t levels) {
    const size_t depth = levels > 0 ? static_cast<size_t>(levels) : 0;
    return depth * kBytesPerLevel + kMarginBytes;
}

void LargeStackRunner::run(int64_t levels, const std::function<void()>& task) {
    const size_t stackBytes = stackBytesFor(levels);
    if (stackBytes <= kDirectBytes && stackBytes <= freeStackBytes()) {
        task();
        return;
    }
    const StackAttributes attributes(stackBytes);
    ThreadTask threadTask{&task, nullptr};
    pthread_t thread{};
    // Failing to create the thread means its stack could not be had: no memory for it.
    if (pthread_create(&thread, attributes.get(), &runThreadTask, &threadTask) != 0) {
        throw std::bad_alloc();
    }
    pthread_join(thread, nullptr);
    if (threadTask.failure) {
        std::rethrow_exception(threadTask.failure);
    }
}

}  // namespace knapsack
