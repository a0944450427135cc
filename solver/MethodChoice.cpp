#include "solver/MethodChoice.h"

#include <utility>

#include "methods/MethodTable.h"
#include "model/IntegerScanner.h"
#include "solver/Failure.h"

namespace knapsack {

MethodChoice::MethodChoice(std::string_view argument, std::optional<std::string_view> parameter,
                           RunnerFactory runners)
    : number(IntegerScanner(argument).next()),
      methodParameter(parameter),
      factory(std::move(runners)) {
    const MethodRow* row = number ? MethodTable::find(*number) : nullptr;
    if (row != nullptr && row->acceptsParameter != nullptr &&
        !row->acceptsParameter(methodParameter)) {
        throw Failure(failure_text::kBadEpsilon);
    }
}

std::unique_ptr<MethodRunner> MethodChoice::createRunner() const {
    std::unique_ptr<MethodRunner> runner = number ? factory(*number, methodParameter) : nullptr;
    if (!runner) {
        throw Failure(failure_text::kBadMethodNumber);
    }
    return runner;
}

}  // namespace knapsack
