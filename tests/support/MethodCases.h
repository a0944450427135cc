#pragma once

// The rows of the method table as the cases of the tests that go over every method.

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "methods/MethodTable.h"

namespace knapsack {

// How a test prints a method: "method 7 (approximation scheme)".
inline void PrintTo(const MethodRow& row, std::ostream* out) {
    *out << "method " << row.number << " (" << row.name << ")";
}

}  // namespace knapsack

namespace testing_support {

// The method as part of a test's name: "Method7ApproximationScheme".
inline std::string methodTestName(const knapsack::MethodRow& row) {
    std::string name = "Method" + std::to_string(row.number);
    bool wordStart = true;
    for (const char* letter = row.name; *letter != '\0'; ++letter) {
        const auto character = static_cast<unsigned char>(*letter);
        if (std::isalnum(character) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(character)) : *letter;
        wordStart = false;
    }
    return name;
}

// The name of a case of a test over the rows: ValuesIn(MethodTable::rows()), methodCaseName.
inline std::string methodCaseName(const testing::TestParamInfo<knapsack::MethodRow>& method) {
    return methodTestName(method.param);
}

// The parameter that a run gives the method when the test names none: the default of a method
// that takes one ("0.5"), nothing ("") for a method that takes none.
inline std::string defaultParameterOf(const knapsack::MethodRow& row) {
    return row.parameter != nullptr ? row.parameter->defaultText() : "";
}

}  // namespace testing_support
