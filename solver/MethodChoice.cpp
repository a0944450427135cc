#include "solver/MethodChoice.h"

#include <utility>

#include "model/IntegerScanner.h"
#include "solver/Failure.h"

namespace knapsack {

MethodChoice::MethodChoice(std::string_view argument, std::optional<std::string_view> parameter,
                           RunnerFactory runners)
    : number(IntegerScanner(argument).next()),
      methodParameter(parameter),
      factory(std::move(runners)) {}

std::unique_ptr<MethodRunner> MethodChoice::createRunner() const {
    std::unique_ptr<MethodRunner> runner = number ? factory(*number, methodParameter) : nullptr;
    if (!runner) {
        throw Failure(failure_text::kBadMethodNumber);
    }
    return runner;
}

}  // namespace knapsack
