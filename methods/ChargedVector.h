#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "methods/MemoryBudget.h"

namespace knapsack {

// A block of the heap charged to the budget before it is taken; throws MemoryBudgetExceeded, or
// std::bad_alloc with the charge given back, when it cannot be had. Out of line, so that the
// growth of a vector stays out of the loops that fill it.
void* takeCharged(MemoryBudget& budget, size_t bytes);
// Frees a block of takeCharged and gives its charge back.
void freeCharged(MemoryBudget& budget, void* block, size_t bytes) noexcept;

// Takes memory from the heap as a budget grants it: a block is charged to the budget before it
// is taken and given back to it when it is freed. Moves and swaps of containers carry it along,
// so that moved memory stays charged to the budget it was charged to. An element made without a
// value is default-initialised: one of a trivial type is left unset, for lists written before
// they are read.
template <typename Element>
class BudgetAllocator {
  public:
    static_assert(alignof(Element) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    using value_type = Element;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    explicit BudgetAllocator(MemoryBudget& budget) noexcept : budget_(&budget) {}
    template <typename Other>
    BudgetAllocator(const BudgetAllocator<Other>& other) noexcept  // NOLINT: a rebound copy
        : budget_(&other.budget()) {}

    Element* allocate(size_t count) {
        return static_cast<Element*>(takeCharged(*budget_, count * sizeof(Element)));
    }

    void deallocate(Element* block, size_t count) noexcept {
        freeCharged(*budget_, block, count * sizeof(Element));
    }

    template <typename Made>
    void construct(Made* place) noexcept(std::is_nothrow_default_constructible_v<Made>) {
        ::new (static_cast<void*>(place)) Made;
    }
    template <typename Made, typename... Arguments>
    void construct(Made* place, Arguments&&... arguments) {
        std::construct_at(place, std::forward<Arguments>(arguments)...);
    }

    MemoryBudget& budget() const noexcept { return *budget_; }

    friend bool operator==(const BudgetAllocator& a, const BudgetAllocator& b) noexcept {
        return a.budget_ == b.budget_;
    }

  private:
    MemoryBudget* budget_;
};

// A vector whose memory is charged to a budget as it grows and given back as it is freed: the one
// way the methods charge what their tables and lists take. Made with the budget
// (`ChargedVector<T> list(BudgetAllocator<T>(budget))`, or `chargedVector<T>(budget)`); a
// growth that the budget refuses throws MemoryBudgetExceeded and leaves the vector as it was.
// Unlike a std::vector, `resize` leaves new elements of a trivial type unset (see
// BudgetAllocator); `assign` and `resize` with a value give them one.
template <typename Element>
using ChargedVector = std::vector<Element, BudgetAllocator<Element>>;

// An empty vector charged to the budget.
template <typename Element>
ChargedVector<Element> chargedVector(MemoryBudget& budget) {
    return ChargedVector<Element>(BudgetAllocator<Element>(budget));
}

}  // namespace knapsack
