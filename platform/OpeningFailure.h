#pragma once

#include <string>

namespace knapsack {

// Throws what a failed open of path with the error number `error` means: std::bad_alloc when the
// system lacked memory for it, CannotOpenFile for every other cause (a missing folder, a folder,
// no permission, no descriptor left).
[[noreturn]] void throwOpeningFailure(const std::string& path, int error);

}  // namespace knapsack
