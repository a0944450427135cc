#pragma once

#include <cstdio>
#include <exception>

namespace knapsack {

// Prints the failure line of the exception that ended a run, "Exception : <text> \n", and flushes
// it. The text says in the program's words what went wrong, whichever layer threw. Allocates
// nothing, so that it works when memory has run out.
void reportFailure(std::FILE* messages, const std::exception_ptr& failure);

}  // namespace knapsack
