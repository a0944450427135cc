#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The lines of a program's output or of a file, each without its line end.
std::vector<std::string> linesOf(const std::string& text);

// A statistics line with its elapsed milliseconds (the fourth number) replaced by "_", the one
// field that depends on the clock.
std::string withoutTime(const std::string& statisticsLine);

// An instance line, with its line end, of items of weight 1 and cost 1 with capacity 0: no item
// fits, so both searches walk down the branch that leaves every item, one level and one step per
// item, and the dynamic programming computes the one cell of capacity 0 in every row.
std::string deepLine(int32_t id, int32_t itemCount);

}  // namespace testing_support
