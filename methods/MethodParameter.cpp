/*
 * Reads a method parameter's text as a number within its range, and writes the range, the bounds
 * and the default as text. Every number is written by decimalText, so each text shows a value the
 * way it reads back.
 */
#include "methods/MethodParameter.h"

#include <array>
#include <charconv>
#include <system_error>

namespace knapsack {

std::string decimalText(double number) {
    std::array<char, 32> digits{};
    // With no format or precision given, to_chars writes the shortest form that reads back as the
    // same double; written.ptr marks its end.
    const std::to_chars_result written =
        std::to_chars(digits.data(), digits.data() + digits.size(), number);
    return std::string(digits.data(), written.ptr);
}

std::optional<double> MethodParameter::valueOf(std::optional<std::string_view> text) const {
    if (!text) {
        return std::nullopt;
    }
    double value = 0;
    const char* end = text->data() + text->size();
    // A text beyond a double's range, such as "1e400", sets the error and is refused below.
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    // Written so that NaN is outside every range.
    const bool aboveLowest = lowestIncluded ? value >= lowest : value > lowest;
    const bool belowHighest = highestIncluded ? value <= highest : value < highest;
    // The range is tested even after a failed parse, but the error check makes that result count
    // for nothing. With an open lowest of 0, "0" gives nothing.
    if (error != std::errc() || stop != end || !(aboveLowest && belowHighest)) {
        return std::nullopt;
    }
    return value;
}

std::string MethodParameter::rangeText() const {
    std::string range(lowestIncluded ? "[" : "(");
    range += decimalText(lowest);
    range += ',';
    range += decimalText(highest);
    range += highestIncluded ? ']' : ')';
    return range;
}

std::string MethodParameter::boundsText() const {
    std::string bounds = decimalText(lowest);
    bounds += lowestIncluded ? " <= " : " < ";
    bounds += name;
    bounds += highestIncluded ? " <= " : " < ";
    bounds += decimalText(highest);
    return bounds;
}

std::string MethodParameter::defaultText() const {
    return decimalText(defaultValue);
}

}  // namespace knapsack
