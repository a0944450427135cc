#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The lines of a program's output or of a file, each without its line end.
std::vector<std::string> linesOf(const std::string& text);

// A statistics line with its elapsed milliseconds (the fourth number) replaced by "_", the one
// field that depends on the clock.
std::string withoutTime(const std::string& statisticsLine);

}  // namespace testing_support
