#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TextLines.h"

namespace fuzz_check {

// Ends the fuzz run with a crash that the fuzzer reports, keeping the input that caused it.
[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

inline void require(bool condition, const std::string& what) {
    if (!condition) {
        fail(what);
    }
}

// The lines of a program's output or of a report file, each without its line end; the text must
// end with one.
inline std::vector<std::string> completeLines(const std::string& text, const std::string& what) {
    require(text.empty() || text.back() == '\n', what + " ends in a partial line");
    return testing_support::linesOf(text);
}

}  // namespace fuzz_check
