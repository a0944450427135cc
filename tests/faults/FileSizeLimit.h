#pragma once

#include <sys/resource.h>

#include <csignal>

namespace faults {

// Limits the size of the files that this process writes, with the signal that such a write raises
// ignored, so that a write past the limit fails as on a full disk, part-way into a line.
inline void limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Lifts the limit again and restores the signal's default.
inline void liftFileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
}

}  // namespace faults
