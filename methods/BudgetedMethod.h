#pragma once

#include "methods/MemoryBudget.h"
#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// A method that keeps tables or lists in memory charged to a budget (in ChargedVectors). Their
// tables are over capacities from 0 up, or over the selections that fit: an instance whose
// capacity not even the empty selection fits is answered here, once for all of them, before any
// is made: nothing chosen, no steps, no memory. The budget is started before each solve by
// whoever runs the solves; a solve gives back all it charged.
class BudgetedMethod : public Method {
  public:
    explicit BudgetedMethod(MemoryBudget& memoryBudget) : budget_(memoryBudget) {}

    Answer solve(const Instance& instance) final;

  protected:
    // Solves an instance of a capacity of 0 or more.
    virtual Answer solveFitting(const Instance& instance) = 0;

    MemoryBudget& budget() const { return budget_; }

  private:
    MemoryBudget& budget_;
};

}  // namespace knapsack
