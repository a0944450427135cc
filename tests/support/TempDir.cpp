/*
 * Creates a uniquely named directory, in /dev/shm only when asked for and writable, and removes it
 * with its contents on destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir(Place place) {
    const std::filesystem::path base =
        place == Place::kMemoryWherePossible && access("/dev/shm", W_OK) == 0
            ? "/dev/shm"
            : std::filesystem::temp_directory_path();
    std::string pattern = (base / "knapsack-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then names the created directory.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    directory = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

}  // namespace testing_support
