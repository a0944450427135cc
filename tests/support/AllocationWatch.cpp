/*
 * Replaces the global operator new, new[] and delete so that every allocation passes through
 * allocate() and every release through release(), which share the file-scope counters below. arm()
 * starts a countdown that shouldFail() consults on each request, and fired() reports whether it
 * refused one. live counts blocks not yet deleted, largest keeps the biggest request, and
 * startTally() opens a byte count that stopTally() closes and returns.
 */
#include "support/AllocationWatch.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Plain counters: the programs that link this allocate on one thread at a time (a solve on a
// thread of its own runs while the caller waits for it).
bool armed = false;
bool failEveryOneAfter = false;
int64_t successesLeft = 0;
bool refused = false;
int64_t live = 0;
size_t largest = 0;
bool tallying = false;
int64_t heldBytes = 0;
allocation_watch::Tally tally;

// Example: arm(2, kOnlyOne) lets calls with left at 2 and 1 succeed and fails the one at 0. From
// -1 on they succeed again, while kEveryOneAfter keeps failing them.
bool shouldFail() {
    if (!armed) {
        return false;
    }
    const int64_t left = successesLeft--;
    if (left > 0) {
        return false;
    }
    // Past the end of the countdown only every-one-after mode keeps failing.
    if (left < 0 && !failEveryOneAfter) {
        return false;
    }
    refused = true;
    return true;
}

// The largest request is recorded before the countdown, so a refused request still counts.
void* allocate(size_t size) {
    largest = std::max(largest, size);
    if (shouldFail()) {
        throw std::bad_alloc();
    }
    // A zero-byte request still gets a real block of one byte.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    ++live;
    if (tallying) {
        const auto bytes = static_cast<int64_t>(malloc_usable_size(block));
        ++tally.allocations;
        tally.allocatedBytes += bytes;
        heldBytes += bytes;
        tally.peakBytes = std::max(tally.peakBytes, heldBytes);
    }
    return block;
}

void release(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    --live;
    // Blocks allocated before the tally and freed during it also lower heldBytes, so the peak is
    // measured from the start of the tally.
    if (tallying) {
        heldBytes -= static_cast<int64_t>(malloc_usable_size(block));
    }
    std::free(block);
}

}  // namespace

namespace allocation_watch {

void arm(uint64_t successes, Failing mode) {
    successesLeft = static_cast<int64_t>(successes);
    failEveryOneAfter = mode == Failing::kEveryOneAfter;
    refused = false;
    armed = true;
}

void disarm() {
    armed = false;
}

bool fired() {
    return refused;
}

int64_t liveBlocks() {
    return live;
}

void resetLargestRequest() {
    largest = 0;
}

size_t largestRequest() {
    return largest;
}

void startTally() {
    tally = Tally{};
    heldBytes = 0;
    tallying = true;
}

Tally stopTally() {
    tallying = false;
    return tally;
}

}  // namespace allocation_watch

// Each sized delete ignores its size and goes through the same release().
void* operator new(size_t size) {
    return allocate(size);
}
void* operator new[](size_t size) {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, size_t) noexcept {
    release(block);
}
void operator delete[](void* block, size_t) noexcept {
    release(block);
}
