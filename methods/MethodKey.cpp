/*
 * Turns a command line's method key into the row of a method and its parameter text, or into the
 * reason it names none. Both readers reduce their text to an optional number and an optional
 * parameter text, and keyOf resolves them against the given rows and checks the parameter against
 * the row's own. The joined reader splits one text at its first colon and refuses a parameter that
 * a method does not take; the separate reader takes two texts and ignores such a parameter.
 */
#include "methods/MethodKey.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "model/IntegerScanner.h"

namespace knapsack {

namespace {

// What keyOf does with a parameter text given to a method that takes none.
enum class UnusedParameter { kIgnored, kRefused };

// The first row with the number wins; no number and a number of no row both give nullptr.
const MethodRow* rowOf(std::span<const MethodRow> rows, std::optional<int32_t> number) {
    if (number) {
        for (const MethodRow& row : rows) {
            if (row.number == *number) {
                return &row;
            }
        }
    }
    return nullptr;
}

// The method is checked before the parameter, so a bad key of no method is always kNoSuchMethod. A
// missing text for a method that takes a parameter fails valueOf and gives kBadParameter. The key
// keeps the text, not its parsed value.
MethodKeyReading keyOf(std::span<const MethodRow> rows, std::optional<int32_t> number,
                       std::optional<std::string_view> parameter, UnusedParameter unused) {
    const MethodRow* row = rowOf(rows, number);
    if (row == nullptr) {
        return MethodKeyError{MethodKeyError::kNoSuchMethod};
    }
    if (row->parameter == nullptr) {
        if (parameter && unused == UnusedParameter::kRefused) {
            return MethodKeyError{MethodKeyError::kParameterNotTaken, row};
        }
        return MethodKey{row, std::nullopt};
    }
    if (!row->parameter->valueOf(parameter)) {
        return MethodKeyError{MethodKeyError::kBadParameter, row};
    }
    return MethodKey{row, parameter};
}

// The whole text as a 32-bit decimal number, or nothing.
std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // A text such as "12x" stops before its end and gives nothing, as does a number beyond 32
    // bits.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

MethodKeyReading readJoinedKey(std::string_view key, std::span<const MethodRow> rows) {
    // With no colon, substr(0, npos) below takes the whole text as the number. "7:0.1" gives 7 and
    // "0.1"; "7:" gives an empty parameter that is still present.
    const size_t colon = key.find(':');
    const std::optional<std::string_view> parameter =
        colon == std::string_view::npos ? std::nullopt
                                        : std::optional<std::string_view>(key.substr(colon + 1));
    return keyOf(rows, wholeNumber(key.substr(0, colon)), parameter, UnusedParameter::kRefused);
}

MethodKeyReading readSeparateKey(std::string_view numberText,
                                 std::optional<std::string_view> parameterText,
                                 std::span<const MethodRow> rows) {
    return keyOf(rows, IntegerScanner(numberText).next(), parameterText, UnusedParameter::kIgnored);
}

}  // namespace knapsack
