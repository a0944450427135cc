/*
 * Turns a stat or fstat result into a device, inode and file type for a path or an open
 * descriptor. A failed call gives nothing at all rather than a partial identity.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace knapsack {

namespace {

FileIdentity identityOf(const struct stat& status) {
    return FileIdentity{status.st_dev, status.st_ino, S_ISCHR(status.st_mode),
                        S_ISREG(status.st_mode)};
}

}  // namespace

std::optional<FileIdentity> FileIdentity::ofPath(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

std::optional<FileIdentity> FileIdentity::ofDescriptor(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        return std::nullopt;
    }
    return identityOf(status);
}

bool FileIdentity::clashesWith(const FileIdentity& other) const {
    // Equal device and inode mean one file, so only this side's character-device flag needs
    // checking to let the match pass.
    return device == other.device && inode == other.inode && !characterDevice;
}

}  // namespace knapsack
