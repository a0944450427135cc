#pragma once

#include <cstdint>

#include "model/Instance.h"
#include "model/Selection.h"

namespace knapsack {

// What a method found for one instance: the best selection and the number of steps it took, each
// method counting its own unit of work.
struct Answer {
    Selection best;
    int64_t steps = 0;
};

// A solving method. It computes and reports nothing: the caller writes the answer wherever it
// goes and times the solve. One object may solve any number of instances, one after the other;
// each solve starts from scratch.
class Method {
  public:
    Method() = default;
    virtual ~Method() = default;
    Method(const Method&) = delete;
    Method& operator=(const Method&) = delete;

    virtual Answer solve(const Instance& instance) = 0;
};

}  // namespace knapsack
