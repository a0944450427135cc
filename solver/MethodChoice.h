#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "methods/MethodKey.h"
#include "running/MethodRunner.h"

namespace knapsack {

// Makes the runner of the method with the given number and the method's own argument, or nullptr
// when no method has that number.
using RunnerFactory = std::function<std::unique_ptr<MethodRunner>(
    int32_t number, std::optional<std::string_view> parameter)>;

// The method chosen on the command line, read as the method table's separate key (the number as
// "%d" reads it, then the parameter). A wrong number is reported only when a method is wanted,
// so that an empty instance file never meets it. The parameter of a method that takes one (the
// approximation scheme's accuracy) is checked at once: "Spatna presnost" when it is missing or
// not one the method takes; a method that takes none ignores it.
class MethodChoice {
  public:
    MethodChoice(std::string_view argument, std::optional<std::string_view> parameter,
                 RunnerFactory runners);

    // The runner of the chosen method. Throws "Spatne cislo algoritmu" when the argument held no
    // number, one outside 32 bits, or one of no method.
    std::unique_ptr<MethodRunner> createRunner() const;

  private:
    MethodKeyReading key;
    RunnerFactory factory;
};

}  // namespace knapsack
