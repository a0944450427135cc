/*
 * Opens a named file as a read stream, turning a failed open or a directory into the exception
 * that throwOpeningFailure chooses; close() hands the stream to fclose itself.
 */
#include "platform/OpenFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/OpeningFailure.h"

namespace knapsack {

namespace {

bool isDirectory(std::FILE* stream) {
    struct stat status {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

OpenFile OpenFile::forReading(const std::string& path) {
    errno = 0;
    OpenFile opened(std::fopen(path.c_str(), "r"));
    if (!opened.file) {
        throwOpeningFailure(path, errno);
    }
    // Opening a directory for reading succeeds, but it has no lines to read.
    if (isDirectory(opened.stream())) {
        throwOpeningFailure(path, EISDIR);
    }
    return opened;
}

std::optional<FileIdentity> OpenFile::identity() const {
    return FileIdentity::ofDescriptor(fileno(stream()));
}

bool OpenFile::close() {
    // release() keeps the Closer from closing the stream a second time; having no stream counts as
    // closed.
    return !file || std::fclose(file.release()) == 0;
}

}  // namespace knapsack
