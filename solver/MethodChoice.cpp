#include "solver/MethodChoice.h"

#include <utility>

#include "model/IntegerScanner.h"
#include "solver/Failure.h"

namespace knapsack {

MethodChoice::MethodChoice(std::string_view argument, MethodFactory methods)
    : number(IntegerScanner(argument).next()), factory(std::move(methods)) {}

std::unique_ptr<Method> MethodChoice::createMethod() const {
    std::unique_ptr<Method> method = number ? factory(*number) : nullptr;
    if (!method) {
        throw Failure(failure_text::kBadMethodNumber);
    }
    return method;
}

}  // namespace knapsack
