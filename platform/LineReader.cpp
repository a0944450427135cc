/*
 * Wraps POSIX getline, which grows one malloc'd buffer across calls, and sorts each failure into
 * end of stream, read error or lack of memory.
 */
#include "platform/LineReader.h"

#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "platform/PlatformErrors.h"

namespace knapsack {

LineReader::~LineReader() {
    std::free(buffer);
}

std::optional<std::string_view> LineReader::next() {
    // errno is cleared first so that an ENOMEM set by this getline call cannot be confused with an
    // older one.
    errno = 0;
    const ssize_t length = getline(&buffer, &bufferSize, stream);
    if (length >= 0) {
        return std::string_view(buffer, static_cast<size_t>(length));
    }
    if (std::ferror(stream) != 0) {
        throw ReadError();
    }
    if (errno == ENOMEM) {
        throw std::bad_alloc();
    }
    if (std::feof(stream) == 0) {
        throw ReadError();
    }
    return std::nullopt;
}

}  // namespace knapsack
