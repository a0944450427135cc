#include "solver/MethodChoice.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "model/IntegerScanner.h"
#include "solver/Failure.h"

namespace knapsack {

namespace {

// The accuracy of the whole argument, a decimal number that the approximation scheme takes.
double epsilonOf(std::optional<std::string_view> argument) {
    if (!argument || argument->empty()) {
        throw Failure(failure_text::kBadEpsilon);
    }
    const std::string text(*argument);
    char* end = nullptr;
    errno = 0;
    const double epsilon = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !MethodTable::isValidEpsilon(epsilon)) {
        throw Failure(failure_text::kBadEpsilon);
    }
    return epsilon;
}

}  // namespace

MethodChoice::MethodChoice(std::string_view argument,
                           std::optional<std::string_view> epsilonArgument, MethodFactory methods)
    : number(IntegerScanner(argument).next()), factory(std::move(methods)) {
    if (number && MethodTable::takesEpsilon(*number)) {
        parameters.epsilon = epsilonOf(epsilonArgument);
    }
}

std::unique_ptr<Method> MethodChoice::createMethod() const {
    std::unique_ptr<Method> method = number ? factory(*number, parameters) : nullptr;
    if (!method) {
        throw Failure(failure_text::kBadMethodNumber);
    }
    return method;
}

}  // namespace knapsack
