#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace knapsack {

// A method's own parameter: a decimal number within a range, given after the method's number
// (the approximation scheme's accuracy).
struct MethodParameter {
    const char* name;     // as the usage texts write it: "EPSILON"
    const char* meaning;  // a word or short phrase for messages: "accuracy"
    double lowest;
    bool lowestIncluded;
    double highest;
    bool highestIncluded;
    double defaultValue;      // what the method is made with when no parameter is given
    const char* example;      // a value that the usage texts show: "0.1"
    const char* description;  // for the usage texts: "a decimal number between 0 and 1 such as 0.1"

    // The value of a parameter text: the whole text is a decimal number as std::from_chars reads
    // it (no white space, no '+', no hexadecimal, none beyond a double's range) within the
    // range; nothing for any other text, and nothing without a text.
    std::optional<double> valueOf(std::optional<std::string_view> text) const;

    // The range in interval notation, "(" ")" for an open end and "[" "]" for a closed one:
    // "(0,1)".
    std::string rangeText() const;
    // The range as inequalities around the name: "0 < EPSILON < 1".
    std::string boundsText() const;
    // The default value as the parameter text that gives it: "0.5".
    std::string defaultText() const;
};

// The shortest decimal text that reads back as the number: 0, 1, 0.5.
std::string decimalText(double number);

}  // namespace knapsack
