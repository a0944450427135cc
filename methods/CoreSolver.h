#pragma once

#include <cstdint>

#include "methods/BudgetedMethod.h"
#include "model/Instance.h"

namespace knapsack {

// Method 9: exact, by a primal-dual dynamic programme over an expanding core, as published for
// large instances. Items of weight 0 are always taken and items heavier than the capacity never;
// the others are sorted by cost per weight, highest first, and the break solution takes them in
// that order up to the first one that no longer fits (the break item). The core starts empty at
// the break item and grows by one item a stage, alternately the next item after it (which may be
// added) and the next one before it (which may be removed), while the items outside it keep their
// place in the break solution.
//
// A state is one selection of the core's items as (weight, cost); a stage turns each state into
// two, without and with the change of its item, merged by weight, and keeps only the states that
// no lighter or equally heavy one matches in cost. States may be overweight: removing items later
// can make them fit. Every state that fits is a solution; a state is dropped when its bound by the
// linear relaxation of the items outside the core (the room left filled at the cost per weight of
// the next item after the core, or the excess taken out at that of the next item before it) does
// not exceed the best cost found. The solve ends when no state is left or every item is in the
// core.
//
// A step is one state made by a stage (two per state that the bound keeps), the break solution's
// state being the first. Among equally good selections the first found wins. Memory: the states of
// two stages (16 bytes each), and for every stage 4 bytes a state to trace the chosen items back,
// charged to the budget before it is taken.
class CoreSolver final : public BudgetedMethod {
  public:
    using BudgetedMethod::BudgetedMethod;

    // At most how many bytes a solve of the instance charges.
    static uint64_t memoryBound(const Instance& instance);

  private:
    Answer solveFitting(const Instance& instance) override;
};

}  // namespace knapsack
