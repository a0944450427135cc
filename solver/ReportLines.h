#pragma once

#include <cstdint>
#include <string>

#include "methods/Method.h"
#include "model/Instance.h"

namespace knapsack {

// The three report lines of one solved instance, each with its line end. Every number is printed
// as a signed decimal of minimal width.

// "<id> <item count> <cost> " and then " 1" or " 0" for each item: two blanks before the first
// flag, and a trailing blank for an instance without items.
std::string solutionLine(const Instance& instance, const Answer& answer);
// "<id> <cost> <steps>"
std::string costLine(const Instance& instance, const Answer& answer);
// "<id> <item count> <cost> <elapsed milliseconds> <steps>"
std::string statisticsLine(const Instance& instance, const Answer& answer, int64_t milliseconds);

}  // namespace knapsack
