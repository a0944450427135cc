#include "platform/CompleteLineFileBuffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace knapsack {

namespace {

// Where the next byte written to the descriptor lands, or -1 where it has no position. A file
// opened for appending is written at its end, whatever its position says before the first write.
off_t startOfOutput(int descriptor, const struct stat& status) {
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND) != 0) {
        return status.st_size;
    }
    return lseek(descriptor, 0, SEEK_CUR);
}

}  // namespace

CompleteLineFileBuffer::CompleteLineFileBuffer(int file, std::size_t bytes)
    : descriptor(file), buffer(new char[bytes]), capacity(bytes) {
    setp(buffer.get(), buffer.get() + capacity);
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        lastLineEnd = startOfOutput(descriptor, status);
        canCut = lastLineEnd >= 0;
    }
}

CompleteLineFileBuffer::~CompleteLineFileBuffer() {
    if (endsInsideLine && !failed) {
        cutBackToLastLine();
    }
}

CompleteLineFileBuffer::int_type CompleteLineFileBuffer::overflow(int_type character) {
    if (!writeGathered()) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int CompleteLineFileBuffer::sync() {
    return writeGathered() ? 0 : -1;
}

bool CompleteLineFileBuffer::writeGathered() {
    if (failed) {
        return false;
    }
    const char* data = pbase();
    auto remaining = static_cast<std::size_t>(pptr() - pbase());
    while (remaining > 0) {
        const ssize_t written = write(descriptor, data, remaining);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failed = true;
            cutBackToLastLine();
            return false;
        }
        const auto count = static_cast<std::size_t>(written);
        noteLineEnd(data, count);
        data += count;
        remaining -= count;
    }
    setp(buffer.get(), buffer.get() + capacity);
    return true;
}

void CompleteLineFileBuffer::noteLineEnd(const char* data, std::size_t count) {
    endsInsideLine = data[count - 1] != '\n';
    if (!canCut) {
        return;
    }
    const void* lastNewline = memrchr(data, '\n', count);
    if (lastNewline == nullptr) {
        return;
    }
    // The position after the write, less the bytes written after the newline.
    const off_t end = lseek(descriptor, 0, SEEK_CUR);
    const auto afterNewline = data + count - (static_cast<const char*>(lastNewline) + 1);
    if (end >= 0) {
        lastLineEnd = end - static_cast<off_t>(afterNewline);
    }
}

void CompleteLineFileBuffer::cutBackToLastLine() const {
    // Only what this buffer wrote at the end of the file is cut: where the file goes on beyond the
    // position (a file opened for update in place), that content is not ours to remove.
    struct stat status {};
    if (!canCut || fstat(descriptor, &status) != 0 ||
        status.st_size != lseek(descriptor, 0, SEEK_CUR)) {
        return;
    }
    // Nothing more can be done when even this fails; the write error is reported anyway.
    [[maybe_unused]] const int cut = ftruncate(descriptor, lastLineEnd);
}

}  // namespace knapsack
