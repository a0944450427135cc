#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "methods/MemoryBudget.h"
#include "methods/Method.h"

namespace knapsack {

// What a method may be given besides the instance: the accuracy epsilon of the approximation
// scheme (0 < epsilon < 1); the other methods take nothing.
struct MethodParameters {
    double epsilon = 0.0;
};

// The methods by their numbers. The methods that keep tables or lists charge their memory to a
// budget that follows the given probe of the memory the process may still take.
class MethodTable {
  public:
    explicit MethodTable(MemoryBudget::HeadroomProbe headroom);

    // A new object of the method with the given number, or nullptr when no method has it.
    std::unique_ptr<Method> create(int32_t methodNumber,
                                   const MethodParameters& parameters = {}) const;

    // The numbers of all the methods, in order.
    static std::vector<int32_t> numbers();
    // Whether the method of that number needs an accuracy epsilon.
    static bool takesEpsilon(int32_t methodNumber);
    // Whether an accuracy is one that the approximation scheme takes: 0 < epsilon < 1.
    static bool isValidEpsilon(double epsilon) { return epsilon > 0.0 && epsilon < 1.0; }

  private:
    MemoryBudget::HeadroomProbe memoryHeadroom;
};

}  // namespace knapsack
