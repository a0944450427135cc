#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "methods/MemoryBudget.h"
#include "methods/Method.h"
#include "methods/MethodParameter.h"
#include "model/Instance.h"

namespace knapsack {

// What a method is made with: the budget its memory is charged to (owned by whoever runs the
// solves) and the method's own argument from the command line, if one was given (for example an
// accuracy); a method that takes none ignores it.
struct MethodSettings {
    MemoryBudget& budget;
    std::optional<std::string_view> parameter;
};

// What a solve of a method needs from the machine, told before the solve starts.
struct MethodNeeds {
    // How many calls deep a solve of the instance nests; nullptr for a method that does not
    // recurse, which then runs on the caller's stack.
    int64_t (*recursionDepth)(const Instance& instance) = nullptr;
    // At most how many bytes a solve of the instance charges to its budget; nullptr for a method
    // that takes no memory from a budget.
    uint64_t (*memoryBound)(const Instance& instance) = nullptr;
};

// One method of the table: everything the programs, the tests and the experiment tool (through
// `solver --list-methods`) know of a method.
struct MethodRow {
    int32_t number;
    const char* name;         // short, for labels, tables and charts: "branch and bound"
    bool exact;               // whether every answer is an optimum
    const char* description;  // for the programs' usage texts
    std::unique_ptr<Method> (*create)(const MethodSettings& settings);
    MethodNeeds needs;
    // The method's own parameter; nullptr for a method that takes none and ignores whatever is
    // given. A program checks the parameter (see MethodKey.h) before the method is made.
    const MethodParameter* parameter = nullptr;
};

// The methods by their numbers, in one table: a new method is a new row.
class MethodTable {
  public:
    // All rows, in the order of their numbers.
    static std::span<const MethodRow> rows();
    // The row of the method with the number, or nullptr when no method has it.
    static const MethodRow* find(int32_t methodNumber);
    // The numbers of all the methods, in order.
    static std::vector<int32_t> numbers();
};

}  // namespace knapsack
