/*
 * Answers a negative capacity with an empty selection before any derived method's table is made.
 */
#include "methods/BudgetedMethod.h"

#include "model/Selection.h"

namespace knapsack {

Answer BudgetedMethod::solve(const Instance& instance) {
    if (instance.capacity() < 0) {
        return Answer{Selection(instance), 0};
    }
    return solveFitting(instance);
}

}  // namespace knapsack
