#pragma once

#include <cstdint>
#include <span>

#include "generator/ClassDraw.h"

namespace generator {

// The largest weight an item of a class can have for the data range R (1..10000000), computed and
// written out.
struct LargestWeight {
    std::int32_t (*of)(std::int32_t range);
    // The same as an expression in R, as the catalogue prints it: non-negative integer literals,
    // R, + - * / (division rounding down) and parentheses, without spaces.
    const char* expression;
};

// One instance class of -t.
struct InstanceClassRow {
    std::int32_t number;
    const char* name;  // one word or hyphenated words, for tools that name classes
    // The class's line in the usage text, after its number; a newline where the usage text breaks
    // it onto a second line.
    const char* description;
    bool distinctWeights;  // whether an instance's weights are all different
    LargestWeight largestWeight;
    ClassDraw draw;
};

// The instance classes by their numbers, in one table: a new class is a new row.
class InstanceClassTable {
  public:
    // All rows, in the order of their numbers, which run from 0 without gaps.
    static std::span<const InstanceClassRow> rows();
    // The row of the class with the number, or nullptr when no class has it.
    static const InstanceClassRow* find(std::int32_t classNumber);
    // The number of the last row: -t takes 0 up to it.
    static std::int32_t lastNumber();
};

}  // namespace generator
