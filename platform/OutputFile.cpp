/*
 * Opens output files through raw descriptors without truncating them, and records whether opening
 * created the file so that removeIfCreated can undo it. Both openers retry on EINTR through
 * openForWriting and pass every other failure to throwOpeningFailure. The constructor checks once
 * whether the descriptor is a regular file, and emptying, the write position and cutting back all
 * consult that flag. A move hands the descriptor over and leaves kClosed behind, so the source's
 * destructor closes nothing.
 */
#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/OpeningFailure.h"

namespace knapsack {

namespace {

constexpr int kClosed = -1;
constexpr mode_t kNewFileMode = 0666;  // less the process's umask, as any new file

int openForWriting(const std::string& path, int flags) {
    int descriptor = kClosed;
    do {
        // O_CLOEXEC keeps the descriptor from passing to programs that this process starts; the
        // loop repeats an open that a signal cut short.
        descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, kNewFileMode);
    } while (descriptor == kClosed && errno == EINTR);
    return descriptor;
}

bool isRegularFile(int descriptor) {
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

OutputFile::OutputFile(int openedDescriptor, std::string openedPath)
    : descriptor(openedDescriptor),
      name(std::move(openedPath)),
      regular(isRegularFile(openedDescriptor)) {}

std::optional<OutputFile> OutputFile::openExisting(const std::string& path) {
    std::string name = path;  // taken before opening, so that running out of memory leaks nothing
    const int descriptor = openForWriting(path, 0);
    if (descriptor == kClosed) {
        // Only ENOENT means that nothing is there; any other failure, such as EACCES or EISDIR,
        // throws.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throwOpeningFailure(path, errno);
    }
    return OutputFile(descriptor, std::move(name));
}

OutputFile OutputFile::openOrCreate(const std::string& path) {
    std::string name = path;
    std::string createdHere = path;
    // O_EXCL makes creation atomic, so success proves that this call made the file and its path
    // can be recorded. O_EXCL does not follow a symbolic link, so a link, dangling or not, gives
    // EEXIST.
    int descriptor = openForWriting(path, O_CREAT | O_EXCL);
    if (descriptor != kClosed) {
        OutputFile created(descriptor, std::move(name));
        created.createdFile = std::move(createdHere);
        return created;
    }
    if (errno == EEXIST) {
        // The file existed already; opened without O_CREAT, it is left as it was and nothing is
        // recorded.
        descriptor = openForWriting(path, 0);
        // A symbolic link to a file that does not exist yet: the file is made where it points.
        if (descriptor == kClosed && errno == ENOENT) {
            // Plain O_CREAT follows the dangling link and creates its target; noteCreatedFile then
            // records that target rather than the link's path.
            descriptor = openForWriting(path, O_CREAT);
            if (descriptor != kClosed) {
                OutputFile created(descriptor, std::move(name));
                created.noteCreatedFile();
                return created;
            }
        }
    }
    // A descriptor reaches here only from the second open of an existing file; otherwise errno
    // comes from the last open that failed.
    if (descriptor == kClosed) {
        throwOpeningFailure(path, errno);
    }
    return OutputFile(descriptor, std::move(name));
}

void OutputFile::noteCreatedFile() {
    // Given nullptr, realpath allocates the resolved path; the unique_ptr frees it even if copying
    // it throws. An unresolvable path records nothing, so the file is not removed.
    char* const target = realpath(name.c_str(), nullptr);
    if (target != nullptr) {
        const std::unique_ptr<char, decltype(&std::free)> owned(target, &std::free);
        createdFile = target;
    }
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : descriptor(std::exchange(other.descriptor, kClosed)),
      name(std::move(other.name)),
      createdFile(std::move(other.createdFile)),
      regular(other.regular) {}

// Closes this object's own descriptor before taking the other's; the self-check keeps a self-move
// from closing the descriptor it keeps.
OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        close();
        descriptor = std::exchange(other.descriptor, kClosed);
        name = std::move(other.name);
        createdFile = std::move(other.createdFile);
        regular = other.regular;
    }
    return *this;
}

OutputFile::~OutputFile() {
    close();
}

std::optional<FileIdentity> OutputFile::identity() const {
    return FileIdentity::ofDescriptor(descriptor);
}

bool OutputFile::canBeEmptied() const {
#if defined(F_GET_SEALS)
    // Files that cannot have seals say so with a failure: those have none.
    const int seals = fcntl(descriptor, F_GET_SEALS);
    // A regular file sealed with F_SEAL_SHRINK or F_SEAL_WRITE gives false; a file that is not
    // regular is never cut, so it gives true.
    return !regular || seals < 0 || (seals & (F_SEAL_SHRINK | F_SEAL_WRITE)) == 0;
#else
    return true;
#endif
}

bool OutputFile::empty() const {
    return !regular || ftruncate(descriptor, 0) == 0;
}

void OutputFile::removeIfCreated() const {
    if (!createdFile.empty()) {
        unlink(createdFile.c_str());
    }
}

std::optional<off_t> OutputFile::writePosition() const {
    if (!regular) {
        return std::nullopt;
    }
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    // A zero offset from SEEK_CUR reports the position without moving it; a failed lseek gives
    // nothing.
    return position >= 0 ? std::optional<off_t>(position) : std::nullopt;
}

bool OutputFile::writeAll(std::string_view text) const {
    while (!text.empty()) {
        // write may take only part of the text, so the loop sends the rest and retries a call cut
        // short by a signal. Zero bytes written counts as a failure so that the loop cannot spin.
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

void OutputFile::cutBackTo(off_t length) const {
    // Nothing more can be done when either fails; the write failure is reported anyway.
    [[maybe_unused]] const int cut = ftruncate(descriptor, length);
    // The position moves back as well, so that the next write lands at the new end instead of
    // leaving a gap of zero bytes.
    [[maybe_unused]] const off_t moved = lseek(descriptor, length, SEEK_SET);
}

bool OutputFile::close() {
    if (descriptor == kClosed) {
        return true;
    }
    // The descriptor is gone after close() even when it reports a failure, EINTR included.
    return ::close(std::exchange(descriptor, kClosed)) == 0;
}

}  // namespace knapsack
