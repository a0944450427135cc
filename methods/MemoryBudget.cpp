#include "methods/MemoryBudget.h"

#include <algorithm>
#include <utility>

namespace knapsack {

namespace {

// A byte count that stops at the largest value instead of wrapping.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

}  // namespace

MemoryBudget::MemoryBudget(uint64_t fixedLimit) : assured(fixedLimit), limit(fixedLimit) {}

MemoryBudget::MemoryBudget(HeadroomProbe headroom, uint64_t interval, uint64_t assuredBytes)
    : probe(std::move(headroom)),
      recheckInterval(interval),
      assured(assuredBytes),
      limit(assuredBytes),
      nextCheck(interval) {}

void MemoryBudget::readHeadroom() {
    if (probe) {
        reading = probe();
        readingTaken = true;
        freshReading = true;
    }
}

uint64_t MemoryBudget::limitOfReading() const {
    return readingTaken ? std::max(assured, reading) : assured;
}

void MemoryBudget::startSolve() {
    used = 0;
    ahead = 0;
    if (probe) {
        limit = limitOfReading();
        nextCheck = recheckInterval;
        readInThisSolve = freshReading;
        freshReading = false;
    }
}

void MemoryBudget::recheck(uint64_t wanted) {
    // A fresh limit follows the room left beside what this solve holds. Later in the same solve a
    // reading may only lower it: bytes charged but not taken yet do not show in the probe, which
    // would count them as free.
    const uint64_t room = std::max(assured, saturatingAdd(used, probe()));
    limit = readInThisSolve ? std::min(limit, room) : room;
    readInThisSolve = true;
    nextCheck = saturatingAdd(wanted, recheckInterval);
}

void MemoryBudget::charge(uint64_t bytes) {
    const uint64_t drawn = std::min(bytes, ahead);
    book(bytes - drawn);
    // Drawn only once the rest is granted, so that a refused charge leaves the advance whole.
    ahead -= drawn;
}

void MemoryBudget::book(uint64_t bytes) {
    const uint64_t wanted = saturatingAdd(used, bytes);
    // Nothing needs a reading while the charges stay within the assured bytes.
    if (probe && wanted > assured &&
        (wanted >= nextCheck || (wanted > limit && !readInThisSolve))) {
        recheck(wanted);
    }
    // A total that saturated stands for more memory than any machine has.
    if (wanted > limit || wanted == UINT64_MAX) {
        throw MemoryBudgetExceeded();
    }
    used = wanted;
}

void MemoryBudget::release(uint64_t bytes) {
    used -= std::min(used, bytes);
}

MemoryAdvance::~MemoryAdvance() {
    budget.release(budget.ahead);
    budget.ahead = 0;
}

void MemoryAdvance::atLeast(uint64_t bytes) {
    if (bytes > budget.ahead) {
        budget.book(bytes - budget.ahead);
        budget.ahead = bytes;
    }
}

}  // namespace knapsack
