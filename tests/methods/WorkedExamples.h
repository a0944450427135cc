#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "methods/MethodTable.h"
#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack::testing_methods {

// A method of the table as the tests make it, with a budget of its own: the dynamic programming
// may take a gibibyte.
class TestMethod {
  public:
    explicit TestMethod(int32_t number) {
        const MethodRow* row = MethodTable::find(number);
        if (row != nullptr) {
            method = row->create(MethodSettings{budget, std::nullopt});
        }
    }

    bool exists() const { return method != nullptr; }
    Answer solve(const Instance& instance) { return method->solve(instance); }

  private:
    MemoryBudget budget{uint64_t{1} << 30};
    std::unique_ptr<Method> method;
};

// The answer of a new object of the method for the instance.
inline Answer solveWith(int32_t method, const Instance& instance) {
    return TestMethod(method).solve(instance);
}

// The items a selection holds, in index order.
inline std::vector<int32_t> chosenItems(const Selection& selection) {
    std::vector<int32_t> items;
    for (int32_t i = 0; i < selection.itemCount(); ++i) {
        if (selection.contains(i) != 0) {
            items.push_back(i);
        }
    }
    return items;
}

// An instance line of unitItems items of weight 1 and cost 1, then items of weights 1, 2, 4, ...
// 2^(bits - 1), and the capacity 2^bits: the dynamic programming reaches every capacity below it
// from the last unit item down.
inline std::string everyCapacityReachedLine(int32_t unitItems, int32_t bits) {
    std::string line = "1 " + std::to_string(unitItems + bits) + ' ' + std::to_string(1 << bits);
    for (int32_t i = 0; i < unitItems; ++i) {
        line += " 1 1";
    }
    for (int32_t bit = 0; bit < bits; ++bit) {
        line += ' ';
        line += std::to_string(1 << bit);
        line += " 1";
    }
    return line;
}

// An instance line and what solving it must give: the chosen items, their totals and the steps.
struct Example {
    const char* name;
    const char* line;
    std::vector<int32_t> chosen;
    int64_t cost;
    int64_t weight;
    int64_t steps;
};

struct MethodExample {
    int32_t method;
    Example example;
};

// Solves each example's instance with its method and compares the answer and the steps; each
// method's test file instantiates it with its own examples.
class WorkedExamples : public testing::TestWithParam<MethodExample> {};

inline auto examplesOf(int32_t method, const std::vector<Example>& examples) {
    std::vector<MethodExample> cases;
    for (const Example& example : examples) {
        cases.push_back({method, example});
    }
    return testing::ValuesIn(cases);
}

inline std::string exampleName(const testing::TestParamInfo<MethodExample>& info) {
    return info.param.example.name;
}

}  // namespace knapsack::testing_methods
