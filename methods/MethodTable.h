#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "methods/MemoryBudget.h"
#include "methods/Method.h"

namespace knapsack {

// The methods by their numbers. The dynamic programming charges its memory to a budget that
// follows the given probe of the memory the process may still take.
class MethodTable {
  public:
    explicit MethodTable(MemoryBudget::HeadroomProbe headroom);

    // A new object of the method with the given number, or nullptr when no method has it.
    std::unique_ptr<Method> create(int32_t methodNumber) const;

    // The numbers of all the methods, in order.
    static std::vector<int32_t> numbers();

  private:
    MemoryBudget::HeadroomProbe memoryHeadroom;
};

}  // namespace knapsack
