#pragma once

#include <string>

namespace knapsack {

// The methods of the table, one line "  NUMBER  description" each, in the order of their numbers:
// the list of methods in the programs' usage texts.
std::string methodUsageLines();

}  // namespace knapsack
