#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "methods/MethodTable.h"

namespace knapsack {

// A method and its parameter as a command line names them.
struct MethodKey {
    const MethodRow* row;
    // The parameter's text, one that the method's parameter takes; nothing for a method that
    // takes none.
    std::optional<std::string_view> parameter;
};

// Why a key names no method to run.
struct MethodKeyError {
    enum Reason {
        kNoSuchMethod,       // no number, or the number of no method
        kBadParameter,       // a method that takes a parameter without one or with one it refuses
        kParameterNotTaken,  // a parameter for a method that takes none, where that is refused
    };
    Reason reason;
    const MethodRow* row = nullptr;  // the method of the number; nullptr for kNoSuchMethod
};

using MethodKeyReading = std::variant<MethodKey, MethodKeyError>;

// The key as one text, "NUMBER" or "NUMBER:PARAMETER" (timing's METHOD, and the catalogue's key
// column with the parameter's value for its name). The number is all of the text before the first
// colon, a whole decimal number as std::from_chars reads it (digits after an optional '-', nothing
// else); the parameter is all of the text after that colon. A method that takes no parameter
// refuses one.
MethodKeyReading readJoinedKey(std::string_view key,
                               std::span<const MethodRow> rows = MethodTable::rows());

// The key as two arguments, the number and the parameter (the solver's METHOD [EPSILON]). The
// number is the leading decimal number of its text as "%d" reads it (IntegerScanner); a method
// that takes no parameter ignores the parameter text.
MethodKeyReading readSeparateKey(std::string_view numberText,
                                 std::optional<std::string_view> parameterText,
                                 std::span<const MethodRow> rows = MethodTable::rows());

}  // namespace knapsack
