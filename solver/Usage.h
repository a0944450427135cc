#pragma once

#include <cstdio>

namespace knapsack {

// Writes what `solver --help` prints: the arguments, the methods, the failure texts and the exit
// statuses. Returns the exit status: 0, or 1 when the text could not be written.
int writeUsage(std::FILE* out);

}  // namespace knapsack
