#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "methods/Method.h"
#include "methods/MethodTable.h"

namespace knapsack {

// Makes an object of the method with the given number, or nullptr when no method has that number.
using MethodFactory = std::function<std::unique_ptr<Method>(int32_t, const MethodParameters&)>;

// The method chosen on the command line. The number is read as "%d" reads it (leading white
// space, an optional sign, digits up to the first other character), but it is looked up only
// when a method is wanted, so that an empty instance file never meets a wrong number. A method
// that takes an accuracy (the approximation scheme) takes it from the argument after the number,
// read at once: "Spatna presnost" when it is missing or is not a decimal number between 0 and 1,
// exclusive.
class MethodChoice {
  public:
    MethodChoice(std::string_view argument, std::optional<std::string_view> epsilonArgument,
                 MethodFactory methods);

    // A new object of the chosen method. Throws "Spatne cislo algoritmu" when the argument held
    // no number, one outside 32 bits, or one of no method.
    std::unique_ptr<Method> createMethod() const;

  private:
    std::optional<int32_t> number;
    MethodParameters parameters;
    MethodFactory factory;
};

}  // namespace knapsack
