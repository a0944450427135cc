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

MemoryBudget::MemoryBudget(uint64_t fixedLimit) : limit(fixedLimit) {}

MemoryBudget::MemoryBudget(HeadroomProbe headroom, uint64_t interval, uint64_t assuredBytes)
    : probe(std::move(headroom)),
      recheckInterval(interval),
      assured(assuredBytes),
      limit(UINT64_MAX) {}

MemoryBudget MemoryBudget::ofMachine(HeadroomProbe probe) {
    return MemoryBudget(std::move(probe), kDefaultRecheckInterval, kMachineAssuredBytes);
}

void MemoryBudget::charge(uint64_t bytes) {
    const uint64_t wanted = saturatingAdd(used, bytes);
    if (probe && wanted >= nextCheck) {
        // Bytes charged but not taken yet do not show in the probe, which would then count them
        // as room still free: a probe may lower the limit, never raise it.
        limit = std::min(limit, std::max(assured, saturatingAdd(used, probe())));
        nextCheck = saturatingAdd(wanted, recheckInterval);
    }
    // A total that saturated stands for more memory than any machine has.
    if (wanted > limit || wanted == UINT64_MAX) {
        throw MemoryBudgetExceeded();
    }
    used = wanted;
}

}  // namespace knapsack
