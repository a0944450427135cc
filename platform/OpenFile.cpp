#include "platform/OpenFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/PlatformErrors.h"

namespace knapsack {

namespace {

[[noreturn]] void failToOpen(const std::string& path) {
    throw CannotOpenFile(path);
}

bool isDirectory(std::FILE* stream) {
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

OpenFile OpenFile::forReading(const std::string& path) {
    OpenFile opened(std::fopen(path.c_str(), "r"));
    // Opening a directory for reading succeeds, but it has no lines to read.
    if (!opened.file || isDirectory(opened.stream())) {
        failToOpen(path);
    }
    return opened;
}

OpenFile OpenFile::forWriting(const std::string& path) {
    OpenFile opened(std::fopen(path.c_str(), "w"));
    if (!opened.file) {
        failToOpen(path);
    }
    return opened;
}

bool OpenFile::isSameRegularFileAs(const std::string& path) const {
    struct stat mine {};
    struct stat other {};
    return fstat(fileno(stream()), &mine) == 0 && S_ISREG(mine.st_mode) &&
           stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

bool OpenFile::writeWholeLine(std::string_view line) const {
    std::FILE* const stream = file.get();
    const long lineStart = std::ftell(stream);
    std::fwrite(line.data(), 1, line.size(), stream);
    if (std::fflush(stream) == 0 && std::ferror(stream) == 0) {
        return true;
    }
    if (lineStart >= 0) {
        // Fails harmlessly on what is not a regular file, such as /dev/full.
        [[maybe_unused]] const int cut = ftruncate(fileno(stream), lineStart);
    }
    return false;
}

bool OpenFile::close() {
    return !file || std::fclose(file.release()) == 0;
}

}  // namespace knapsack
