/*
 * Maps an open's error number to an exception: ENOMEM becomes std::bad_alloc, and every other
 * number becomes CannotOpenFile.
 */
#include "platform/OpeningFailure.h"

#include <cerrno>
#include <new>

#include "platform/PlatformErrors.h"

namespace knapsack {

void throwOpeningFailure(const std::string& path, int error) {
    if (error == ENOMEM) {
        throw std::bad_alloc();
    }
    throw CannotOpenFile(path);
}

}  // namespace knapsack
