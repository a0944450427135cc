/*
 * Reads the method number and its parameter into a key once, when constructed, and turns that key
 * into a runner only when asked. A bad parameter is thrown at once, while an unreadable or unknown
 * number is thrown only from createRunner.
 */
#include "solver/MethodChoice.h"

#include <utility>

#include "solver/Failure.h"

namespace knapsack {

MethodChoice::MethodChoice(std::string_view argument, std::optional<std::string_view> parameter,
                           RunnerFactory runners)
    : key(readSeparateKey(argument, parameter)), factory(std::move(runners)) {
    const auto* refusal = std::get_if<MethodKeyError>(&key);
    if (refusal != nullptr && refusal->reason == MethodKeyError::kBadParameter) {
        throw Failure(failure_text::kBadEpsilon);
    }
}

std::unique_ptr<MethodRunner> MethodChoice::createRunner() const {
    const auto* chosen = std::get_if<MethodKey>(&key);
    std::unique_ptr<MethodRunner> runner =
        chosen != nullptr ? factory(chosen->row->number, chosen->parameter) : nullptr;
    // The factory returns nullptr for a number no method has, so an unreadable key and an unknown
    // number end in the same failure.
    if (!runner) {
        throw Failure(failure_text::kBadMethodNumber);
    }
    return runner;
}

}  // namespace knapsack
