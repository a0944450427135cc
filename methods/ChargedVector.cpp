/*
 * Pairs each heap block with a budget charge that is taken before it and given back after the
 * free.
 */
#include "methods/ChargedVector.h"

namespace knapsack {

void* takeCharged(MemoryBudget& budget, size_t bytes) {
    budget.charge(bytes);
    try {
        return ::operator new(bytes);
    } catch (...) {
        // Giving the charge back before rethrowing leaves the budget as it was when the heap
        // refuses.
        budget.release(bytes);
        throw;
    }
}

void freeCharged(MemoryBudget& budget, void* block, size_t bytes) noexcept {
    ::operator delete(block);
    budget.release(bytes);
}

}  // namespace knapsack
